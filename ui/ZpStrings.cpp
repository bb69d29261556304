#include "ui/ZpStrings.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "ui/ZpMainContext.h"

TfrmStrings* frmStrings = nullptr;

TfrmStrings& ListWindow(IMainContext& context)
{
    if (!frmStrings)
        frmStrings = new TfrmStrings(context.DialogParent(), &context);
    return *frmStrings;
}

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
}  // namespace

TfrmStrings::TfrmStrings(QWidget* parent, IMainContext* context)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), m_context(context)
{
    setObjectName(QStringLiteral("frmStrings"));
    setWindowTitle(QStringLiteral("Information"));
    resize(kBaseWidth, 412);

    auto* band = new QWidget(this);
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("background: white;"));
    auto* icon = new QLabel(band);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    lblMsg = new QLabel(QStringLiteral("Infomation"), band);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));
    lblMsg->setWordWrap(true);
    auto* top = new QHBoxLayout(band);
    top->addWidget(icon);
    top->addWidget(lblMsg, 1);

    rtfStrings = new QPlainTextEdit(this);
    rtfStrings->setObjectName(QStringLiteral("rtfStrings"));
    rtfStrings->setReadOnly(true);
    // A line wider than the window the screen allows wraps rather than runs out of sight.
    rtfStrings->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    rtfStrings->setFont(QFont(QStringLiteral("Tahoma"), 8, QFont::Bold));
    rtfStrings->setStyleSheet(QStringLiteral("color: red;"));

    cmdRemove = button(this, "cmdRemove", QStringLiteral("Delete"));
    cmdRemove->hide();
    cmdOK = button(this, "cmdOK", QStringLiteral("Close"));
    cmdOK->setDefault(true);
    cmdcancel = button(this, "cmdcancel", QStringLiteral("Cancel"));
    connect(cmdRemove, &QPushButton::clicked, this, &TfrmStrings::cmdRemoveClick);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cmdcancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdcancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addWidget(rtfStrings, 1);
    layout->addLayout(buttons);
}

void TfrmStrings::Clear()
{
    rtfStrings->clear();
    lblMsg->setText(QStringLiteral("Information"));
}

void TfrmStrings::SetMessage(const QString& text)
{
    lblMsg->setText(text);
    FDeleteAllowed = 1;
}

void TfrmStrings::AddLine(const QString& text)
{
    rtfStrings->appendPlainText(text);
}

void TfrmStrings::SetReport(const QString& heading, const QStringList& lines)
{
    Clear();
    cmdcancel->hide();
    cmdRemove->hide();
    cmdOK->show();
    SetMessage(heading);
    // In one go: a damaged project can list thousands of lines.
    rtfStrings->setPlainText(lines.join(u'\n'));
}

QStringList TfrmStrings::Lines() const
{
    const QString text = rtfStrings->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TfrmStrings::cmdRemoveClick()
{
    if (m_context) {
        // Takes the item out of every cause-and-effect entry; clears FDeleteAllowed when it is
        // the last member of an entry.
        m_context->RemoveDeviceFromAllCE(-1);
        if (FDeleteAllowed == 1) {
            if (FDeleteKind == 0)
                m_context->DeleteSelectedIOModule();
            else if (FDeleteKind == 1)
                m_context->DeleteSelectedDevice();
        }
    }
    done(mrOk);
}

void TfrmStrings::FitWidestLine()
{
    const QFontMetrics metrics(rtfStrings->document()->defaultFont());
    int widest = 0;
    for (QTextBlock b = rtfStrings->document()->begin(); b.isValid(); b = b.next())
        widest = std::max(widest, metrics.horizontalAdvance(b.text()));
    // What the window spends beside the text: its margins, the list's frame and margins, the caret
    // and the scroll bar that a long list shows.
    const QMargins margins = layout()->contentsMargins();
    const int around = margins.left() + margins.right() + 2 * rtfStrings->frameWidth()
                       + 2 * int(std::ceil(rtfStrings->document()->documentMargin())) + rtfStrings->cursorWidth()
                       + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rtfStrings);
    int wanted = std::max(kBaseWidth, widest + around);
    if (const QScreen* s = screen())
        wanted = std::min(wanted, s->availableGeometry().width());
    resize(wanted, height());
}

void TfrmStrings::showEvent(QShowEvent* event)
{
    FitWidestLine();
    QDialog::showEvent(event);
    if (cmdOK->isVisibleTo(this))
        cmdOK->setFocus();
    if (cmdcancel->isVisibleTo(this))
        cmdcancel->setFocus();
}

// Dragging anywhere on the window moves it.
void TfrmStrings::mousePressEvent(QMouseEvent* event)
{
    m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TfrmStrings::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragFrom);
    QDialog::mouseMoveEvent(event);
}
