#include "ui/ZpStrings.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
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
bool isItem(const QString& line) { return line.startsWith(u' '); }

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
    resize(kBaseWidth, kBaseHeight);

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

void TfrmStrings::SetReport(const QString& heading, const QStringList& lines, qsizetype notesFrom)
{
    Clear();
    cmdcancel->hide();
    cmdRemove->hide();
    cmdOK->show();
    SetMessage(heading);
    // In one go: a damaged project can list thousands of lines.
    rtfStrings->setPlainText(lines.join(u'\n'));
    if (std::any_of(lines.begin(), lines.end(), isItem))
        SetItemsApart();
    if (notesFrom >= 0 && notesFrom < lines.size())
        ShowAsNotes(notesFrom);
}

void TfrmStrings::ShowAsNotes(qsizetype from)
{
    QTextCharFormat note;
    note.setForeground(QGuiApplication::palette().color(QPalette::Text));
    QTextCursor cursor(rtfStrings->document());
    cursor.setPosition(rtfStrings->document()->findBlockByNumber(int(from)).position());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(note);
}

void TfrmStrings::SetItemsApart()
{
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    QTextCharFormat item;
    item.setFontWeight(QFont::Normal);
    QTextCursor cursor(rtfStrings->document());
    cursor.beginEditBlock();
    for (QTextBlock b = rtfStrings->document()->begin(); b.isValid(); b = b.next()) {
        cursor.setPosition(b.position());
        cursor.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(isItem(b.text()) ? item : heading);
    }
    cursor.endEditBlock();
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

int TfrmStrings::WidthAroundText() const
{
    const QMargins margins = layout()->contentsMargins();
    return margins.left() + margins.right() + 2 * rtfStrings->frameWidth()
           + 2 * int(std::ceil(rtfStrings->document()->documentMargin())) + rtfStrings->cursorWidth()
           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rtfStrings);
}

void TfrmStrings::FitWidestLine()
{
    const QFontMetrics metrics(rtfStrings->document()->defaultFont());
    int widest = 0;
    for (QTextBlock b = rtfStrings->document()->begin(); b.isValid(); b = b.next())
        widest = std::max(widest, metrics.horizontalAdvance(b.text()));
    int wanted = std::max(kBaseWidth, widest + WidthAroundText());
    // Most of the screen's width: the window's frame, which is not known before it shows, fits too.
    if (const QScreen* s = screen())
        wanted = std::min(wanted, s->availableGeometry().width() * 19 / 20);
    resize(wanted, height());
}

void TfrmStrings::FitLines()
{
    // Most of the screen's height: its title bar and a little of what lies behind stay in sight.
    const int tallest = screen() ? screen()->availableGeometry().height() * 9 / 10 : kBaseHeight;
    // Everything but the list, as the layout places it at this width: the heading may wrap.
    layout()->activate();
    const int besideList = height() - rtfStrings->height();
    const QTextDocument& doc = *rtfStrings->document();
    const int room = std::max(1, width() - WidthAroundText());
    // The list keeps its scroll bar unless a pixel is left below the last line.
    qreal needed = besideList + 2 * rtfStrings->frameWidth() + 2 * doc.documentMargin() + 1;
    // Each line laid out as the list lays it out, wrapped at its width, until the screen is full.
    for (QTextBlock b = doc.begin(); b.isValid() && needed <= tallest; b = b.next()) {
        QFont font = doc.defaultFont();
        if (const QTextBlock::iterator it = b.begin(); !it.atEnd())
            font = it.fragment().charFormat().font().resolve(font);
        // A line the width fitting found room for stays one line, whatever the rounding of its advance.
        const qreal wrapAt = QFontMetrics(font).horizontalAdvance(b.text()) <= room ? 2.0 * room : room;
        QTextLayout line(b.text(), font);
        line.setTextOption(doc.defaultTextOption());
        line.beginLayout();
        for (QTextLine l = line.createLine(); l.isValid(); l = line.createLine()) {
            l.setLineWidth(wrapAt);
            needed += l.height();
        }
        line.endLayout();
    }
    resize(width(), std::min(std::max(kBaseHeight, int(std::ceil(needed))), tallest));
}

void TfrmStrings::setVisible(bool visible)
{
    // Sized before the dialog places itself, so that it is placed whole on the screen.
    if (visible && !isVisible()) {
        FitWidestLine();
        FitLines();
    }
    QDialog::setVisible(visible);
}

void TfrmStrings::showEvent(QShowEvent* event)
{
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
