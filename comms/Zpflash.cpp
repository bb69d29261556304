/*
 * Uploads a firmware image to a panel over a serial port, one framed block at a time, from a
 * fixed-size dialog. The chosen file is read whole and checked, a handshake is made with the
 * loader, and then the segments go out in rising order, each block waiting for a one-byte answer.
 * That answer decides whether the next block follows, the same frame is sent again, or the run
 * starts over from the handshake. FRunning locks the controls and keeps the window open meanwhile,
 * so it must be cleared before the window can close. FPortNumber holds the chosen COM number,
 * which later reopenings use.
 */
#include "comms/Zpflash.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ComPort.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"

TfrmFlash* frmFlash = nullptr;

namespace {
// These two bytes mark where a frame starts and ends, so neither may appear inside it unescaped;
// putEscaped sees to that.
constexpr quint8 kFrameStart = 0x7E;  // '~'
constexpr quint8 kFrameEnd = 0x23;    // '#'
constexpr quint8 kEscape = 0xBD;
constexpr quint8 kCR = 0x0D;
constexpr quint8 kAccepted = '+';
constexpr quint8 kRestart = '?';
constexpr quint8 kTimedOut = 't';  // also what a wait that ran out gives
constexpr quint8 kClosing = 'x';
// Both kinds of image end at this segment, so the first one follows from the count: 15 + 1 - 8 = 8
// for a standard card and 15 + 1 - 15 = 1 for an AS card.
constexpr int kLastSegment = 15;
constexpr int kASSegments = 15;
constexpr int kStandardSegments = 8;
constexpr int kSlowSpeed = 0;  // index of "19.2K"
constexpr int kFastSpeed = 1;  // index of "115K"
constexpr int kWidth = 500;

const QString kNotValid = QStringLiteral("The Selected File is NOT a valid file for use with the Panel");
const QString kDownloadFailed = QStringLiteral("Download Failed! Reflash the Panel");
const QString kReplyingIncorrectly = QStringLiteral("The panel is replying, but incorrectly.");

// The four bytes with a meaning on the line become kEscape followed by a code from 0 to 3, so a
// data byte 0x7E goes out as BD 01. The escape byte is itself escaped, otherwise a plain 0xBD in
// the data would be taken for the start of a pair.
void putEscaped(QByteArray& out, quint8 b)
{
    switch (b) {
    case kEscape: out.append(char(kEscape)).append(char(0x00)); break;
    case kFrameStart: out.append(char(kEscape)).append(char(0x01)); break;
    case kCR: out.append(char(kEscape)).append(char(0x02)); break;
    case kFrameEnd: out.append(char(kEscape)).append(char(0x03)); break;
    default: out.append(char(b)); break;
    }
}

// The sum takes the byte as it was before escaping and wraps at 65536, so the pairs putEscaped
// writes do not change it.
void putSummed(QByteArray& out, quint8 b, quint16& sum)
{
    putEscaped(out, b);
    sum = quint16(sum + b);
}

// A refusal of the block: the loader wants it again.
bool isRefusal(quint8 reply)
{
    return reply == '<' || reply == '=' || reply == '>' || reply == '*' || reply == '^';
}

// What counts as a sign of life before the first block. Here '?' is a good answer, while the same
// byte in reply to a block makes sendBlock ask for a restart.
bool answersHandshake(quint8 reply)
{
    return reply == '%' || reply == kRestart || reply == kCR;
}

QPlainTextEdit* instructions(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QProgressBar* namedBar(QWidget* parent, const char* name, int maximum, bool percent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(percent);
    return bar;
}

const QString kGeneralText = QStringLiteral(
    "Before you upgrade a panel, make sure you have a copy of its site configuration: the upgrade may "
    "clear it.\n\n"
    "Choose the firmware file through File / Open Bin File or the \"Bin File for Upload:\" button. Pick "
    "the file that suits the panel's display card and its firmware version.\n\n"
    "The steps to follow are shown here once a file has been chosen.");

const QString kStandardCardText = QStringLiteral(
    "Standard display card\n\n"
    "1. Connect the programming lead to the PC port of the display card.\n"
    "2. Fit the firmware-memory-enable jumper on the display card.\n"
    "3. Choose the COM port the lead is on: the label under the icon must read OPEN.\n"
    "4. Switch the enable control off.\n"
    "5. Hold down the two upload keys on the panel's front while you press and release the processor "
    "reset. The display goes blank and must stay blank.\n"
    "   If older display hardware does not go blank, choose the 19.2K speed and use the other key "
    "combination for that hardware.\n"
    "6. Press Start.\n"
    "7. When the upload has finished, auto-learn the panel and load its site configuration again.");

const QString kASCardText = QStringLiteral(
    "AS display card\n\n"
    "1. Connect the programming lead to the programming connector of the AS display card.\n"
    "2. Fit the firmware-memory-enable jumper on the AS display card.\n"
    "3. Choose the COM port the lead is on: the label under the icon must read OPEN.\n"
    "4. Switch the enable control off.\n"
    "5. Hold down the two upload keys on the panel's front while you press and release the AS card's "
    "reset button. The display goes blank and must stay blank.\n"
    "   If older display hardware does not go blank, choose the 19.2K speed and use the other key "
    "combination for that hardware.\n"
    "6. Press Start.\n"
    "7. When the upload has finished, auto-learn the panel and load its site configuration again.");
}  // namespace

// ---------------------------------------------------------------------------------------------
// The wire format

QByteArray TFlashImage::Record(int place, int block) const
{
    // Records lie segment after segment in file order. `place` counts from 0 within the image and
    // is not the segment number on the wire, which is FirstSegment + place.
    return Records.mid(qsizetype(place * FlashBlocksPerSegment + block) * FlashRecordSize, FlashRecordSize);
}

// The size of the file alone decides its kind; the contents are not looked at. `image` keeps its
// old value when the file cannot be read, but is already reset when the size turns out wrong, so
// callers may use it only after Valid.
TFlashFileCheck ReadFlashImage(const QString& path, TFlashImage& image)
{
    QByteArray data;
    switch (ReadRegularFile(path, FlashASImageBytes, data)) {
    case TFileRead::Read: break;
    case TFileRead::Missing: return TFlashFileCheck::NotFound;
    default: return TFlashFileCheck::NotValid;
    }
    image = TFlashImage();
    if (data.size() == FlashASImageBytes) {
        image.ASCard = true;
        image.Segments = kASSegments;
    } else if (data.size() / FlashRecordSize == FlashStandardRecords) {
        image.Segments = kStandardSegments;
    } else {
        return TFlashFileCheck::NotValid;
    }
    image.FirstSegment = kLastSegment + 1 - image.Segments;
    // Bytes past the records to be sent, such as the short tail let through above, are cut off
    // here.
    image.Records = data.left(qsizetype(image.RecordsSent()) * FlashRecordSize);
    return TFlashFileCheck::Valid;
}

// Builds start mark, segment, a zero byte, block, data, 16-bit sum and end mark. An erased block 5
// of segment 8 has the sum 8 + 0 + 5 = 0x0D, which needs escaping, and goes out as 7E 08 00 05 BD
// 02 00 23.
QByteArray FlashBlockFrame(quint8 segment, quint8 block, const QByteArray& record)
{
    QByteArray frame;
    // Room for the worst case: three header bytes and two sum bytes besides the record, each
    // doubled by escaping, plus the two marks, which are never escaped.
    frame.reserve(2 * (record.size() + 5) + 2);
    frame.append(char(kFrameStart));
    quint16 sum = 0;
    putSummed(frame, segment, sum);
    putSummed(frame, 0, sum);
    putSummed(frame, block, sum);
    // The loader tells an erased block from a written one by the length of the frame.
    const bool erased = std::all_of(record.begin(), record.end(), [](char c) { return quint8(c) == 0xFF; });
    // The bytes of an erased record are left out of the sum as well as the frame, so the sum
    // always covers just what was sent.
    if (!erased)
        for (char c : record)
            putSummed(frame, quint8(c), sum);
    // The sum goes low byte first, and escaped, since either half can happen to equal a mark. It
    // is written with putEscaped so that it does not add to itself.
    putEscaped(frame, quint8(sum & 0xFF));
    putEscaped(frame, quint8(sum >> 8));
    frame.append(char(kFrameEnd));
    return frame;
}

// ---------------------------------------------------------------------------------------------
// The window

TfrmFlash::TfrmFlash(QWidget* parent) : QDialog(parent), FPort(new TComPort(this))
{
    setObjectName(QStringLiteral("frmFlash"));
    setWindowTitle(QStringLiteral("Flash Upgrade"));
    // Single border and the system menu only; above the other windows while it works.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    // The controls must exist before the connections below, because the LineClosed handler writes
    // to lblopen.
    buildControls();
    setFixedSize(kWidth, IdleHeight);
    connect(FPort, &TComPort::TriggerData, this, &TfrmFlash::PortTriggerData);
    // A line that goes away while the window waits shows as closed.
    connect(FPort, &TPanelLine::LineClosed, this, [this] { lblopen->setText(QStringLiteral("CLOSED")); });
}

TfrmFlash::~TfrmFlash() = default;

void TfrmFlash::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuFile = mnuMain->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    cmdGetBIN = mnuFile->addAction(QStringLiteral("Open BIN File"));
    cmdGetBIN->setObjectName(QStringLiteral("cmdGetBIN"));
    cmdGetBIN->setStatusTip(QStringLiteral("Browse for a bin file"));
    Exit1 = mnuFile->addAction(QStringLiteral("Close"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setStatusTip(QStringLiteral("Quit the application"));
    layout->setMenuBar(mnuMain);
    // The bar keeps its place while a run hides its only menu, so nothing below it moves.
    mnuMain->setFixedHeight(mnuMain->sizeHint().height());

    pnlwhite = new QWidget(this);
    pnlwhite->setObjectName(QStringLiteral("pnlwhite"));
    // A plain child widget does not paint its own background unless told to, so without this the
    // white palette would not show.
    pnlwhite->setAutoFillBackground(true);
    QPalette white = pnlwhite->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    pnlwhite->setPalette(white);
    pnlwhite->setFixedHeight(64);
    auto* band = new QHBoxLayout(pnlwhite);
    lblmsg = namedLabel(pnlwhite, "lblmsg", QStringLiteral("Flash Upgrade"));
    QFont title = lblmsg->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.5);
    lblmsg->setFont(title);
    lblmsgbx = namedLabel(pnlwhite, "lblmsgbx", QString());
    QFont bold = lblmsgbx->font();
    bold.setBold(true);
    lblmsgbx->setFont(bold);
    lblmsgbx->setWordWrap(true);
    lblmsgbx->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    band->addWidget(lblmsg);
    band->addWidget(lblmsgbx, 1);
    layout->addWidget(pnlwhite);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    layout->addLayout(body, 1);
    // The three instruction texts share one place; one shows at a time.
    auto* texts = new QGridLayout;
    txtDefault = instructions(this, "txtDefault", kGeneralText);
    txt = instructions(this, "txt", kStandardCardText);
    txtArvelAS = instructions(this, "txtArvelAS", kASCardText);
    for (QPlainTextEdit* edit : {txtDefault, txt, txtArvelAS})
        texts->addWidget(edit, 0, 0);
    body->addLayout(texts, 1);

    auto* fileRow = new QHBoxLayout;
    cmdopen = new QPushButton(QStringLiteral("Bin File for Upload:"), this);
    cmdopen->setObjectName(QStringLiteral("cmdopen"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the file name
    // field could then press one. Turning it off here and on cmdflash keeps Enter from opening the
    // chooser or starting an upload.
    cmdopen->setAutoDefault(false);
    txtBin = new QLineEdit(this);
    txtBin->setObjectName(QStringLiteral("txtBin"));
    fileRow->addWidget(cmdopen);
    fileRow->addWidget(txtBin, 1);
    body->addLayout(fileRow);

    auto* choices = new QHBoxLayout;
    radBaud = new QGroupBox(QStringLiteral("Baudrate"), this);
    radBaud->setObjectName(QStringLiteral("radBaud"));
    radBaudItems = new QButtonGroup(radBaud);
    radBaudItems->setObjectName(QStringLiteral("radBaudItems"));
    auto* baudLayout = new QVBoxLayout(radBaud);
    for (const QString& caption : {QStringLiteral("19.2K"), QStringLiteral("115K")}) {
        auto* button = new QRadioButton(caption, radBaud);
        // The group's size before the button is added serves as its id, giving 0 for 19.2K and 1
        // for 115K. These must match kSlowSpeed and kFastSpeed, so the order of the captions
        // matters.
        radBaudItems->addButton(button, radBaudItems->buttons().size());
        baudLayout->addWidget(button);
    }
    baudLayout->addStretch(1);
    // Set before the handlers are connected at the end of this method, so it does not open the
    // port while the window is still being built.
    radBaudItems->button(kFastSpeed)->setChecked(true);
    choices->addWidget(radBaud);

    grpCOM = new QGroupBox(QStringLiteral("Select COM Port"), this);
    grpCOM->setObjectName(QStringLiteral("grpCOM"));
    const QString comHint = QStringLiteral("Select COM to which dowload lead is connected");
    grpCOM->setToolTip(comHint);
    grpCOM->setStatusTip(comHint);
    auto* comLayout = new QGridLayout(grpCOM);
    radComm = new QButtonGroup(grpCOM);
    radComm->setObjectName(QStringLiteral("radComm"));
    for (int i = 0; i < 8; ++i) {
        auto* button = new QRadioButton(QStringLiteral("COM%1").arg(i + 1), grpCOM);
        // The id is the COM number less one, which is why the readers of checkedId add 1. The grid
        // fills downwards: COM6 has id 5 and lands in row 1 of the second column.
        radComm->addButton(button, i);
        comLayout->addWidget(button, i % 4, i / 4);
    }
    imgCOM = namedLabel(grpCOM, "imgCOM", QString());
    imgCOM->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    imgCOM->setAlignment(Qt::AlignCenter);
    lblopen = namedLabel(grpCOM, "lblopen", QStringLiteral("CLOSED"));
    lblopen->setAlignment(Qt::AlignCenter);
    comLayout->addWidget(imgCOM, 0, 2, 2, 1);
    comLayout->addWidget(lblopen, 2, 2);
    choices->addWidget(grpCOM, 1);

    grpUpgrade = new QGroupBox(QStringLiteral("Upgrade Flash"), this);
    grpUpgrade->setObjectName(QStringLiteral("grpUpgrade"));
    auto* upgradeLayout = new QVBoxLayout(grpUpgrade);
    cmdflash = new QPushButton(QStringLiteral("Start "), grpUpgrade);
    cmdflash->setObjectName(QStringLiteral("cmdflash"));
    cmdflash->setAutoDefault(false);
    QFont big = cmdflash->font();
    big.setItalic(true);
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.8);
    cmdflash->setFont(big);
    cmdflash->setStyleSheet(QStringLiteral("QPushButton:enabled { color: green; }"));
    cmdflash->setMinimumHeight(56);
    upgradeLayout->addWidget(cmdflash);
    choices->addWidget(grpUpgrade);
    body->addLayout(choices);

    // The bars show only while a run makes the window taller.
    pnlProgress = new QWidget(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    auto* bars = new QGridLayout(pnlProgress);
    bars->setContentsMargins(0, 0, 0, 0);
    lblSegment = namedLabel(pnlProgress, "lblSegment", QStringLiteral("Segment"));
    // The maximum is one less than the number of blocks, because showProgress raises the bar by
    // one per block and stops it at the end.
    pgbSegment = namedBar(pnlProgress, "pgbSegment", FlashBlocksPerSegment - 1, false);
    lblTotal = namedLabel(pnlProgress, "lblTotal", QStringLiteral("Total"));
    pgbTotal = namedBar(pnlProgress, "pgbTotal", 100, true);
    bars->addWidget(lblSegment, 0, 0);
    bars->addWidget(pgbSegment, 0, 1);
    bars->addWidget(lblTotal, 1, 0);
    bars->addWidget(pgbTotal, 1, 1);
    // The window grows by exactly this panel and the one gap the layout adds for it, so the
    // controls above keep their places when a run starts.
    pnlProgress->setFixedHeight(RunHeight - IdleHeight - body->spacing());
    pnlProgress->hide();
    body->addWidget(pnlProgress);

    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(false);
    sbMain->showMessage(QStringLiteral("Ready"));
    layout->addWidget(sbMain);

    showInstructions(TInstructions::Default);

    connect(cmdGetBIN, &QAction::triggered, this, &TfrmFlash::cmdGetBINClick);
    connect(Exit1, &QAction::triggered, this, &TfrmFlash::Exit1Click);
    connect(cmdopen, &QPushButton::clicked, this, &TfrmFlash::cmdopenClick);
    connect(cmdflash, &QPushButton::clicked, this, &TfrmFlash::cmdFlashClick);
    // Radio buttons run their click handlers when code sets them too.
    connect(radComm, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            radCommClick();
    });
    connect(radBaudItems, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            radBaudClick();
    });
}

void TfrmFlash::showInstructions(TInstructions which)
{
    txtDefault->setVisible(which == TInstructions::Default);
    txt->setVisible(which == TInstructions::Standard);
    txtArvelAS->setVisible(which == TInstructions::AS);
}

// The empty string stands for no speed chosen, and SetPortAndBaud then leaves the port's speed as
// it is.
QString TfrmFlash::speedText() const
{
    switch (radBaudItems->checkedId()) {
    case kSlowSpeed: return QStringLiteral("19200");
    case kFastSpeed: return QStringLiteral("115200");
    default: return QString();
    }
}

// What the window does each time it is shown (not each time it comes back to the front, so that a
// message box or the file chooser leaves the chosen file and speed alone): the first COM when none
// was chosen yet, no file, no message, the fast speed, the general instructions, the port open.
void TfrmFlash::FormShow()
{
    {
        // The handlers stay quiet while the choices are set, as they would open the port early.
        // FPortNumber is therefore set by hand below, and SetPortAndBaud opens the port once
        // everything else is ready.
        const QSignalBlocker comBlock(radComm);
        const QSignalBlocker baudBlock(radBaudItems);
        if (radComm->checkedId() < 0)
            radComm->button(0)->setChecked(true);
        radBaudItems->button(kFastSpeed)->setChecked(true);
    }
    FPortNumber = radComm->checkedId() + 1;
    txtBin->clear();
    lblmsgbx->clear();
    showInstructions(TInstructions::Default);
    ResetControls();
    SetPortAndBaud(speedText());
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmFlash::FormClose()
{
    FPort->Close();
}

void TfrmFlash::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the chosen file; hideEvent makes the same test so that
    // minimising does not close the port.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmFlash::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

void TfrmFlash::closeEvent(QCloseEvent* event)
{
    // A run always ends by itself; leaving in the middle would leave the panel half written.
    if (FRunning) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through here without a close event, so the running test of closeEvent is
// needed again.
void TfrmFlash::reject()
{
    if (!FRunning)
        QDialog::reject();
}

bool TfrmFlash::event(QEvent* event)
{
    // Status tips are sent up the parent chain as events, and a dialog has no built-in status bar
    // handling as a main window does. An empty tip arrives when the pointer leaves an item and
    // puts "Ready" back.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        sbMain->showMessage(tip.isEmpty() ? QStringLiteral("Ready") : tip);
        return true;
    }
    return QDialog::event(event);
}

void TfrmFlash::radCommClick()
{
    FPortNumber = radComm->checkedId() + 1;
    OpenPort(FPortNumber);
}

void TfrmFlash::radBaudClick()
{
    SetPortAndBaud(speedText());
}

// Closes first, so that a new number takes effect and a line already open is started afresh;
// sendBlock relies on this after a time-out. Failure shows only in the label, so callers that need
// the port must ask IsOpen afterwards.
void TfrmFlash::OpenPort(int number)
{
    FPort->Close();
    FPort->ComNumber = number;
    if (FPort->Open()) {
        FPort->FlushInBuffer();
        FPort->FlushOutBuffer();
        lblopen->setText(QStringLiteral("OPEN"));
        return;
    }
    lblopen->setText(QStringLiteral("CLOSED"));
    FPort->Close();
}

// Sets the number and speed on the port object first, then opens the line if it is closed. A line
// that is already open stays open, so a change of speed does not go through OpenPort.
void TfrmFlash::SetPortAndBaud(const QString& speed)
{
    if (radComm->checkedId() >= 0)
        FPort->ComNumber = radComm->checkedId() + 1;
    if (!speed.isEmpty())
        FPort->SetBaud(speed.toInt());
    if (FPortNumber <= 0)
        return;
    if (!FPort->IsOpen())
        OpenPort(FPortNumber);
    armPrompts();
}

// A handle of 0 means the trigger is not set. Those still waiting are left alone, so this may be
// called any number of times without adding a second one.
void TfrmFlash::armPrompts()
{
    if (!FModeTrigger)
        FModeTrigger = FPort->AddDataTrigger("WMon");
    if (!FResetTrigger)
        FResetTrigger = FPort->AddDataTrigger("WMulti");
}

// A trigger that fired is removed and its handle zeroed, then armPrompts sets it again, so the
// same prompt is noticed every time the panel sends it.
void TfrmFlash::PortTriggerData(int handle)
{
    if (handle == FModeTrigger) {
        lblmsgbx->setText(QStringLiteral("Transfer Mode Selected. You may start the flashing procedure."));
        FPort->RemoveTrigger(FModeTrigger);
        FModeTrigger = 0;
    } else if (handle == FResetTrigger) {
        lblmsgbx->setText(QStringLiteral("The Panel has been reset. Follow the instructions to Flash it."));
        FPort->RemoveTrigger(FResetTrigger);
        FResetTrigger = 0;
    }
    armPrompts();
}

void TfrmFlash::cmdGetBINClick()
{
    // The user's documents folder where there is one; a name that is not a folder would be
    // offered as the file's name instead.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString name = ChooseOpenFile(this, QStringLiteral("Open"), folder, QStringLiteral("Arvel BIN (*.bin)"));
    if (name.isEmpty())
        return;
    TFlashImage image;
    // The image is read here just to check the file and learn the card type, then dropped; Upload
    // reads the file again, as the name can be edited by hand. A cancelled or refused choice
    // leaves the earlier name and instructions in place.
    if (ReadFlashImage(name, image) != TFlashFileCheck::Valid) {
        FlashError(kNotValid);
        return;
    }
    showInstructions(image.ASCard ? TInstructions::AS : TInstructions::Standard);
    txtBin->setText(QFileInfo(name).absoluteFilePath());
}

void TfrmFlash::cmdFlashClick()
{
    if (txtBin->text().isEmpty() || FRunning)
        return;
    // Locks the controls before events are handled, so a second click waiting in the queue cannot
    // start another run. The event pass lets the taller window and its bars be painted before the
    // upload takes over.
    setRunning(true);
    QCoreApplication::processEvents();
    Upload(txtBin->text());
}

void TfrmFlash::Exit1Click()
{
    close();
}

// Repeating the same state does no harm, which matters because both cmdFlashClick and Upload turn
// it on.
void TfrmFlash::setRunning(bool running)
{
    FRunning = running;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdflash, txtBin, cmdopen, grpCOM, radBaud})
        w->setEnabled(!running);
    mnuFile->menuAction()->setVisible(!running);
    mnuFile->setEnabled(!running);
    pnlProgress->setVisible(running);
    if (const int height = running ? RunHeight : IdleHeight; size() != QSize(kWidth, height))
        setFixedSize(kWidth, height);
}

void TfrmFlash::ResetControls()
{
    setRunning(false);
    pgbSegment->setValue(0);
    pgbTotal->setValue(0);
}

// ---------------------------------------------------------------------------------------------
// The upload

void TfrmFlash::FlashError(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtError, mbOK, this);
}

// Everything of one piece goes out or nothing does: a byte the line cannot take in time ends the
// run, rather than leaving half a frame on the line.
bool TfrmFlash::FlashPutBytes(const QByteArray& bytes)
{
    if (FPort->WaitOutputRoom(int(bytes.size()), OutputTimeout) && FPort->Write(bytes))
        return true;
    FlashError(kDownloadFailed);
    return false;
}

// The loader's one-byte answer; 't' when none came in time. What follows it is dropped.
quint8 TfrmFlash::FlashGetReply()
{
    quint8 reply = kTimedOut;
    if (!FPort->WaitInput(ReplyTimeout) || !FPort->GetChar(reply))
        return kTimedOut;
    // Dropping the rest keeps a stray byte after this answer from being read as the answer to the
    // next frame.
    FPort->FlushInBuffer();
    FPort->FlushOutBuffer();
    return reply;
}

void TfrmFlash::Upload(const QString& fileName)
{
    setRunning(true);
    if (!fileName.isEmpty()) {
        // The file is read whole and checked before the port is touched; the run sends from that
        // copy, so nothing that happens to the file can stop it halfway.
        TFlashImage image;
        switch (ReadFlashImage(fileName, image)) {
        case TFlashFileCheck::NotFound:
            FlashError(QStringLiteral("The file %1 was not found. Ensure the file is present.").arg(fileName));
            break;
        case TFlashFileCheck::NotValid: FlashError(kNotValid); break;
        case TFlashFileCheck::Valid: uploadImage(image); break;
        }
    }
    // FRunning must be false before close(), or closeEvent would refuse. The window closes
    // whatever the outcome, after any error message has been answered.
    ResetControls();
    close();
}

// Each restart repeats the whole run from the handshake and the first segment. The test comes
// after a run has asked for a restart, so there are at most MaxRestarts + 1 runs before the error.
void TfrmFlash::uploadImage(const TFlashImage& image)
{
    for (int restarts = 0; runOnce(image) == TRunEnd::Restart; ++restarts)
        if (restarts == MaxRestarts) {
            FlashError(kReplyingIncorrectly);
            return;
        }
}

TfrmFlash::TRunEnd TfrmFlash::runOnce(const TFlashImage& image)
{
    if (!FPort->IsOpen()) {
        OpenPort(FPortNumber);
        if (!FPort->IsOpen()) {
            FlashError(QStringLiteral("The COM port %1 couldnt be opened, ensure that it is not in use by another "
                                      "application.")
                           .arg(FPortNumber));
            return TRunEnd::Ended;
        }
    }
    if (!handshake())
        return TRunEnd::Ended;
    // Anything the handshake left on the line is cleared, so the first block's answer is its own.
    // The bars go back to zero because a restart can come after many blocks.
    FPort->FlushInBuffer();
    FPort->FlushOutBuffer();
    pgbSegment->setValue(0);
    pgbTotal->setValue(0);
    for (int place = 0; place < image.Segments; ++place) {
        for (int block = 0; block < FlashBlocksPerSegment; ++block) {
            switch (sendBlock(image, place, block)) {
            case TBlockEnd::Accepted: break;
            case TBlockEnd::Restart: return TRunEnd::Restart;
            case TBlockEnd::Failed: return TRunEnd::Ended;
            }
            showProgress(place, image.Segments, block);
        }
        pgbSegment->setValue(0);
    }
    // The loop empties the segment bar after every segment, the last included, so it is filled
    // again here to show the finished run.
    pgbSegment->setValue(pgbSegment->maximum());
    pgbTotal->setValue(pgbTotal->maximum());
    // The closing bytes must reach the line before the port closes with the window.
    if (FlashPutBytes(QByteArray(2, char(kClosing))) && !FPort->Drain(OutputTimeout))
        FlashError(kDownloadFailed);
    return TRunEnd::Ended;
}

bool TfrmFlash::handshake()
{
    if (!FlashPutByte(kCR))
        return false;
    quint8 reply = FlashGetReply();
    // Silence after the first CR is treated as no panel at all: one more CR is sent, its answer is
    // not used, and the handshake fails.
    if (reply == kTimedOut) {
        if (FlashPutByte(kCR)) {
            FlashGetReply();
            FlashError(QStringLiteral("The panel is not replying. Check the cable, and the panel is in Flash upload "
                                      "mode (Blank LCD screen)."));
        }
        return false;
    }
    // A wrong answer earns up to HandshakeRetries further CRs. A time-out in this loop counts as
    // one more wrong answer, so it can end in the "incorrectly" message but not in the "not
    // replying" one.
    for (int retry = 0; retry < HandshakeRetries && !answersHandshake(reply); ++retry) {
        if (!FlashPutByte(kCR))
            return false;
        reply = FlashGetReply();
    }
    if (!answersHandshake(reply)) {
        FlashError(kReplyingIncorrectly);
        return false;
    }
    return true;
}

// The frame is built once and sent unchanged on each try, at most FailuresPerBlock times. A '?'
// leaves at once, whatever the count, since the loader then wants the whole run again.
TfrmFlash::TBlockEnd TfrmFlash::sendBlock(const TFlashImage& image, int place, int block)
{
    const QByteArray frame = FlashBlockFrame(quint8(image.FirstSegment + place), quint8(block), image.Record(place, block));
    for (int failures = 1;; ++failures) {
        FPort->FlushOutBuffer();
        if (!FlashPutBytes(frame))
            return TBlockEnd::Failed;
        const quint8 reply = FlashGetReply();
        if (reply == kAccepted) {
            FPort->FlushOutBuffer();
            FPort->FlushInBuffer();
            return TBlockEnd::Accepted;
        }
        if (reply == kRestart)
            return TBlockEnd::Restart;
        // The number shown to the user comes from the last try alone: 1 for a refusal, 2 for no
        // answer, 3 for a byte that is neither.
        int kind = 3;
        if (isRefusal(reply)) {
            kind = 1;
        } else if (reply == kTimedOut) {
            kind = 2;
            // The line is opened afresh after silence, before the next try; a refusal or an
            // unknown byte keeps the open line.
            OpenPort(FPortNumber);
        }
        if (failures == FailuresPerBlock) {
            MessageDlg(QStringLiteral("Arvel Panel Flash Failed Error %1").arg(kind), TMsgDlgType::mtInformation, mbOK,
                       this);
            return TBlockEnd::Failed;
        }
    }
}

// Whole percent of the run done once block `block` of the `place`-th of `segments` segments went
// through; worked out in integers so that the last block of the run shows exactly 100.
void TfrmFlash::showProgress(int place, int segments, int block)
{
    const int last = FlashBlocksPerSegment - 1;
    // With 8 segments, the last block of the first gives last * 100 / (last * 8) = 12, and the
    // first block of the second gives 12 again. The last block of the run gives 8 * last * 100 /
    // (last * 8) = 100. Multiplying before dividing keeps the small steps from being rounded to
    // zero.
    pgbTotal->setValue((place * last * 100 + block * 100) / (last * segments));
    pgbSegment->setValue(std::min(pgbSegment->value() + 1, pgbSegment->maximum()));
}
