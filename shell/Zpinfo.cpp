/*
 * Builds a small frameless window that closes itself: showing it starts a one-shot timer, and both
 * the timeout and the loss of activation end in the same slot.
 */
#include "shell/Zpinfo.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>

TfrmInfo* frmInfo = nullptr;

TfrmInfo::TfrmInfo(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmInfo"));
    setFixedSize(131, 27);
    shpout = new QFrame(this);
    shpout->setObjectName(QStringLiteral("shpout"));
    shpout->setGeometry(0, 0, 131, 27);
    shpout->setFrameStyle(QFrame::Box | QFrame::Plain);
    shpout->setAutoFillBackground(true);
    shpout->setBackgroundRole(QPalette::ToolTipBase);
    imgCE = new QLabel(shpout);
    imgCE->setObjectName(QStringLiteral("imgCE"));
    imgCE->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    lblinfo = new QLabel(QStringLiteral("Added"), shpout);
    lblinfo->setObjectName(QStringLiteral("lblinfo"));
    lblinfo->setFont(QFont(QStringLiteral("Arial"), 10));
    auto* layout = new QHBoxLayout(shpout);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(imgCE);
    layout->addWidget(lblinfo, 1);

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    tmrShow->setInterval(1000);
    tmrShow->setSingleShot(true);
    connect(tmrShow, &QTimer::timeout, this, &TfrmInfo::tmrShowTimer);
}

void TfrmInfo::ShowBesidePointer()
{
    // The window is shown first and placed afterwards; with the pointer at (100, 100) its top left
    // corner goes to (125, 94).
    show();
    const QPoint at = QCursor::pos();
    move(at.x() + 25, at.y() - 6);
}

void TfrmInfo::tmrShowTimer()
{
    tmrShow->stop();
    close();
}

void TfrmInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Starting a running timer restarts it, so a show that comes while it still runs gets the full
    // 1000 ms.
    tmrShow->start();
}

bool TfrmInfo::event(QEvent* event)
{
    // The visibility test drops a deactivation that arrives when the notice is already hidden, so
    // it is not closed a second time.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        tmrShowTimer();
    return QDialog::event(event);
}
