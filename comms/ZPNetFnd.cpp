/*
 * Shows how far a panel search has got and lets the user stop or skip it. Showing the window
 * starts clean: flags off, list empty, bar at its minimum. The search then sets the address range
 * and reports each address, and the bar advances by the addresses already passed. The two buttons
 * set a public flag and then emit one shared signal, so a wait can either poll the flags or be
 * woken by the signal.
 */
#include "comms/ZPNetFnd.h"

#include <algorithm>

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/ListView.h"

TfrmNetFnd* frmNetFnd = nullptr;

TfrmNetFnd::TfrmNetFnd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNetFnd"));
    setWindowTitle(QStringLiteral("Searching..."));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(354, 199);

    dxfLabel1 = new QLabel(QStringLiteral("Searching Panel Network..."), this);
    dxfLabel1->setObjectName(QStringLiteral("dxfLabel1"));
    dxfLabel1->setGeometry(10, 8, 220, 18);
    // The system's find-folder clip is not available; a bar over the addresses searched stands in
    // for it, and tells how far the search has got.
    aniNetFind = new QProgressBar(this);
    aniNetFind->setObjectName(QStringLiteral("aniNetFind"));
    aniNetFind->setGeometry(10, 32, 220, 12);
    aniNetFind->setTextVisible(false);
    // A range of 0 to 0 would make Qt draw a busy bar, so the idle range is 0 to 1.
    aniNetFind->setRange(0, 1);
    aniNetFind->setValue(0);

    lblLookingFor = new QLabel(QStringLiteral("Looking for Panel:"), this);
    lblLookingFor->setObjectName(QStringLiteral("lblLookingFor"));
    lblLookingFor->setGeometry(10, 56, 110, 18);
    lblPanel = new QLabel(this);
    lblPanel->setObjectName(QStringLiteral("lblPanel"));
    lblPanel->setGeometry(125, 56, 40, 18);

    lstView = new TListView(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setHeaderLabels({QStringLiteral("Address")});
    lstView->setIconSize(QSize(32, 32));
    lstView->setRootIsDecorated(false);
    lstView->setGeometry(10, 80, 220, 110);

    cmdStop = new QPushButton(QStringLiteral("Stop Search"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setGeometry(245, 120, 100, 28);
    connect(cmdStop, &QPushButton::clicked, this, &TfrmNetFnd::cmdStopClick);
    cmdSkip = new QPushButton(QStringLiteral("Skip"), this);
    cmdSkip->setObjectName(QStringLiteral("cmdSkip"));
    cmdSkip->setGeometry(245, 156, 100, 28);
    // Hidden explicitly, so that showing the window does not bring it up with the other children.
    cmdSkip->hide();
    connect(cmdSkip, &QPushButton::clicked, this, &TfrmNetFnd::cmdSkipClick);
}

void TfrmNetFnd::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    aniNetFind->setValue(aniNetFind->minimum());
    // No other method here clears the flags, so a press stays in force until the window is shown
    // again.
    FStop = false;
    FSkip = false;
    lstView->clear();
}

void TfrmNetFnd::SetAddressRange(int first, int last)
{
    // The minimum lies one below the first address and means "none done". For 1 to 10 the bar runs
    // from 0 to 10; if last is below first, as in 5 and 3, it runs from 4 to 5 and is never empty.
    aniNetFind->setRange(first - 1, std::max(first, last));
    aniNetFind->setValue(aniNetFind->minimum());
}

void TfrmNetFnd::cmdStopClick()
{
    // Set before the signal goes out, so a directly connected slot already sees it.
    FStop = true;
    emit StopOrSkipRequested();
}

void TfrmNetFnd::cmdSkipClick()
{
    FSkip = true;
    emit StopOrSkipRequested();
}

void TfrmNetFnd::ShowPanelNumber(int node)
{
    // Pads to two digits: 7 shows as "07".
    lblPanel->setText(QString::asprintf("%.2d", node));
    // The addresses before this one are done.
    aniNetFind->setValue(std::clamp(node - 1, aniNetFind->minimum(), aniNetFind->maximum()));
}

// The window keeps the focus while it is on screen.
void TfrmNetFnd::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Activation is taken back from the event loop, after the current change has been handled. The
    // window may be hidden by then, hence the second visibility test; with this as context, the
    // call is dropped if the window is destroyed first.
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                activateWindow();
        });
}

// Dragged by any free spot of the window.
void TfrmNetFnd::mousePressEvent(QMouseEvent* e)
{
    m_drag.Press(this, e);
    QDialog::mousePressEvent(e);
}

void TfrmNetFnd::mouseMoveEvent(QMouseEvent* e)
{
    m_drag.Move(this, e);
    QDialog::mouseMoveEvent(e);
}

void TfrmNetFnd::mouseReleaseEvent(QMouseEvent* e)
{
    m_drag.Release();
    QDialog::mouseReleaseEvent(e);
}
