/*
 * Displays a running transfer: who sends to whom, a status text, a step bar, a time-out bar and a
 * lamp for received packets. The caller drives it through the setters; no method here does any
 * communication. The top bar is busy just while the window is shown, and its range doubles as the
 * animation state. Cancel and Escape take the same path, which hides the window and then emits
 * CancelRequested.
 */
#include "comms/ZPTrans.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "platform/Dialogs.h"
#include "ui/ZpNavigatorView.h"

TfrmTrans* frmTrans = nullptr;

namespace {
constexpr int kPacketLampMs = 50;
// The two picture places: SetDirection swaps the panel and the computer between them, with the
// destination on the right.
constexpr int kDestinationLeft = 237;
constexpr int kSourceLeft = 15;
constexpr int kPictureTop = 60;
constexpr int kPictureBox = 40;
// Centred in the 40-pixel box, this leaves 4 pixels on each side.
constexpr int kPictureSize = 32;
constexpr int kPanelPicture = 1;  // the panel of the tree's picture set

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

// One end of the transfer, drawn in its box; the name stays for the screen reader and the tip.
QLabel* makePicture(QWidget* parent, const char* name, const QString& what, const QIcon& icon, int left)
{
    auto* l = makeLabel(parent, name, QString(), QRect(left, kPictureTop, kPictureBox, kPictureBox));
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(icon.pixmap(kPictureSize, kPictureSize));
    l->setToolTip(what);
    l->setAccessibleName(what);
    return l;
}

QIcon computerPicture()
{
    // Called for its side effect alone, and before the test below, which looks for the drawing
    // among the registered resources. If the drawing is not there, the style's own computer icon
    // is used.
    TNavigatorView::Picture(kPanelPicture);  // registers the picture set
    const QString drawn = QStringLiteral(":/pictures/computer.svg");
    return QFile::exists(drawn) ? QIcon(drawn) : QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}
}  // namespace

TfrmTrans::TfrmTrans(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrans"));
    setWindowTitle(QStringLiteral("Processing"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(290, 217);

    // The system's copy-files clip is not available; a busy bar stands in for it.
    aniTrans = new QProgressBar(this);
    aniTrans->setObjectName(QStringLiteral("aniTrans"));
    aniTrans->setGeometry(60, 8, 170, 12);
    aniTrans->setTextVisible(false);
    // 0 to 1 is the resting state; showEvent switches to 0 to 0, which Qt draws as a busy bar.
    aniTrans->setRange(0, 1);

    lblPanelAddr = makeLabel(this, "lblPanelAddr", QStringLiteral("Panel Address:"), QRect(15, 28, 90, 16));
    lblAddr = makeLabel(this, "lblAddr", QString(), QRect(110, 28, 60, 16));
    ImgPnl = makePicture(this, "ImgPnl", QStringLiteral("Panel"), TNavigatorView::Picture(kPanelPicture),
                         kDestinationLeft);
    imgCPU = makePicture(this, "imgCPU", QStringLiteral("Computer"), computerPicture(), kSourceLeft);
    lblFromlbl = makeLabel(this, "lblFromlbl", QStringLiteral("From:"), QRect(70, 60, 40, 16));
    lblFrom = makeLabel(this, "lblFrom", QString(), QRect(110, 60, 120, 16));
    lblTolbl = makeLabel(this, "lblTolbl", QStringLiteral("To:"), QRect(70, 80, 40, 16));
    lblTo = makeLabel(this, "lblTo", QString(), QRect(110, 80, 120, 16));
    lblTransfer = makeLabel(this, "lblTransfer", QString(), QRect(15, 110, 260, 16));

    pgbCurrentTrans = new QProgressBar(this);
    pgbCurrentTrans->setObjectName(QStringLiteral("pgbCurrentTrans"));
    pgbCurrentTrans->setGeometry(15, 132, 260, 18);
    pgbCurrentTrans->setRange(0, 100);
    pgbCurrentTrans->setValue(0);
    pgbCurrentTrans->setTextVisible(true);

    progtimeout = new QProgressBar(this);
    progtimeout->setObjectName(QStringLiteral("progtimeout"));
    progtimeout->setGeometry(15, 154, 260, 6);
    progtimeout->setTextVisible(false);
    progtimeout->setRange(0, 1);
    progtimeout->setValue(0);

    shpon = makeLabel(this, "shpon", QString(), QRect(270, 8, 10, 10));
    shpon->setStyleSheet(QStringLiteral("background: lime;"));
    shpon->hide();
    tmrshowpkt = new QTimer(this);
    tmrshowpkt->setObjectName(QStringLiteral("tmrshowpkt"));
    tmrshowpkt->setInterval(kPacketLampMs);
    connect(tmrshowpkt, &QTimer::timeout, this, &TfrmTrans::tmrshowpktTimer);

    BitBtn1 = new QPushButton(QStringLiteral("&Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(105, 178, 80, 28);
    // Otherwise Enter in the dialog could press Cancel.
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmTrans::BitBtn1Click);
}

void TfrmTrans::showEvent(QShowEvent* e)
{
    // The panel connection window runs its transfers while it is shown modally: Cancel must
    // reach them.
    FollowModalWindow(this);
    QDialog::showEvent(e);
    aniTrans->setRange(0, 0);
    raise();
}

void TfrmTrans::hideEvent(QHideEvent* e)
{
    aniTrans->setRange(0, 1);
    QDialog::hideEvent(e);
}

// No separate flag is kept: a maximum of 0 occurs only in the busy range set by showEvent.
bool TfrmTrans::IsAnimating() const { return aniTrans->maximum() == 0; }

void TfrmTrans::SetNodeAddress(int node) { lblAddr->setText(QString::number(node)); }

void TfrmTrans::SetDirection(const QString& from, const QString& to)
{
    lblFrom->setText(from);
    lblTo->setText(to);
    // The exact text "Panel" decides. With it the panel goes to 237 and the computer to 15; with
    // any other destination they change places.
    const bool toPanel = to == QStringLiteral("Panel");
    ImgPnl->move(toPanel ? kDestinationLeft : kSourceLeft, kPictureTop);
    imgCPU->move(toPanel ? kSourceLeft : kDestinationLeft, kPictureTop);
}

void TfrmTrans::SetStatusText(const QString& text)
{
    lblTransfer->setText(text);
    // Paints at once instead of waiting for the event loop, so the text appears even if the caller
    // goes straight on working.
    lblTransfer->repaint();
}

void TfrmTrans::SetRange(int n)
{
    // n is the number of StepProgress calls that fill the bar. The value is reset separately
    // because Qt keeps an old value that still fits the new range.
    pgbCurrentTrans->setRange(0, n);
    pgbCurrentTrans->setValue(0);
}

void TfrmTrans::StepProgress()
{
    // Surplus steps are ignored: after SetRange(3) a fourth call changes nothing.
    if (pgbCurrentTrans->value() < pgbCurrentTrans->maximum())
        pgbCurrentTrans->setValue(pgbCurrentTrans->value() + 1);
}

void TfrmTrans::ShowPacketLamp()
{
    shpon->show();
    // Starting a running timer restarts it, so batches less than 50 ms apart keep the lamp lit,
    // and it goes out 50 ms after the last one.
    tmrshowpkt->start();
}

void TfrmTrans::SetTimeoutRange(int ms)
{
    // A zero or negative time would give the range 0 to 0 and a busy bar, so the maximum is at
    // least 1.
    progtimeout->setRange(0, ms > 0 ? ms : 1);
    progtimeout->setValue(0);
}

// Qt ignores a value beyond the range, which would leave the bar short of its end. With a range of
// 500, a position of 520 is therefore shown as 500.
void TfrmTrans::SetTimeoutPosition(int ms) { progtimeout->setValue(qMin(ms, progtimeout->maximum())); }

void TfrmTrans::tmrshowpktTimer()
{
    shpon->hide();
    // The timer repeats by default; stopping it here makes each lamp flash a single run.
    tmrshowpkt->stop();
}

// The order matters to the receiver: when CancelRequested arrives, one override cursor has been
// taken off and the window is already hidden.
void TfrmTrans::BitBtn1Click()
{
    QApplication::restoreOverrideCursor();
    hide();
    emit CancelRequested();
}

// QDialog's own reject is not called, so the dialog's rejected and finished signals are not
// emitted; listeners have CancelRequested instead.
void TfrmTrans::reject() { BitBtn1Click(); }
