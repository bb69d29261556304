// The panel editor's frame: the pages, the panel data page, loading a panel, the pages of each
// panel kind and the show and close steps.
#include "editors/ZpNode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "editors/ZpEditRules.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "model/WNewPanel.h"
#include "ui/ZpStoredText.h"

namespace {
// How long the form's hints stay up, in milliseconds.
constexpr int kHintHidePause = 10000;

// Hands the widget back with its own type, so that creating, naming and storing a control fit in
// one expression. The name goes through fromLatin1, so it has to be plain Latin-1 text.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* Check(const char* name, const QString& caption)
{
    return Named(new QCheckBox(caption), name);
}

QGroupBox* Group(const char* name, const QString& caption)
{
    return Named(new QGroupBox(caption), name);
}

// Given entries, Qt selects the first one at once; without them the list starts with nothing
// selected and is filled later by the loading code.
QComboBox* DropList(const char* name, const QStringList& items = {})
{
    auto* combo = Named(new QComboBox, name);
    combo->addItems(items);
    return combo;
}

// Selects an entry from code: no handler runs.
void Choose(QComboBox* combo, int index)
{
    const QSignalBlocker block(combo);
    SelectEntry(combo, index);
}

// The position in this list is the digit less one, so LoadAccessCodes can use indexOf directly as
// the entry to select: '3' gives entry 2.
const QStringList kCodeDigits = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
const QString kDefaultCode2 = QString::fromLatin1(TNetNode::kDefaultAccessCode2);
const QString kDefaultCode3 = QString::fromLatin1(TNetNode::kDefaultAccessCode3);

// Inserts the panel's own number into a list of free numbers at its ascending place and selects it.
void InsertOwnNumber(QComboBox* list, int number)
{
    // A change of the address list runs cmbNodeAddressChange, which tells the host to clear its
    // pending base sounders. Loading a panel must not do that, so the insert and the selection are
    // silent.
    const QSignalBlocker block(list);
    // Appending is the fallback when no entry is larger. For a list of 1, 2, 5, 7 and the number 4
    // the search stops at the 5, so 4 goes in at index 2. The test is strictly greater, so a
    // number already listed would get a second entry after the first; the list must hold other
    // numbers only.
    int at = list->count();
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).toInt() > number) {
            at = i;
            break;
        }
    }
    list->insertItem(at, QString::number(number));
    list->setCurrentIndex(at);
}

}  // namespace

// ---- Small controls ---------------------------------------------------------------------------

TTimeSpin::TTimeSpin(int maximum, QWidget* parent) : QSpinBox(parent)
{
    setRange(0, maximum);
    // Stepping up from the maximum goes on to 0, and down from 0 to the maximum, as on a clock.
    setWrapping(true);
    setFixedWidth(52);
}

// Pads with a zero on the left, so 7 shows as "07"; a value of three digits would be shown whole,
// not cut.
QString TTimeSpin::textFromValue(int value) const
{
    // Every time field shows two digits.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The style sheet itself is the blink state: each tick looks for "transparent" in it and sets the
// opposite colour. At 500 ms a tick, a full red and clear cycle takes one second. The text is
// recoloured and not hidden, so the layout around it does not jump.
TBlinkLabel::TBlinkLabel(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] {
        setStyleSheet(styleSheet().contains(QStringLiteral("transparent"))
                          ? QStringLiteral("color: red;")
                          : QStringLiteral("color: transparent;"));
    });
}

void TBlinkLabel::SetBlinking(bool blinking)
{
    if (blinking) {
        // Starts from red, so the text is visible at once whatever colour the last stop left
        // behind, and the first tick turns it clear.
        setStyleSheet(QStringLiteral("color: red;"));
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

bool TBlinkLabel::Blinking() const
{
    return m_timer->isActive();
}

// Day 0 is Sunday and day 6 Saturday. The index is used unchecked, so callers must keep it within
// 0 to 6.
QString DayTimeName(int day)
{
    static const char* const names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    return QString::fromLatin1(names[day]);
}

// ---- Construction -----------------------------------------------------------------------------

TfrmNode::TfrmNode(INodeEditorHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_host(host)
{
    setObjectName(QStringLiteral("frmNode"));
    setWindowTitle(QStringLiteral("Configure Node"));
    // Everything below works on controls that BuildFrame creates, so it has to come first. The
    // location list's completer exists only because BuildPanelDataPage makes that list editable.
    BuildFrame();
    m_locationCompleter = cmbLocation->completer();

    // FormCreate.
    pgcPanelSettings->setCurrentIndex(0);
    for (QComboBox* tone : cmbTones)
        tone->addItems(GetToneList(true));
    cmbDefVolume->addItems(GetVolumeList(false));

    // Each watcher gets a function that reads what its control shows. The stored value is handed
    // over separately by Load when a panel is loaded, so a value that the control cannot show is
    // still known.
    m_defVolume.Watch(ShownState(cmbDefVolume));
    m_yorvVolume.Watch(ShownState(cmbYorvDefaultDb));
    m_ringMode.Watch(ShownState(radRingMode));
    m_yorvRingMode.Watch(ShownState(radYorvDefRingMode));
    m_yorvDelay.Watch(ShownState(cmbYorvDelayTime));
    // This setting is made with two controls, so one reader combines the tone list and the radio
    // group, and both count as one state.
    m_defaultTone.Watch(
        [list = ShownState(cmbRurevuDefTone), side = ShownState(radRurevuPrimSec)] { return list() + side(); });
    for (int i = 0; i < 7; ++i)
        m_tones[i].Watch(ShownState(cmbTones[i]));
    for (int i = 0; i < 4; ++i) {
        m_code2[i].Watch(ShownState(cmbA2Char[i]));
        m_code3[i].Watch(ShownState(cmbA3Char[i]));
        m_yorvCode[i].Watch(ShownState(cmbYorvA[i]));
    }
}

TfrmNode::~TfrmNode() = default;

// FNetwork is dereferenced without a test, so SetNetwork must have run with a network that has a
// node table. The table returned is shared and has one current record: any GotoRecord on it moves
// that record for other users too.
TNetNode& TfrmNode::Nodes() const
{
    return *FNetwork->FNodes;
}

void TfrmNode::BuildFrame()
{
    auto* outer = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    lblHeader = Named(new QLabel(QStringLiteral("Configure Panel Settings")), "lblHeader");
    QFont bold = lblHeader->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblHeader->setFont(bold);
    dxfLabel2 = Named(new QLabel(QStringLiteral("Arvel")), "dxfLabel2");
    dxfLabel2->setFont(bold);
    imgLite = Named(new QLabel(QStringLiteral("Lite")), "imgLite");
    // Hidden explicitly, so that showing the dialog does not bring it up; SetNetwork decides
    // whether it is seen.
    imgLite->hide();
    header->addWidget(lblHeader);
    header->addStretch();
    header->addWidget(imgLite);
    header->addWidget(dxfLabel2);
    outer->addLayout(header);

    pgcPanelSettings = Named(new QTabWidget, "pgcPanelSettings");
    tabPanelData = BuildPanelDataPage();
    tabLCD = BuildLCDPage();
    tabYorv = BuildYorvPage();
    tabDayNight = BuildTimesPage();
    tabYorvRepeaters = BuildRepeatersPage();
    tabNetwork = BuildNetworkPage();
    tabMaviroOptions = BuildSounderPage();
    // This page gets no controls here. ShowProtocolPages turns its tab on for most letters, and
    // FormShow turns it off again before the user sees the form.
    tabBatt = Named(new QWidget, "tabBatt");
    pgcPanelSettings->addTab(tabPanelData, QStringLiteral("Panel Data"));
    pgcPanelSettings->addTab(tabLCD, QStringLiteral("LCD Repeater (3 or 6 Button)"));
    pgcPanelSettings->addTab(tabYorv, QStringLiteral("Yorv Panel Data"));
    pgcPanelSettings->addTab(tabDayNight, QStringLiteral("Times"));
    pgcPanelSettings->addTab(tabYorvRepeaters, QStringLiteral("Yorv Repeaters"));
    pgcPanelSettings->addTab(tabNetwork, QStringLiteral("Network Interface"));
    pgcPanelSettings->addTab(tabMaviroOptions, QStringLiteral("Loop Sounder Options"));
    pgcPanelSettings->addTab(tabBatt, QStringLiteral("Battery Calculation"));
    outer->addWidget(pgcPanelSettings);
    // Connected after the tabs are added, so adding them does not run it. The test keeps it idle
    // until a network and a record are set. LoadNode sets FRecNo at its start, so page changes
    // made while it loads do get through, and RefreshSounderPage must cope with a panel that is
    // only partly loaded.
    connect(pgcPanelSettings, &QTabWidget::currentChanged, this, [this] {
        if (FNetwork && FRecNo >= 0)
            RefreshSounderPage();
    });

    auto* buttons = new QHBoxLayout;
    cmdOK = Named(new QPushButton(QStringLiteral("OK")), "cmdOK");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");
    cmdOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    // Goes through the overridden done, so FormClose puts the hint pause back on this way out as
    // well.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

QWidget* TfrmNode::BuildPanelDataPage()
{
    auto* page = Named(new QWidget, "tabPanelData");
    auto* grid = new QGridLayout(page);

    // Left column: identity, access codes, loops and ringing mode.
    auto* details = Group("grpDetails", QStringLiteral("Details"));
    auto* form = new QGridLayout(details);
    lblName = Named(new QLabel, "lblName");
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    txtPanelName = Named(new QLineEdit, "txtPanelName");
    txtPanelName->setMaxLength(15);
    KeepStorable(txtPanelName);
    cmbNodeAddress = DropList("cmbNodeAddress");
    cmbLocation = DropList("cmbLocation");
    cmbLocation->setEditable(true);
    cmbLocation->lineEdit()->setMaxLength(40);
    KeepStorable(cmbLocation);
    // Pressing Enter in the box would otherwise add the typed text to the list of choices; here it
    // stays the text of this panel alone.
    cmbLocation->setInsertPolicy(QComboBox::NoInsert);
    form->addWidget(lblName, 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Panel Name:")), 1, 0);
    form->addWidget(txtPanelName, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Network Address:")), 2, 0);
    form->addWidget(cmbNodeAddress, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Panel Text:")), 3, 0);
    form->addWidget(cmbLocation, 3, 1);
    grid->addWidget(details, 0, 0);

    grpAccess = Group("grpAccess", QStringLiteral("Access Codes"));
    auto* codes = new QGridLayout(grpAccess);
    codes->addWidget(new QLabel(QStringLiteral("Level 2:")), 0, 0);
    codes->addWidget(new QLabel(QStringLiteral("Level 3:")), 1, 0);
    for (int i = 0; i < 4; ++i) {
        // The temporary byte array lives until the end of the statement, which is long enough
        // because Named copies the text into the object name. Names run from 1 to 4 while the
        // arrays run from 0 to 3.
        cmbA2Char[i] = DropList(QStringLiteral("cmbA2Char%1").arg(i + 1).toLatin1().constData(), kCodeDigits);
        cmbA3Char[i] = DropList(QStringLiteral("cmbA3Char%1").arg(i + 1).toLatin1().constData(), kCodeDigits);
        codes->addWidget(cmbA2Char[i], 0, i + 1);
        codes->addWidget(cmbA3Char[i], 1, i + 1);
    }
    grid->addWidget(grpAccess, 1, 0);

    // Created without entries because the captions depend on the panel: LoadNode supplies either
    // one and two loops or two and four.
    radNumLoops = Named(new TRadioGroup(QStringLiteral("Number Of Loops"), {}, 2), "radNumLoops");
    radRingMode = Named(new TRadioGroup(QStringLiteral("Default Ringing Mode"),
                                        {QStringLiteral("Common"), QStringLiteral("Zonal"), QStringLiteral("Two Stage")},
                                        1),
                        "radRingMode");
    grid->addWidget(radNumLoops, 2, 0);
    grid->addWidget(radRingMode, 3, 0);

    grpLoopSounders = Group("grpLoopSounders", QStringLiteral("KMV/VQD -BS Loop Sounders"));
    auto* sounders = new QHBoxLayout(grpLoopSounders);
    cmbDefVolume = DropList("cmbDefVolume");
    sounders->addWidget(new QLabel(QStringLiteral("Default Volume (dB):")));
    sounders->addWidget(cmbDefVolume);
    grid->addWidget(grpLoopSounders, 4, 0);

    // Middle column: protocol, sub-addresses, options.
    grpProtocol = Group("grpProtocol", QStringLiteral("Loop Protocol"));
    auto* protocol = new QVBoxLayout(grpProtocol);
    imgMavi = Named(new QLabel(QStringLiteral("Maviro loop protocol")), "imgMavi");
    imgAp = Named(new QLabel(QStringLiteral("Rurevu loop protocol")), "imgAp");
    imgRurir = Named(new QLabel(QStringLiteral("Rurir loop protocol")), "imgRurir");
    imgUSA = Named(new QLabel(QStringLiteral("USA loop protocol")), "imgUSA");
    imgXJM = Named(new QLabel(QStringLiteral("XJM")), "imgXJM");
    lblProtocol = Named(new QLabel(QStringLiteral("None - Repeater Panel")), "lblProtocol");
    // The explicit hide keeps these captions out of sight when their group is shown;
    // ShowProtocolPages then reveals the one that belongs to the panel's letter.
    for (QLabel* l : {imgMavi, imgAp, imgRurir, imgUSA, imgXJM, lblProtocol}) {
        protocol->addWidget(l);
        l->hide();
    }
    grid->addWidget(grpProtocol, 0, 1);

    grbSubAddr = Group("grbSubAddr", QStringLiteral("Sub Addresses In Use"));
    auto* sub = new QGridLayout(grbSubAddr);
    lblNumAdr = Named(new QLabel, "lblNumAdr");
    progsub = Named(new QProgressBar, "progsub");
    progsub->setRange(0, TNetNode::kPointLimit);
    progsub->setTextVisible(false);
    lblDevTotal = Named(new QLabel, "lblDevTotal");
    sub->addWidget(lblNumAdr, 0, 0);
    sub->addWidget(progsub, 0, 1);
    sub->addWidget(new QLabel(QStringLiteral("Devices:")), 1, 0);
    sub->addWidget(lblDevTotal, 1, 1);
    grid->addWidget(grbSubAddr, 1, 1);

    grpOptions = Group("grpOptions", QStringLiteral("Options"));
    auto* options = new QVBoxLayout(grpOptions);
    chkModem = Check("chkModem", QStringLiteral("Modem Fitted"));
    ckbGraphics = Check("ckbGraphics", QStringLiteral("Graphics System"));
    chbOffset = Check("chbOffset", QStringLiteral("Loops are Offset"));
    cbMasterNode = Check("cbMasterNode", QStringLiteral("Master Node"));
    cbMasterNode->setEnabled(false);
    for (QCheckBox* c : {chkModem, ckbGraphics, chbOffset, cbMasterNode})
        options->addWidget(c);
    grid->addWidget(grpOptions, 2, 1);

    grpIntrinsicallySafe = Group("grpIntrinsicallySafe", QStringLiteral("Intrinsically Safe"));
    chbIntrinsicallySafe = Check("chbIntrinsicallySafe", QStringLiteral("Intrinsically Safe Devices"));
    (new QVBoxLayout(grpIntrinsicallySafe))->addWidget(chbIntrinsicallySafe);
    grid->addWidget(grpIntrinsicallySafe, 3, 1);

    gbVN = Group("gbVN", QStringLiteral("OEM Virtual Node"));
    auto* vn = new QHBoxLayout(gbVN);
    cbVirtualNode = Check("cbVirtualNode", QStringLiteral("Enabled"));
    cbVirtualNode->setToolTip(QStringLiteral("Set as OEM Virtual Node"));
    Label23 = Named(new QLabel(QStringLiteral("Connected to Panel")), "Label23");
    cmbPanels = DropList("cmbPanels");
    edPanels = Named(new QLineEdit, "edPanels");
    // The box only displays the number of the connected panel; the choice itself is made in
    // cmbPanels beside it.
    edPanels->setEnabled(false);
    edPanels->setFixedWidth(50);
    vn->addWidget(cbVirtualNode);
    vn->addWidget(Label23);
    vn->addWidget(cmbPanels);
    vn->addWidget(edPanels);
    grid->addWidget(gbVN, 4, 1);
    // The box's own click: a release of the mouse on it, whether or not the check changed.
    connect(cbVirtualNode, &QCheckBox::clicked, this, [this] { cbVirtualNodeMouseUp(); });

    // Right column: EN54 options and zone indicators.
    grbEN54Options = Group("grbEN54Options", QStringLiteral("EN54 Options"));
    auto* en54 = new QVBoxLayout(grbEN54Options);
    cbBypassDlays = Check("cbBypassDlays", QStringLiteral("Bypass Delays"));
    cbResoundAlarm = Check("cbResoundAlarm", QStringLiteral("Resound for fire in same zone"));
    cbResoundOnOtherZone = Check("cbResoundOnOtherZone", QStringLiteral("Resound for fire in other zone"));
    cbDelayActiveOnInit = Check("cbDelayActiveOnInit", QStringLiteral("Delays Active on Initialise"));
    cbShowDisableEvent = Check("cbShowDisableEvent", QStringLiteral("Hide Disablement for Delays"));
    // The doubled ampersand shows as a single one; alone it would make the next letter a keyboard
    // shortcut and vanish from the caption.
    cbIgnoreGlobalCE = Check("cbIgnoreGlobalCE", QStringLiteral("Ignore Global C&&E"));
    cbDisplayInvert = Check("cbDisplayInvert", QStringLiteral("Display Invert"));
    chbMarineMode = Check("chbMarineMode", QStringLiteral("Marine Mode"));
    lblDialerOptions = Named(new QLabel(QStringLiteral("Dialer fitted: these settings hold the dialer's data")),
                             "lblDialerOptions");
    lblDialerOptions->setWordWrap(true);
    lblDialerOptions->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{cbBypassDlays, cbResoundAlarm, cbResoundOnOtherZone,
                                                      cbDelayActiveOnInit, cbShowDisableEvent, cbIgnoreGlobalCE,
                                                      cbDisplayInvert, chbMarineMode, lblDialerOptions})
        en54->addWidget(w);
    grid->addWidget(grbEN54Options, 0, 2, 2, 1);

    gbZoneIndicators = Group("gbZoneIndicators", QStringLiteral("Zone Indicators"));
    auto* zones = new QGridLayout(gbZoneIndicators);
    rbZone0 = Named(new QRadioButton(QStringLiteral("None")), "rbZone0");
    rbZone16 = Named(new QRadioButton(QStringLiteral("16")), "rbZone16");
    rbZone48 = Named(new QRadioButton(QStringLiteral("48")), "rbZone48");
    rbZone96 = Named(new QRadioButton(QStringLiteral("96")), "rbZone96");
    cmbZoneIndicator = DropList("cmbZoneIndicator");
    // The tags 0 to 3 follow the order None, 16, 48, 96. FormShow passes the same numbers to
    // rbZoneClick, so both places must change together.
    int tag = 0;
    for (QRadioButton* rb : {rbZone0, rbZone16, rbZone48, rbZone96}) {
        zones->addWidget(rb, 0, tag);
        // toggled fires for the button that goes off as well as the one that goes on; acting only
        // on the latter refills the zone list once per choice. The tag is captured by value
        // because the loop goes on counting.
        connect(rb, &QRadioButton::toggled, this, [this, tag](bool on) {
            if (on)
                rbZoneClick(tag);
        });
        ++tag;
    }
    zones->addWidget(new QLabel(QStringLiteral("First Zone:")), 1, 0, 1, 2);
    zones->addWidget(cmbZoneIndicator, 1, 2, 1, 2);
    grid->addWidget(gbZoneIndicators, 2, 2, 2, 1);
    grid->setRowStretch(5, 1);

    // Runs for changes made by code as well as by the user, so whatever fills or selects in this
    // list while loading must block its signals first.
    connect(cmbNodeAddress, &QComboBox::currentIndexChanged, this, [this] { cmbNodeAddressChange(); });
    return page;
}

QWidget* TfrmNode::BuildLCDPage()
{
    auto* page = Named(new QWidget, "tabLCD");
    auto* grid = new QGridLayout(page);
    txtLCDName = Named(new QLineEdit, "txtLCDName");
    txtLCDName->setMaxLength(15);
    KeepStorable(txtLCDName);
    cmbLCDAdd = DropList("cmbLCDAdd");
    cmbLCDLocation = DropList("cmbLCDLocation");
    cmbLCDLocation->setEditable(true);
    cmbLCDLocation->lineEdit()->setMaxLength(40);
    KeepStorable(cmbLCDLocation);
    cmbLCDLocation->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(new QLabel(QStringLiteral("Repeater Name:")), 0, 0);
    grid->addWidget(txtLCDName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Network Address:")), 1, 0);
    grid->addWidget(cmbLCDAdd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Repeater Text:")), 2, 0);
    grid->addWidget(cmbLCDLocation, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    connect(cmbLCDAdd, &QComboBox::currentIndexChanged, this, [this] { cmbNodeAddressChange(); });
    return page;
}

void TfrmNode::SetPageVisible(QWidget* page, bool visible)
{
    // A hidden tab keeps its index, so the lookup works in either state. Hiding the current page
    // makes Qt move to another one, which runs the currentChanged handler.
    pgcPanelSettings->setTabVisible(pgcPanelSettings->indexOf(page), visible);
}

bool TfrmNode::PageVisible(QWidget* page) const
{
    return pgcPanelSettings->isTabVisible(pgcPanelSettings->indexOf(page));
}

// ---- Filling ----------------------------------------------------------------------------------

void TfrmNode::SetNetwork(TNetwork* network, bool isLite)
{
    // Has to run before LoadNode, which reaches the node table through this pointer. The order
    // matters for the controls too: loading a repeater of protocol '0' disables chbOffset, and
    // this method would enable it again if it came later.
    FNetwork = network;
    FLite = isLite;
    SetPageVisible(tabNetwork, !isLite);
    cmbNodeAddress->setEnabled(!isLite);
    radNumLoops->setEnabled(!isLite);
    chbOffset->setEnabled(!isLite);
    ckbGraphics->setEnabled(!isLite);
    if (!isLite)
        chkModem->setEnabled(true);
    imgLite->setVisible(isLite);
}

void TfrmNode::SetAddressList(const QStringList& numbers)
{
    // Both lists get the same free numbers. Clearing them also drops the own number that an
    // earlier load inserted, so the lists must be refilled before each LoadNode or the previous
    // panel's number would still be on offer.
    for (QComboBox* list : {cmbNodeAddress, cmbLCDAdd}) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(numbers);
    }
}

void TfrmNode::SetLocationTexts(const QStringList& texts)
{
    // Refilling an editable list makes Qt put its first entry into the edit box. The panel's own
    // text must therefore be set afterwards, as the loading methods do with setEditText.
    for (QComboBox* list : {cmbLocation, cmbLCDLocation}) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(texts);
    }
}

// ---- Loading ----------------------------------------------------------------------------------

void TfrmNode::LoadNode(int recNo)
{
    TNetNode& nodes = Nodes();
    // An unknown record leaves the form as it was, with FRecNo and the controls still those of the
    // panel loaded before.
    if (!nodes.GotoRecord(recNo))
        return;
    FRecNo = recNo;
    FNodeNumber = nodes.FRecord.NodeNumber;
    // The header label is worded for the kind being loaded, not the one before.
    FProtocolLetter = QString(QChar::fromLatin1(nodes.FRecord.Protocol));
    const bool singlePanel = GetProductMode() == 1;

    BuildVirtualNodeList();
    // The node table has a single current record, and the helpers called here work on the same
    // table. The panel is therefore sought again after them, before its record is read.
    nodes.GotoRecord(recNo);
    FillVirtualPanelChoices();
    nodes.GotoRecord(recNo);
    // Works from a copy, so later moves of the table's current record cannot change r halfway
    // through the load. FormShow and LayoutPanelDataPage read the same copy after the load is
    // over.
    m_loaded = nodes.FRecord;
    const RNodeRec& r = m_loaded;
    cmbPanels->raise();
    edPanels->hide();
    cmbPanels->setCurrentIndex(-1);
    if (HasVirtualEntry(r.NodeNumber)) {
        edPanels->setText(QString::number(ConnectedPanelOf(r.NodeNumber)));
        cmbPanels->setEnabled(false);
        // setChecked does not emit clicked, so ticking the box here does not run
        // cbVirtualNodeMouseUp as a click by the user would.
        cbVirtualNode->setChecked(true);
    }

    // The captions must agree with the index LoadPanelData selects: two loops are entry 1 of the
    // first pair but entry 0 of the second.
    radNumLoops->SetItems(nodes.IsVariantPanel() ? QStringList{QStringLiteral("1 Loop"), QStringLiteral("2 Loops")}
                                                 : QStringList{QStringLiteral("2 Loops"), QStringLiteral("4 Loops")});
    m_dialer = r.DialerFitted != 0;
    // One walk of the loops answers every question the pages ask of the panel's devices.
    m_sounders = ScanSounderDevices();
    nodes.GotoRecord(recNo);
    FStandbyHours = r.StandbyHours;
    FAuxQuiescent = r.QuiescentAuxLoad;
    FAuxAlarm = r.AlarmAuxLoad;
    imgRurir->hide();
    grbCalibrationTime->setVisible(!singlePanel);
    SetPageVisible(tabYorv, singlePanel);
    SetPageVisible(tabYorvRepeaters, singlePanel);
    if (singlePanel)
        LoadYorv(r);

    if (r.Protocol == 'L')
        LoadLCD(r);
    else
        LoadPanelData(r);
    // Every kind gets its own times and hour map back, shown or not.
    LoadTimes(r);

    LoadMatrix();
    nodes.GotoRecord(recNo);

    LoadTones(r);
    // Leaves the table on the loaded panel, whatever record the steps before ended on.
    nodes.GotoRecord(recNo);
}

void TfrmNode::LoadLCD(const RNodeRec& r)
{
    SetPageVisible(tabLCD, true);
    // The repeater page is made current before the others are hidden, so hiding them never takes
    // away the page on display.
    pgcPanelSettings->setCurrentWidget(tabLCD);
    for (QWidget* page : {tabBatt, tabPanelData, tabDayNight, tabMaviroOptions})
        SetPageVisible(page, false);
    FProtocolLetter = QStringLiteral("L");
    txtLCDName->setText(r.Name.str());
    cmbLCDLocation->setEditText(r.PanelText.str());
    // Expects the free numbers from SetAddressList, to which the repeater's own number is added;
    // the header text below then reads the selected entry.
    InsertOwnNumber(cmbLCDAdd, r.NodeNumber);
    lblName->setText(txtLCDName->text() + QStringLiteral(" - ") + cmbLCDAdd->currentText());
}

void TfrmNode::LoadPanelData(const RNodeRec& r)
{
    SetPageVisible(tabLCD, false);
    for (QWidget* page : {tabPanelData, tabDayNight, tabMaviroOptions})
        SetPageVisible(page, true);
    pgcPanelSettings->setCurrentWidget(GetProductMode() == 1 ? tabYorv : tabPanelData);

    InsertOwnNumber(cmbNodeAddress, r.NodeNumber);
    txtPanelName->setText(r.Name.str());
    cmbLocation->setEditText(r.PanelText.str());
    // Builds the header from the selected address and the name, so both must be set by now.
    // FProtocolLetter was set at the start of LoadNode, which makes it read this page's list and
    // not the repeater's.
    ShowNodeAddress();

    const char letter = r.Protocol;
    m_modemWasTicked = r.ModemAttached != 0;
    chkModem->setChecked(r.ModemAttached);
    ckbGraphics->setChecked(r.GraphicsSystem);
    // A panel of protocol '0' never shows the offset as ticked, whatever its record holds.
    chbOffset->setChecked(letter != '0' && r.LoopOffsetEnabled);
    ShowProtocolPages(QString(QChar::fromLatin1(letter)));
    LoadAccessCodes(r);

    // Loop count.
    radNumLoops->setEnabled(r.LoopCount != 0 && !FLite);
    // For this panel kind the index is the count less one: 1 loop gives entry 0, 2 loops entry 1,
    // and a count of 0 gives -1, nothing selected. For the others 2 gives entry 0, 4 gives entry 1
    // and any other count selects nothing.
    if (m_host.ASPanelSelected())
        radNumLoops->SetItemIndex(r.LoopCount - 1);
    else if (r.LoopCount == 2)
        radNumLoops->SetItemIndex(0);
    else if (r.LoopCount == 4)
        radNumLoops->SetItemIndex(1);
    else
        radNumLoops->SetItemIndex(-1);

    // The stored values 0, 1 and 2 are the positions of Common, Zonal and Two Stage. A larger
    // value selects no button, but the watcher below still receives the value as stored.
    radRingMode->SetItemIndex(r.DefaultRingMode <= 2 ? r.DefaultRingMode : -1);
    m_ringMode.Load(r.DefaultRingMode);

    // One stored flag serves two check boxes: with protocol U enabled it is shown as the LED
    // colour, otherwise as the intrinsically safe option.
    if (gProtocolUEnabled)
        cbLedColour->setChecked(r.IntrinsicallySafe);
    else
        chbIntrinsicallySafe->setChecked(r.IntrinsicallySafe);

    FPointCount = r.PointCount;
    FModuleCount = r.IOModuleCount;
    // Pads to at least three digits, so 42 points read "042". The label gives the stored count
    // even when it is above the limit.
    lblNumAdr->setText(QString::asprintf("%.3d / %d", int(r.PointCount), TNetNode::kPointLimit));
    // QProgressBar ignores a value outside its range, so without the clamp a panel over the limit
    // would keep the bar of the panel shown before.
    progsub->setValue(std::clamp(int(r.PointCount), 0, TNetNode::kPointLimit));
    // The total is not stored with the panel but summed over its loops, which are found by record
    // number and not by network address. A panel without loops shows "000". The walk moves the
    // loop table's current record.
    int devices = 0;
    TLoop& loops = *Nodes().FLoops;
    for (bool ok = loops.FindFirstOfNode(FRecNo); ok; ok = loops.FindNextOfNode(FRecNo))
        devices += loops.FRecord.DeviceCount;
    lblDevTotal->setText(QString::asprintf("%.3d", devices));
}

void TfrmNode::LoadAccessCodes(const RNodeRec& r)
{
    const QString code2 = r.AccessCode2.str();
    const QString code3 = r.AccessCode3.str();
    for (int i = 0; i < 4; ++i) {
        // A code shorter than four characters gives null characters for the rest. These are not in
        // the digit list, so they are shown as the default code's digits, just like any other
        // character outside 1 to 4.
        const QChar c2 = i < code2.size() ? code2.at(i) : QChar();
        const QChar c3 = i < code3.size() ? code3.at(i) : QChar();
        const int at2 = kCodeDigits.indexOf(QString(c2));
        const int at3 = kCodeDigits.indexOf(QString(c3));
        // A character the list has no entry for shows the default code's digit.
        Choose(cmbA2Char[i], at2 >= 0 ? at2 : kCodeDigits.indexOf(kDefaultCode2.mid(i, 1)));
        Choose(cmbA3Char[i], at3 >= 0 ? at3 : kCodeDigits.indexOf(kDefaultCode3.mid(i, 1)));
        // The watcher gets the stored character and not the digit shown in its place. With '7'
        // stored, the box shows the default digit for that position while the watcher holds '7'.
        m_code2[i].Load(c2.toLatin1());
        m_code3[i].Load(c3.toLatin1());
    }
}

void TfrmNode::ShowProtocolPages(const QString& letter)
{
    // Puts the pages and captions into a common state first and then lets the letter adjust them,
    // so most of what the previous letter set does not linger. A new case has to state only where
    // it differs from that common state.
    FProtocolLetter = letter;
    SetPageVisible(tabLCD, false);
    for (QWidget* page : {tabPanelData, tabDayNight, tabMaviroOptions})
        SetPageVisible(page, true);
    SetPageVisible(tabBatt, true);
    SetPageVisible(tabYorv, false);
    cmbDefVolume->setEnabled(true);
    chkModem->setVisible(true);
    imgRurir->hide();
    imgXJM->hide();
    grpLoopSounders->setTitle(QStringLiteral("KMV/VQD -BS Loop Sounders"));
    // The sounder group has two homes: 'A' moves it to the sounder page, other panel letters bring
    // it back to the panel data. Qt hides a widget when its parent changes, which is why the cases
    // that need the group call show themselves.
    grpLoopSounders->setParent(tabPanelData);
    auto* panelGrid = static_cast<QGridLayout*>(tabPanelData->layout());
    // Both casts rely on how the pages were built: a grid on the panel data page and a vertical
    // box around bevSounderTones. If either layout changes its class, the cast here must change
    // with it.
    auto* sounderBox = static_cast<QVBoxLayout*>(bevSounderTones->parentWidget()->layout());
    // A new parent alone gives the group no place; this puts it back into the cell
    // BuildPanelDataPage gave it, row 4 of the first column.
    const auto toPanelData = [&] { panelGrid->addWidget(grpLoopSounders, 4, 0); };
    const char c = letter.isEmpty() ? '\0' : char(letter.at(0).toLatin1());
    for (QLabel* l : {imgMavi, imgAp, imgRurir, imgUSA, lblProtocol})
        l->hide();
    switch (c) {
    case 'H':
        toPanelData();
        grpLoopSounders->show();
        grpIntrinsicallySafe->hide();
        SetPageVisible(tabMaviroOptions, true);
        imgMavi->show();
        break;
    case 'A':
        grpLoopSounders->setTitle(QStringLiteral("Dodedaziv Sounder/Beacon"));
        sounderBox->addWidget(grpLoopSounders);
        grpLoopSounders->show();
        grpIntrinsicallySafe->show();
        chbIntrinsicallySafe->setEnabled(true);
        // The sounder page is offered for this protocol only when the scan in LoadNode set the
        // DSBB flag.
        SetPageVisible(tabMaviroOptions, m_sounders.DSBB);
        imgAp->show();
        break;
    case '0':
        toPanelData();
        grpLoopSounders->hide();
        SetPageVisible(tabMaviroOptions, false);
        SetPageVisible(tabDayNight, false);
        cmbDefVolume->setEnabled(false);
        chbIntrinsicallySafe->setEnabled(false);
        lblProtocol->show();
        grpIntrinsicallySafe->hide();
        // Nothing in this method enables the box again; SetNetwork does that before the next panel
        // is loaded.
        chbOffset->setEnabled(false);
        break;
    case 'L':
        SetPageVisible(tabLCD, true);
        for (QWidget* page : {tabPanelData, tabDayNight, tabMaviroOptions, tabBatt})
            SetPageVisible(page, false);
        break;
    case 'U':
        toPanelData();
        imgRurir->show();
        grpIntrinsicallySafe->hide();
        grpLoopSounders->hide();
        SetPageVisible(tabMaviroOptions, true);
        break;
    default:
        toPanelData();
        break;
    }
    // Comes after the switch so that it overrides the pages chosen by the letter: in this product
    // mode the Yorv page stands in for the panel data, repeater, network and sounder pages.
    if (GetProductMode() == 1) {
        SetPageVisible(tabYorv, true);
        for (QWidget* page : {tabPanelData, tabLCD, tabNetwork, tabMaviroOptions})
            SetPageVisible(page, false);
    }
}

// ---- Showing ----------------------------------------------------------------------------------

void TfrmNode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a window restored from its minimised state, must not run
    // FormShow again. It would set the controls back to the loaded values and save the ten-second
    // hint pause as if it were the original one.
    if (!event->spontaneous())
        FormShow();
}

// OK, Cancel, the Escape key and the window's close button all end here, so this is the one place
// where FormClose has to be called.
void TfrmNode::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmNode::FormShow()
{
    // Hints stay up for ten seconds while the form is shown; its close puts the pause back.
    FSavedHintHidePause = HintHidePause();
    SetHintHidePause(kHintHidePause);
    // The test stands after the hint pause is changed, so FormClose has a saved value to put back
    // even when no panel was loaded.
    if (!FNetwork || FRecNo < 0)
        return;
    const RNodeRec& r = m_loaded;
    // An exact comparison: it holds only for the very double that 0.1 is written as. A marker that
    // had passed through single precision would not match.
    const bool asPanel = r.VariantMarker == 0.1;
    const bool singlePanel = GetProductMode() == 1;
    cmbLocation->setCompleter(m_host.LocationAutoComplete() ? m_locationCompleter : nullptr);

    lblSounderInstructions->show();
    lblRurevuTones->hide();
    lblDSBB->hide();
    Label23->setText(QStringLiteral("Connected to Panel"));
    grpClass->show();
    grpClass->setTitle(QStringLiteral("Open Ended Network Configuration"));
    grbArgPollingLED->hide();
    cbMasterNode->setVisible(!gProtocolUEnabled);

    cbDisplayInvert->setVisible(asPanel);
    chbMarineMode->setVisible(asPanel);
    cbDisplayInvert->setEnabled(asPanel);
    dxfLabel2->setText(asPanel ? QStringLiteral("Arvel AS") : QStringLiteral("Arvel"));
    rbZone48->setEnabled(!asPanel);
    rbZone96->setEnabled(!asPanel);

    ShowVirtualGroup(r);

    if (singlePanel)
        grpClass->hide();
    // Tells a repeater by its visible page, so it relies on LoadNode having set the pages already.
    if (PageVisible(tabLCD))
        grpClass->hide();
    SetPageVisible(tabBatt, false);

    LayoutPanelDataPage();
    cbMasterNode->setChecked(r.MasterNode());
    // NumericAccessCode2 is used here as the number of zone indicators. Only 16, 48 and 96 have a
    // button; any other value counts as None.
    QRadioButton* zoneChoice = r.NumericAccessCode2 == 16   ? rbZone16
                               : r.NumericAccessCode2 == 48 ? rbZone48
                               : r.NumericAccessCode2 == 96 ? rbZone96
                                                            : rbZone0;
    zoneChoice->setChecked(true);
    // setChecked emits nothing when the button is already checked, so the list is refilled by a
    // direct call as well. This must precede the choice of the first zone, because the refill
    // resets the selection.
    rbZoneClick(zoneChoice == rbZone0 ? 0 : zoneChoice == rbZone16 ? 1 : zoneChoice == rbZone48 ? 2 : 3);
    // The record holds the first zone less one: a stored 32 looks for "33", the third entry. A
    // value that does not fall on a multiple of 16 finds no entry and selects nothing.
    Choose(cmbZoneIndicator, zoneChoice == rbZone0
                                 ? -1
                                 : cmbZoneIndicator->findText(QString::number(int(r.NumericAccessCode3) + 1)));

    cbBypassDlays->setChecked(r.BypassDelays());
    cbResoundAlarm->setChecked(r.ResoundSameZone());
    cbDisplayInvert->setChecked(r.DisplayInvert());
    cbDelayActiveOnInit->setChecked(r.DelaysActiveOnInit());
    cbShowDisableEvent->setChecked(r.HideDisablementForDelays());
    cbResoundOnOtherZone->setChecked(r.ResoundOtherZone());
    cbIgnoreGlobalCE->setChecked(r.IgnoreGlobalCE());
    if (m_host.ASPanelSelected())
        chbMarineMode->setChecked(r.MarineMode());
    grbEN54Options->show();
    // Comes after the options were enabled for the panel kind, because with a dialer fitted it has
    // to disable them again.
    ShowDialerOptions(m_dialer);

    imgXJM->hide();
    chbIntrinsicallySafe->setText(QStringLiteral("Intrinsically Safe Devices"));
    grpIntrinsicallySafe->setTitle(QStringLiteral("Intrinsically Safe"));
    radRingMode->setEnabled(true);
    if (gProtocolUEnabled) {
        grbArgPollingLED->show();
    } else if (r.Protocol == 'A') {
        lblRurevuTones->show();
        lblDSBB->show();
        lblSounderInstructions->hide();
    }
    RefreshSounderPage();
}

void TfrmNode::ShowDialerOptions(bool dialer)
{
    // With a dialer fitted these bytes hold the dialer's flags, rings and site number: the options
    // stored there are shown, not changed.
    for (QCheckBox* c : {cbBypassDlays, cbResoundAlarm, cbDelayActiveOnInit, cbShowDisableEvent, cbResoundOnOtherZone,
                         cbIgnoreGlobalCE, chbMarineMode, cbVirtualNode})
        if (dialer)
            c->setEnabled(false);
        else if (c != cbVirtualNode)
            c->setEnabled(true);
    // Display Invert and the panel list are only ever disabled here, and so is the virtual node
    // box above. Without a dialer they keep the state set earlier, so Display Invert stays
    // disabled for a panel without the variant marker.
    if (dialer) {
        cbDisplayInvert->setEnabled(false);
        cmbPanels->setEnabled(false);
    }
    lblDialerOptions->setVisible(dialer);
}

void TfrmNode::FormClose()
{
    SetHintHidePause(FSavedHintHidePause);
    // Stops the timers, which would otherwise go on ticking behind a closed form.
    for (TBlinkLabel* l : {mSounderTones, mRA95Warning})
        l->SetBlinking(false);
}

void TfrmNode::LayoutPanelDataPage()
{
    const char letter = m_loaded.Protocol;
    const bool asPanel = m_loaded.VariantMarker == 0.1;
    // Tested before the variant marker, so a 'U' panel takes this branch whether or not it carries
    // the marker.
    if (letter == 'U') {
        gbZoneIndicators->show();
        grbEN54Options->hide();
        chbMarineMode->hide();
        gbVN->hide();
    } else if (!asPanel) {
        gbZoneIndicators->setVisible(!FLite);
        gbVN->setVisible(!gProtocolUEnabled);
        grbSubAddr->show();
    } else {
        gbZoneIndicators->setVisible(!FLite);
        grbEN54Options->show();
        grbSubAddr->show();
        gbVN->hide();
    }
}

void TfrmNode::rbZoneClick(int tag)
{
    cmbZoneIndicator->setEnabled(tag != 0);
    const QSignalBlocker block(cmbZoneIndicator);
    cmbZoneIndicator->clear();
    // Offers the 32 first zones 1, 17, 33 and so on up to 497, each the start of a block of 16.
    // The list is the same for each tag, and a new choice of indicator count returns to zone 1.
    for (int i = 0; i < 32; ++i)
        cmbZoneIndicator->addItem(QString::number(16 * i + 1));
    cmbZoneIndicator->setCurrentIndex(0);
}

void TfrmNode::cmbNodeAddressChange()
{
    m_host.ClearPendingBaseSounders();
    ShowNodeAddress();
}

void TfrmNode::ShowNodeAddress()
{
    // The protocol letter decides which of the two address lists is read, since both pages share
    // this method and only one is in use for a panel.
    if (FProtocolLetter == QStringLiteral("L"))
        lblName->setText(txtLCDName->text() + QStringLiteral(" - ") + cmbLCDAdd->currentText());
    else {
        bool ok = false;
        const int n = cmbNodeAddress->currentText().toInt(&ok);
        // Number 7 with the name "Foyer" reads "07 - Foyer". Text that is not a number is shown as
        // it stands.
        const QString address = ok ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : cmbNodeAddress->currentText();
        lblName->setText(address + QStringLiteral(" - ") + txtPanelName->text());
    }
    bool ok = false;
    const int n = (FProtocolLetter == QStringLiteral("L") ? cmbLCDAdd : cmbNodeAddress)->currentText().toInt(&ok);
    // A number that already has a virtual entry shows its connected panel as fixed text in place
    // of the list of choices. Any other number leaves these controls as they are.
    if (ok && HasVirtualEntry(n)) {
        cbVirtualNode->setChecked(true);
        edPanels->setText(QString::number(ConnectedPanelOf(n)));
        edPanels->show();
        cmbPanels->hide();
    }
}

int TfrmNode::SelectedAddress(QComboBox* list, bool& ok) const
{
    int32_t value = 0;
    // An empty or non-numeric entry is reported through ok, so callers must test it before they
    // use the number returned.
    ok = TryStrToInt32(list->currentText(), value);
    return value;
}

void TfrmNode::mousePressEvent(QMouseEvent* event)
{
    // The form moves when dragged anywhere on its client area.
    m_drag.Press(this, event);
    QDialog::mousePressEvent(event);
}

void TfrmNode::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.Move(this, event);
    QDialog::mouseMoveEvent(event);
}

void TfrmNode::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.Release();
    QDialog::mouseReleaseEvent(event);
}

TfrmNode* frmNode = nullptr;

bool PreparePanelEditor(TfrmNode& form, TNetwork& net, int recNo, bool isLite)
{
    TNetNode* nodes = net.FNodes.get();
    // Checked before the form is touched, so a false result leaves it unchanged.
    if (!nodes || !nodes->GotoRecord(recNo))
        return false;
    // The order of these calls counts: the texts and free numbers are filled in before LoadNode
    // adds the panel's own, and the network is set before LoadNode needs its tables. The form
    // keeps a pointer to the network, which must outlive its use there.
    form.SetLocationTexts(net.FLocationTexts);
    form.SetAddressList(FreePanelNumbers(net, recNo));
    form.SetNetwork(&net, isLite);
    form.LoadNode(recNo);
    if (GetProductMode() == 1)
        form.LoadRepeaters();
    // The loading steps share the table's current record, so the panel is sought once more before
    // its number is read below.
    nodes->GotoRecord(recNo);
    form.FillClassBLists(net, nodes->FRecord.NodeNumber, -1);
    return true;
}
