/*
 * Builds the options dialog in code, with tabs for ports, folder and memory, splash screen and
 * other choices, and keeps its controls consistent with each other. No setting is loaded or stored
 * here: the choices stay in the widgets, and the modal result, mrOk or mrCancel, tells the caller
 * whether to take them. Each showing refreshes the port captions and returns to the first tab. The
 * check boxes' toggled signals drive which splash controls are visible and whether the interval
 * can be changed. OK closes the dialog only when the project folder exists.
 */
#include "ui/ZpOption.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/ComPort.h"
#include "platform/Dialogs.h"
#include "platform/Picture.h"
#include "ui/ZpSplash.h"

// Starts null, and the constructor does not set it, so creating a dialog leaves this pointer as it
// was.
TfrmOptions* frmOptions = nullptr;

namespace {
QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}
}  // namespace

// Fills the box with eight radio buttons whose group ids, 0 to 7, are the values ItemIndex and
// SetItemIndex work with. The buttons get no text here; RefreshPortCaptions supplies it. The
// dialog owns the group and the box owns the buttons.
QButtonGroup* TfrmOptions::makePortGroup(QGroupBox* box, const QString& name)
{
    auto* group = new QButtonGroup(this);
    group->setObjectName(name);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < 8; ++i) {
        auto* button = new QRadioButton(box);
        group->addButton(button, i);
        // Fills column by column, four rows to a column: id 5 goes to row 1, column 1, beside id
        // 1.
        grid->addWidget(button, i % 4, i / 4);
    }
    return group;
}

// Creates every widget before any signal is connected, so the starting states set on the way run
// none of the click handlers and must already agree with each other.
TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    resize(324, 311);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Application Options"), this);
    heading->setObjectName(QStringLiteral("lblTitle"));
    heading->setStyleSheet(QStringLiteral("background: white; font-weight: bold; padding: 6px;"));
    layout->addWidget(heading);

    pgcOptions = new QTabWidget(this);
    pgcOptions->setObjectName(QStringLiteral("pgcOptions"));
    layout->addWidget(pgcOptions);

    // COM Port
    auto* comPage = new QWidget(pgcOptions);
    auto* comLayout = new QVBoxLayout(comPage);
    lblComMsg = label(QStringLiteral("Select the COM Port used for Panel upload/download"), comPage);
    lblComMsg->setObjectName(QStringLiteral("lblComMsg"));
    comLayout->addWidget(lblComMsg);
    grpPort = new QGroupBox(QStringLiteral("Ports"), comPage);
    grpPort->setObjectName(QStringLiteral("grpPort"));
    radPort = makePortGroup(grpPort, QStringLiteral("radPort"));
    comLayout->addWidget(grpPort);
    lblmodem = label(QStringLiteral("Select Modem Port for Dial In Access"), comPage);
    lblmodem->setObjectName(QStringLiteral("lblmodem"));
    comLayout->addWidget(lblmodem);
    grpModem = new QGroupBox(QStringLiteral("Modem"), comPage);
    grpModem->setObjectName(QStringLiteral("grpModem"));
    radModem = makePortGroup(grpModem, QStringLiteral("radModem"));
    // Waits until both groups exist, so that one pass captions all sixteen buttons.
    RefreshPortCaptions();
    comLayout->addWidget(grpModem);
    comLayout->addWidget(label(QStringLiteral("Note : COM Port Flow Control Must be OFF"), comPage));
    pgcOptions->addTab(comPage, QStringLiteral("COM Port"));

    // Misc
    auto* miscPage = new QWidget(pgcOptions);
    auto* miscLayout = new QVBoxLayout(miscPage);
    auto* folderBox = new QGroupBox(QStringLiteral("Default Project Folder"), miscPage);
    auto* folderLayout = new QHBoxLayout(folderBox);
    txtProjectFolder = new QLineEdit(folderBox);
    txtProjectFolder->setObjectName(QStringLiteral("txtProjectFolder"));
    cmdFindProject = new QPushButton(QStringLiteral("Find..."), folderBox);
    cmdFindProject->setObjectName(QStringLiteral("cmdFindProject"));
    folderLayout->addWidget(txtProjectFolder);
    folderLayout->addWidget(cmdFindProject);
    miscLayout->addWidget(folderBox);
    auto* memoryBox = new QGroupBox(QStringLiteral("Memory Management"), miscPage);
    auto* memoryLayout = new QGridLayout(memoryBox);
    memoryLayout->addWidget(label(QStringLiteral("Computer System RAM in MegaBytes"), memoryBox), 0, 0, 1, 3);
    SliderMem = new QSlider(Qt::Horizontal, memoryBox);
    SliderMem->setObjectName(QStringLiteral("SliderMem"));
    // The three positions, 0 to 2, are compared directly with gCapacityMode in cmdOKClick, so
    // their order and numbering must stay in step with it.
    SliderMem->setRange(0, 2);
    SliderMem->setPageStep(1);
    SliderMem->setTickPosition(QSlider::TicksBelow);
    memoryLayout->addWidget(SliderMem, 1, 0, 1, 3);
    // Each label under its tick: the end ones at the slider's ends, the middle one centred between
    // two equally wide end labels, so under the middle tick.
    auto* low = label(QStringLiteral("Low (32-128)"), memoryBox);
    auto* medium = label(QStringLiteral("Medium (128-256)"), memoryBox);
    auto* high = label(QStringLiteral("High (256 +)"), memoryBox);
    high->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int endWidth = qMax(low->sizeHint().width(), high->sizeHint().width());
    low->setMinimumWidth(endWidth);
    high->setMinimumWidth(endWidth);
    auto* marks = new QHBoxLayout;
    marks->addWidget(low);
    marks->addStretch(1);
    marks->addWidget(medium);
    marks->addStretch(1);
    marks->addWidget(high);
    memoryLayout->addLayout(marks, 2, 0, 1, 3);
    miscLayout->addWidget(memoryBox);
    pgcOptions->addTab(miscPage, QStringLiteral("Misc"));

    // Splash
    auto* splashPage = new QWidget(pgcOptions);
    auto* splashLayout = new QVBoxLayout(splashPage);
    chkShowsplash = new QCheckBox(QStringLiteral("Display splash screen at startup"), splashPage);
    chkShowsplash->setObjectName(QStringLiteral("chkShowsplash"));
    // Set before the signal is connected, so chkShowsplashClick does not run; the custom box below
    // is left visible, which is what this state calls for.
    chkShowsplash->setChecked(true);
    chkUseCustom = new QCheckBox(QStringLiteral("Use custom splash"), splashPage);
    chkUseCustom->setObjectName(QStringLiteral("chkUseCustom"));
    bevSplash = new QGroupBox(splashPage);
    bevSplash->setObjectName(QStringLiteral("bevSplash"));
    auto* splashFile = new QHBoxLayout(bevSplash);
    txtFindSplash = new QLineEdit(bevSplash);
    txtFindSplash->setObjectName(QStringLiteral("txtFindSplash"));
    cmdFindSplash = new QPushButton(QStringLiteral("Find..."), bevSplash);
    cmdFindSplash->setObjectName(QStringLiteral("cmdFindSplash"));
    splashFile->addWidget(txtFindSplash);
    splashFile->addWidget(cmdFindSplash);
    // Hidden along with the preview button because the custom box starts unticked;
    // chkUseCustomClick shows them later.
    bevSplash->setVisible(false);
    cmdPreview = new QPushButton(QStringLiteral("Preview Splash Screen"), splashPage);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdPreview->setVisible(false);
    splashLayout->addWidget(chkShowsplash);
    splashLayout->addWidget(chkUseCustom);
    splashLayout->addWidget(bevSplash);
    splashLayout->addWidget(cmdPreview);
    splashLayout->addStretch();
    pgcOptions->addTab(splashPage, QStringLiteral("Splash"));

    // Other
    auto* otherPage = new QWidget(pgcOptions);
    auto* otherLayout = new QVBoxLayout(otherPage);
    auto* otherBox = new QGroupBox(QStringLiteral("Other Options"), otherPage);
    auto* otherBoxLayout = new QGridLayout(otherBox);
    chkFastCE = new QCheckBox(QStringLiteral("Location Text in Cause and Effects Action Wizard"), otherBox);
    chkFastCE->setObjectName(QStringLiteral("chkFastCE"));
    chkAuto = new QCheckBox(QStringLiteral("Auto Save Current Project"), otherBox);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    cmbInterval = new QComboBox(otherBox);
    cmbInterval->setObjectName(QStringLiteral("cmbInterval"));
    cmbInterval->addItems({QStringLiteral("Every 2 Minutes"), QStringLiteral("Every 5 Minutes"),
                           QStringLiteral("Every 10 Minutes"), QStringLiteral("Every 30 Minutes"),
                           QStringLiteral("Every 1 Hour")});
    chkautoComp = new QCheckBox(QStringLiteral("Auto Complete Location Text"), otherBox);
    chkautoComp->setObjectName(QStringLiteral("chkautoComp"));
    chkautodetect = new QCheckBox(QStringLiteral("Auto Detect Connected Panel"), otherBox);
    chkautodetect->setObjectName(QStringLiteral("chkautodetect"));
    otherBoxLayout->addWidget(chkFastCE, 0, 0, 1, 3);
    otherBoxLayout->addWidget(chkAuto, 1, 0);
    otherBoxLayout->addWidget(label(QStringLiteral("Interval"), otherBox), 1, 1);
    otherBoxLayout->addWidget(cmbInterval, 1, 2);
    otherBoxLayout->addWidget(chkautoComp, 2, 0, 1, 3);
    otherBoxLayout->addWidget(chkautodetect, 3, 0, 1, 3);
    otherLayout->addWidget(otherBox);
    otherLayout->addStretch();
    pgcOptions->addTab(otherPage, QStringLiteral("Other"));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &TfrmOptions::cmdOKClick);
    // Cancel skips the folder check and puts no widget back, so edits made before it remain in the
    // controls.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(cmdFindProject, &QPushButton::clicked, this, &TfrmOptions::cmdFindProjectClick);
    connect(cmdFindSplash, &QPushButton::clicked, this, &TfrmOptions::cmdBrowseClick);
    connect(cmdPreview, &QPushButton::clicked, this, &TfrmOptions::cmdPreviewClick);
    // Check boxes run their click handlers when code sets them too.
    connect(chkShowsplash, &QCheckBox::toggled, this, &TfrmOptions::chkShowsplashClick);
    connect(chkUseCustom, &QCheckBox::toggled, this, &TfrmOptions::chkUseCustomClick);
    // The three boxes share one handler, which looks at chkAuto alone; a toggle of either of the
    // others just applies the same state again.
    for (QCheckBox* box : {chkAuto, chkautodetect, chkautoComp})
        connect(box, &QCheckBox::toggled, this, &TfrmOptions::chkAutoClick);
}

// Answers the id of the checked button, or -1 when none is checked.
int TfrmOptions::ItemIndex(const QButtonGroup* group)
{
    return group->checkedId();
}

// Checks the button with that id. An index that has no button, such as -1 or 8, clears the whole
// group, so a -1 obtained from ItemIndex can be passed back here.
void TfrmOptions::SetItemIndex(QButtonGroup* group, int index)
{
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: every button off.
    group->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, which is why exclusivity is
    // off while this loop runs.
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    // Without this, later clicks could leave several ports checked at once.
    group->setExclusive(true);
}

// FormShow runs before the base handler to set captions, page and modem visibility; FormActivate
// follows it and settles the preview button.
void TfrmOptions::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmOptions::RefreshPortCaptions()
{
    // Each port with the device it stands for now, by the rule the panel link opens it with.
    for (QButtonGroup* group : {radPort, radModem})
        for (int i = 0; i < 8; ++i)
            if (QAbstractButton* button = group ? group->button(i) : nullptr) {
                // Ids count from 0 and ports from 1: id 2 is looked up as port 3 and captioned
                // "COM 3". A port that resolves to no device reads "(none)" but can still be
                // selected.
                const QString device = ResolveComPortName(i + 1);
                button->setText(QStringLiteral("COM %1 \u2014 %2")
                                    .arg(i + 1)
                                    .arg(device.isEmpty() ? QStringLiteral("(none)") : device));
            }
}

void TfrmOptions::FormShow()
{
    RefreshPortCaptions();
    pgcOptions->setCurrentIndex(0);
    // Product mode 1 hides the modem choice. Hiding does not uncheck anything, so ItemIndex on
    // radModem still answers the earlier selection.
    const bool singlePanel = GetProductMode() == 1;
    lblmodem->setVisible(!singlePanel);
    grpModem->setVisible(!singlePanel);
}

// Offers the preview whenever the custom box is ticked, even with no path entered; cmdPreviewClick
// returns quietly in that case.
void TfrmOptions::FormActivate()
{
    if (chkUseCustom->isChecked())
        cmdPreview->setVisible(true);
}

// Accepts only a folder that exists; an empty field is refused like a missing folder, and the
// dialog then stays open with the field focused.
void TfrmOptions::cmdOKClick()
{
    const QString folder = txtProjectFolder->text();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        // Slider at 2 with gCapacityMode at 1 brings up the restart notice. It is information
        // only: the dialog still closes with mrOk, and gCapacityMode is not changed here.
        if (SliderMem->value() != gCapacityMode)
            MessageDlg(QStringLiteral("Memory Size has Changed - Please Restart ") + QApplication::applicationDisplayName(),
                       TMsgDlgType::mtInformation, mbOK, this);
        done(mrOk);
        return;
    }
    MessageDlg(QStringLiteral("The default project folder - \r") + folder + QStringLiteral("\r")
                   + QStringLiteral("Does not exist. Please specify a valid folder"),
               TMsgDlgType::mtWarning, mbOK, this);
    // The field the message is about, on whichever page the user was looking at.
    for (QWidget* w = txtProjectFolder; w; w = w->parentWidget())
        if (pgcOptions->indexOf(w) >= 0) {
            // The walk goes from the field to its group box and then to the page. indexOf gives -1
            // for the first two and 1 for the Misc page, which was added second.
            pgcOptions->setCurrentWidget(w);
            break;
        }
    // Comes after the page switch, so the field is on the visible page when it takes the focus.
    txtProjectFolder->setFocus();
}

void TfrmOptions::cmdFindProjectClick()
{
    // A cancelled choice gives back the text passed in, so the field keeps its content.
    txtProjectFolder->setText(BrowseForFolder(txtProjectFolder->text()));
}

// Default is the answer for a cancelled choice, not the folder the chooser starts in. A chosen
// path gets the platform's separators, so on Windows C:/Work/Sites becomes C:\Work\Sites, and is
// cut to 260 characters.
QString TfrmOptions::BrowseForFolder(const QString& Default)
{
    const QString chosen = ChooseFolder(this, QStringLiteral("Please specify a directory"), QString());
    return chosen.isEmpty() ? Default : QDir::toNativeSeparators(chosen).left(260);
}

void TfrmOptions::chkShowsplashClick()
{
    if (chkShowsplash->isChecked()) {
        chkUseCustom->setVisible(true);
        return;
    }
    chkUseCustom->setVisible(false);
    bevSplash->setVisible(false);
    // If the box was ticked, this emits toggled and chkUseCustomClick hides the preview button
    // too. If it was already clear, no signal comes and the button is already hidden. Turning the
    // splash on again therefore starts with the custom box unticked.
    chkUseCustom->setChecked(false);
}

// Unticking only hides the path field and leaves its text, so ticking the box again with a path
// present brings the preview button back at once.
void TfrmOptions::chkUseCustomClick()
{
    if (chkUseCustom->isChecked()) {
        bevSplash->setVisible(true);
        if (!txtFindSplash->text().isEmpty())
            cmdPreview->setVisible(true);
        return;
    }
    bevSplash->setVisible(false);
    cmdPreview->setVisible(false);
}

void TfrmOptions::cmdBrowseClick()
{
    const QString path = ChooseOpenFile(this, QStringLiteral("Browse for BMP"), QStringLiteral("C:\\My Documents"),
                                        QStringLiteral("*.bmp (*.bmp);;*.jpg (*.jpg)"));
    if (!path.isEmpty())
        txtFindSplash->setText(path);
    // Runs after a cancelled choice as well, when the earlier path, if there was one, is still in
    // the field.
    cmdPreview->setVisible(true);
}

// Checks the file in rising order of cost, existence, size, then decoding, and shows it in a
// splash window. Override cursors stack, so every way out must restore the wait cursor exactly
// once: through fail, in the empty-name branch, or just before the preview opens.
void TfrmOptions::cmdPreviewClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = txtFindSplash->text();
    // Restores the cursor first so the message box does not appear under the wait cursor, then
    // empties the path so the rejected file is not kept. A caller must return right after it.
    const auto fail = [this](const QString& text) {
        QApplication::restoreOverrideCursor();
        MessageDlg(text, TMsgDlgType::mtError, mbOK, this);
        txtFindSplash->clear();
    };
    if (name.isEmpty()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    const QFileInfo file(name);
    if (!file.isFile()) {
        fail(QStringLiteral("Can not find file"));
        return;
    }
    // The division drops the remainder, so a file of 1536 bytes counts as 1 block. Testing the
    // size here keeps an oversized file from being decoded at all.
    if (file.size() / 1024 > kMaxSplashBlocks) {
        fail(name + QStringLiteral(" ") + QStringLiteral("is too big for a valid .bmp file, it must be less than 2MB"));
        return;
    }
    QImage picture;
    // The extension alone picks the loader: .jpg goes to LoadPictureFile and anything else to
    // LoadBitmapFile, whatever the file contains.
    const bool loaded = LowerFileExt(name) == QStringLiteral(".jpg")
                            ? LoadPictureFile(name, picture)
                            : LoadBitmapFile(name, picture);
    if (!loaded) {
        fail(name + QStringLiteral(" ") + QStringLiteral("Error! "));
        return;
    }
    // A local object, so the preview window and its picture go away when this method returns.
    TfrmSplash preview(this);
    preview.SetCustomPicture(picture);
    // Must come before the modal call, or the wait cursor would stay on while the preview is open.
    QApplication::restoreOverrideCursor();
    ShowModal(&preview);
}

// The interval can be changed only while auto save is ticked; disabling the list keeps its
// selected entry.
void TfrmOptions::chkAutoClick()
{
    cmbInterval->setEnabled(chkAuto->isChecked());
}
