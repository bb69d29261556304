/*
 * A small frameless tip window that stays on top, shows read-only text for three seconds and
 * offers to delete the file named by FFilePath. Showing it starts tmrShow; the timer or
 * cmdDelClick closes it, and hideEvent then stops the timer and calls OnClosed.
 */
#include "shell/ZpInfoTip.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "platform/RecycleBin.h"
#include "ui/ZpMainContext.h"
#include "shell/ZpRecentProjects.h"

TfrmInfoTip* frmInfoTip = nullptr;

namespace {
constexpr int kShowMs = 3000;
constexpr int kOpacity = 210;
}  // namespace

TfrmInfoTip::TfrmInfoTip(IMainContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_context(context)
{
    setObjectName(QStringLiteral("frmInfoTip"));
    // Lets the tip appear without taking activation from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(303, 182);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    setPalette(colours);

    txt = new QTextEdit(this);
    txt->setObjectName(QStringLiteral("txt"));
    txt->setGeometry(4, 4, 278, 146);
    txt->setReadOnly(true);
    txt->setFrameStyle(QFrame::NoFrame);
    txt->setPalette(colours);
    txt->viewport()->setCursor(Qt::ArrowCursor);
    txt->viewport()->installEventFilter(this);
    cmdDel = new QPushButton(QStringLiteral("Delete File"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdDel->setFlat(true);
    cmdDel->setGeometry(210, 153, 73, 22);
    // Only holds the focus, so that no caret shows in the text.
    cmdFoc = new QPushButton(this);
    cmdFoc->setObjectName(QStringLiteral("cmdFoc"));
    // At y 200 the button lies below the fixed height of 182, so it can hold the focus without
    // being seen.
    cmdFoc->setGeometry(0, 200, 10, 10);
    auto* strip = new QWidget(this);
    strip->setGeometry(width() - 12, 0, 12, height());
    strip->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);")
                             .arg(colours.color(QPalette::ToolTipBase).name(), colours.color(QPalette::Button).name()));

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    tmrShow->setInterval(kShowMs);
    connect(tmrShow, &QTimer::timeout, this, &TfrmInfoTip::tmrShowTimer);
    connect(cmdDel, &QPushButton::clicked, this, &TfrmInfoTip::cmdDelClick);
    // Only ever lowers the opacity, to 210/255 or about 0.82; a window that is already fainter
    // keeps its value.
    if (windowOpacity() > kOpacity / 255.0)
        setWindowOpacity(kOpacity / 255.0);
}

void TfrmInfoTip::showEvent(QShowEvent* event)
{
    cmdFoc->setFocus();
    // Starting a running timer restarts it, so each showing gets the full three seconds.
    tmrShow->start();
    QWidget::showEvent(event);
}

void TfrmInfoTip::tmrShowTimer()
{
    // The timer is not single-shot and would fire again every three seconds.
    tmrShow->stop();
    close();
}

void TfrmInfoTip::cmdDelClick()
{
    if (FFilePath.isEmpty())
        return;
    // SendToRecycleBin reports failure by its result. After the message the flow is the same as on
    // success: the start dialog is prepared again and the tip closes.
    if (SendToRecycleBin(FFilePath, this) == kTrashFailed)
        m_context.Message(TrashFailedText(FFilePath), TMsgDlgType::mtError, mbOK);
    m_context.Recent().PrepareStartDialog();
    close();
}

void TfrmInfoTip::hideEvent(QHideEvent* event)
{
    // However it went: the timer, Delete, or the start dialog closing it.
    tmrShow->stop();
    if (OnClosed)
        OnClosed();
    QWidget::hideEvent(event);
}

bool TfrmInfoTip::eventFilter(QObject* watched, QEvent* event)
{
    // A click in the text would leave the focus and a caret there, so the focus goes back to
    // cmdFoc. The event itself is still passed on.
    if (watched == txt->viewport() && event->type() == QEvent::MouseButtonPress)
        cmdFoc->setFocus();
    return QWidget::eventFilter(watched, event);
}
