/*
 * Builds the About box once, in the constructor, and refreshes its system figures each time it is
 * shown. Version and release date are copied into their labels during construction, whereas memory
 * and operating system texts are read again by FormShow, which showEvent calls. The maker's link
 * and logo are plain labels without click signals, so the box installs itself as their event
 * filter and eventFilter passes mouse presses to the two handlers.
 */
#include "shell/ZpAbout.h"

#include <QDockWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/ShellLaunch.h"
#include "platform/SystemInfo.h"
#include "shell/ZpWebAddresses.h"

// Null until main() creates the box inside its guarded block, so it stays null if a form made
// earlier there throws.
TfrmAboutBox* frmAboutBox = nullptr;

TfrmAboutBox::TfrmAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);

    // The box is a dock site: an inner window whose one dock holds the product panel.
    auto* site = new QMainWindow(this);
    site->setObjectName(QStringLiteral("dockSite"));
    auto* decoration = new QLabel(site);
    decoration->setFixedWidth(73);
    decoration->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #000080, stop:1 #c0c0c0);"));
    site->setCentralWidget(decoration);
    pnlAbout = new QDockWidget(QStringLiteral("Pellorin"), site);
    pnlAbout->setObjectName(QStringLiteral("pnlAbout"));
    // Leaving out DockWidgetClosable lets the user move or float the panel but not close it, since
    // nothing here could bring it back.
    pnlAbout->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* panel = new QWidget(pnlAbout);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* title = new QLabel(QStringLiteral("Pellorin"), panel);
    title->setObjectName(QStringLiteral("imgTitle"));
    QFont big = title->font();
    // Sized relative to the default font: a 9 point default gives a 17 point title.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    panelLayout->addWidget(title);
    auto* versionLine = new QHBoxLayout;
    versionLine->addWidget(new QLabel(QStringLiteral("Version"), panel));
    lblVersionNo = new QLabel(gProgramVersion, panel);
    lblVersionNo->setObjectName(QStringLiteral("lblVersionNo"));
    versionLine->addWidget(lblVersionNo);
    lblDate = new QLabel(gReleaseDate, panel);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    versionLine->addWidget(lblDate);
    versionLine->addStretch();
    panelLayout->addLayout(versionLine);
    panelLayout->addWidget(new QLabel(QStringLiteral("Fire alarm panel configuration\nby Dorvant Ltd."), panel));
    // One arg() call fills both %1 markers, so the link target and the visible text are the same
    // address.
    lblDorvant = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(kMakerSite), panel);
    lblDorvant->setObjectName(QStringLiteral("lblDorvant"));
    // With text interaction off the label does not follow the link itself; the press is handled in
    // eventFilter instead.
    lblDorvant->setTextInteractionFlags(Qt::NoTextInteraction);
    lblDorvant->setCursor(Qt::PointingHandCursor);
    lblDorvant->installEventFilter(this);
    panelLayout->addWidget(lblDorvant);
    imgDorvant = new QLabel(QStringLiteral("DORVANT"), panel);
    imgDorvant->setObjectName(QStringLiteral("imgDorvant"));
    imgDorvant->setFrameStyle(QFrame::Panel | QFrame::Raised);
    imgDorvant->setAlignment(Qt::AlignCenter);
    imgDorvant->installEventFilter(this);
    panelLayout->addWidget(imgDorvant);
    pnlAbout->setWidget(panel);
    site->addDockWidget(Qt::RightDockWidgetArea, pnlAbout);
    layout->addWidget(site, 1);
    // A main window is always made as a window of its own: here it is a part of the box.
    site->setWindowFlags(Qt::Widget);
    // Changing window flags hides a widget, so without this call the site would stay hidden when
    // the dialog opens.
    site->setVisible(true);

    auto* system = new QFormLayout;
    lblos = new QLabel(this);
    lblos->setObjectName(QStringLiteral("lblos"));
    PhysMem = new QLabel(this);
    PhysMem->setObjectName(QStringLiteral("PhysMem"));
    FreeRes = new QLabel(this);
    FreeRes->setObjectName(QStringLiteral("FreeRes"));
    system->addRow(QStringLiteral("Current Windows Version :"), lblos);
    system->addRow(QStringLiteral("Physical Windows Memory :"), PhysMem);
    system->addRow(QStringLiteral("Windows Memory In Use :"), FreeRes);
    layout->addLayout(system);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    // Takes the larger value in each direction: a hint of 300 by 400 opens at 338 by 400.
    resize(sizeHint().expandedTo(QSize(338, 292)));
}

void TfrmAboutBox::showEvent(QShowEvent* event)
{
    // The texts are set before the base class handles the event, so the box does not appear with
    // old figures.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmAboutBox::FormShow()
{
    PhysMem->setText(MegabytesText(PhysicalMemoryBytes()));
    // Despite the label's name, this is the share of memory in use, matching its row caption.
    FreeRes->setText(PercentText(MemoryLoadPercent()));
    lblos->setText(OperatingSystemName());
}

void TfrmAboutBox::lblDorvantClick()
{
    Beep();
    ShellExecuteOpen(kMakerSite, QString(), QString());
}

void TfrmAboutBox::imgDorvantMouseDown()
{
    // The rising sweep of tones is one beep here: the desktop has no tone generator.
    Beep();
}

bool TfrmAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == imgDorvant)
            imgDorvantMouseDown();
        else if (watched == lblDorvant)
            lblDorvantClick();
    }
    // The press is not consumed here; the base class decides, so the labels still get their normal
    // handling.
    return QDialog::eventFilter(watched, event);
}
