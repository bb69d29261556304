// The point settings editor's controls and where they sit. Groups that the VCL form stacked on top
// of each other (only one of them is ever shown) share a place in a layout here, so that a hidden
// group leaves no hole; the two radio groups that caption panels covered for good are kept in a
// holder that is never shown.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/ZpEdit.h"
#include "editors/ZpNumberText.h"
#include "platform/RadioGroup.h"
#include "ui/ZpNavigatorView.h"
#include "ui/ZpStoredText.h"

namespace {

// Sets the object name and hands the same pointer back with its own type, so a control can be
// created, named and stored in its member in one expression. The name is read as Latin-1, which
// suits the plain identifiers passed here.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The name is optional. Fixed captions such as "Min" or "mA" are made without one and their
// pointer is dropped after they enter a layout; the parent widget still owns and deletes them.
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// A wrapped label needs more height the narrower it gets, so where a note is placed matters as
// much as its text. A null name is passed on to label(), which then leaves the object name unset.
QLabel* note(const QString& text, QWidget* parent, const char* name)
{
    QLabel* l = label(text, parent, name);
    l->setWordWrap(true);
    return l;
}

QCheckBox* check(const char* name, const QString& text, QWidget* parent)
{
    return named(new QCheckBox(text, parent), name);
}

// Without items the list starts empty and has to be filled later. The box is sized to its longest
// entry, which suits short lists; callers with long or unpredictable texts replace this size
// policy afterwards so that one entry cannot widen the whole page.
QComboBox* combo(const char* name, QWidget* parent, const QStringList& items = {})
{
    auto* c = named(new QComboBox(parent), name);
    c->addItems(items);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

// Makes the box without a layout. The caller has to install one, through column() or by
// constructing a layout on the box, before children are arranged in it. An empty hint leaves the
// tooltip unset.
QGroupBox* group(const char* name, const QString& caption, QWidget* parent, const QString& hint = {})
{
    auto* g = named(new QGroupBox(caption, parent), name);
    if (!hint.isEmpty())
        g->setToolTip(hint);
    return g;
}

// A caption panel: a raised frame showing one line of text.
QLabel* captionPanel(const char* name, const QString& text, QWidget* parent)
{
    QLabel* l = label(text, parent, name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(28);
    return l;
}

// The width is in pixels and fixed, so the layout around the field cannot stretch it; spare room
// goes to the neighbours or to a stretch item instead.
QLineEdit* edit(const char* name, QWidget* parent, int width)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setFixedWidth(width);
    return e;
}

// Constructing the layout with a parent installs it as that widget's layout. Qt allows one layout
// per widget, so call this once for a given page or group and keep the result if more rows are to
// follow. The margin applies to all four sides: 4 pixels for pages, mostly 2 inside groups and 0
// for panels that should add no inset of their own.
QVBoxLayout* column(QWidget* parent, int margin = 4)
{
    auto* l = new QVBoxLayout(parent);
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(3);
    return l;
}

}  // namespace

// Builds the parts that stay in view whichever tab is open, from top to bottom: heading,
// description bar, tabs, location text, warning, invert option and buttons. It then calls the page
// builders. This is construction only: no signal is connected, no point's values are loaded, and
// many groups merely start hidden. It must run once, since it installs the dialog's main layout
// and adds the tabs.
void TfrmEdit::BuildFrame()
{
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Configure Settings"));
    resize(kClientWidth, kClientHeight);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 6);
    main->setSpacing(4);

    // White header strip: the point's picture and the one heading that applies.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    // A plain child widget does not paint its palette's Window colour unless it fills its own
    // background. Without this call the white set below would have no visible effect; the grey bar
    // further down needs the same.
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 6, 8, 6);
    auto* corner = label(QString(), header, "imgCorner");
    corner->setPixmap(TNavigatorView::Picture(44).pixmap(32, 32));
    headerRow->addWidget(corner);
    QFont headingFont = font();
    headingFont.setBold(true);
    // The heading is scaled from the dialog's own font rather than given a fixed size, so it
    // follows the user's font: a 10 point font gives a 13 point heading.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    lblmsg = label(QStringLiteral("Configure Settings"), header, "lblmsg");
    lblmsginput = label(QStringLiteral("Configure Input Settings"), header, "lblmsginput");
    lblmsgoutput = label(QStringLiteral("Configure Output Settings"), header, "lblmsgoutput");
    // The three headings share one row with equal stretch. A hidden widget takes no room in a
    // layout, so whichever one is shown gets the full width beside the picture. Code that switches
    // headings has to hide the old one, or two of them split the row.
    for (QLabel* heading : {lblmsg, lblmsginput, lblmsgoutput}) {
        heading->setFont(headingFont);
        headerRow->addWidget(heading, 1);
    }
    lblmsginput->hide();
    lblmsgoutput->hide();
    main->addWidget(header);

    // Grey bar: what is being edited, and the Change Address button for loop points.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlDescription"));
    bar->setAutoFillBackground(true);
    QPalette grey = bar->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    grey.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(grey);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 3, 8, 3);
    lblDescription = label(QString(), bar, "lblDescription");
    // This bold font is used again for the EN54 warning below, so a change here alters both texts.
    QFont bold = font();
    bold.setBold(true);
    lblDescription->setFont(bold);
    lblDescription->setWordWrap(true);
    barRow->addWidget(lblDescription, 1);
    cmdChange = named(new QPushButton(QStringLiteral("Change Address"), bar), "cmdChange");
    cmdChange->setToolTip(QStringLiteral("Change Address"));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would then take over the Enter key. Turning it off here and on Cancel leaves OK as the
    // default button.
    cmdChange->setAutoDefault(false);
    barRow->addWidget(cmdChange);
    main->addWidget(bar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 6, 0);
    main->addLayout(body, 1);
    pgcEdit = named(new QTabWidget(this), "pgcEdit");
    body->addWidget(pgcEdit, 1);
    // Each entry holds the address of a page member, so the loop below can create the page, store
    // it in that member and add its tab in one pass.
    struct TPageDef {
        QWidget** page;
        const char* name;
        const char* caption;
    };
    // The order of the entries is the order of the tabs, and therefore their index: tabInput is 0,
    // tabCommon 2 and tabThresholds 6. Moving an entry renumbers the tabs after it. PageCount has
    // to match the number of entries; if it were larger, the extra ones would hold null addresses
    // that the loop writes through.
    const TPageDef pages[PageCount] = {
        {&tabInput, "tabInput", "Input Properties"},        {&tabOutput, "tabOutput", "Output Properties"},
        {&tabCommon, "tabCommon", "Common"},                {&tabNAC, "tabNAC", "NAC Properties"},
        {&tabYorvOutput, "tabYorvOutput", "Device Properties"}, {&tabSensor, "tabSensor", "Sensor Properties"},
        {&tabThresholds, "tabThresholds", "Threshold"},
    };
    for (const TPageDef& p : pages) {
        *p.page = named(new QWidget(pgcEdit), p.name);
        pgcEdit->addTab(*p.page, QLatin1String(p.caption));
    }

    // The group is a child of the dialog and sits below the tab widget, not on a page. One
    // location text and one zone field thus serve all the tabs and stay in view when the user
    // changes page.
    grbLocationText = group("grbLocationText", QString(), this, QStringLiteral("Location Text Message"));
    auto* locationRow = new QHBoxLayout(grbLocationText);
    locationRow->setContentsMargins(6, 4, 6, 4);
    auto* locationColumn = new QVBoxLayout;
    locationColumn->addWidget(label(QStringLiteral("Location Text"), grbLocationText));
    cmbLocation = combo("cmbLocation", grbLocationText);
    cmbLocation->setEditable(true);
    // Location texts can be long, so the box asks for the width of about 20 characters instead of
    // its longest entry. Typing is not limited by that width; the limit of 40 characters is set on
    // the line edit below.
    cmbLocation->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbLocation->setMinimumContentsLength(20);
    // Pressing Enter in an editable combo box normally adds the typed text to its list. NoInsert
    // keeps the text in the edit field and leaves the offered entries as they were.
    cmbLocation->setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists only once the box has been made editable, so setEditable(true) has to
    // come before this call; otherwise lineEdit() returns null.
    cmbLocation->lineEdit()->setMaxLength(40);
    KeepStorable(cmbLocation);
    locationColumn->addWidget(cmbLocation);
    locationRow->addLayout(locationColumn, 1);
    // Caption and field live in a plain widget of their own, so hiding grbZone removes both
    // together and the location column takes over the freed width.
    grbZone = named(new QWidget(grbLocationText), "grbZone");
    auto* zoneColumn = new QVBoxLayout(grbZone);
    zoneColumn->setContentsMargins(0, 0, 0, 0);
    zoneColumn->addWidget(label(QStringLiteral("Zone"), grbZone));
    speZone = edit("speZone", grbZone, 60);
    zoneColumn->addWidget(speZone);
    locationRow->addWidget(grbZone);
    body->addWidget(grbLocationText);

    lblEn54Glob = label(QStringLiteral("Warning : This device configuration does Not meet EN54 requirements."), this,
                        "lblEn54Glob");
    lblEn54Glob->setWordWrap(true);
    lblEn54Glob->setFont(bold);
    // palette() gives a read-only reference, so the palette is copied, changed and set again. Only
    // the text colour differs; the other roles keep their inherited values.
    QPalette red = lblEn54Glob->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblEn54Glob->setPalette(red);
    lblEn54Glob->hide();
    body->addWidget(lblEn54Glob);

    grbInvertInput = group("grbInvertInput", QStringLiteral("Invert Input"), this);
    cbInvertInput = check("cbInvertInput", QStringLiteral("In Use"), grbInvertInput);
    column(grbInvertInput)->addWidget(cbInvertInput);
    // Hidden until it applies. As part of the body layout it takes no height in that state, and
    // the buttons move up to close the gap.
    grbInvertInput->hide();
    body->addWidget(grbInvertInput);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdOK->setToolTip(QStringLiteral("Confirm changes"));
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdCancel->setToolTip(QStringLiteral("Discard changes"));
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    body->addLayout(buttons);

    // The pages come last because each builder fills a tab widget created above. Among themselves
    // one order matters: BuildThresholdPage puts a panel into bevSensitivity, which
    // BuildSensorPage creates, so the sensor page has to be built first.
    BuildInputPage();
    BuildOutputPage();
    BuildCommonPage();
    BuildNacPage();
    BuildDevicePropertiesPage();
    BuildSensorPage();
    BuildThresholdPage();
}

// Lays out the input settings from top to bottom: caption row, action choice, a two-by-two grid of
// smaller groups, the extra options and the mA thresholds. The stretch at the end collects spare
// height, so hiding a group lets the rest move up instead of spreading out.
void TfrmEdit::BuildInputPage()
{
    QWidget* page = tabInput;
    auto* layout = column(page);

    // The caption panel across the top; narrowed, it uncovers the group beside it.
    auto* top = new QHBoxLayout;
    pnlhideExt = captionPanel("pnlhideExt", QStringLiteral("Device Input Properties"), page);
    pnlhideExt->setFixedWidth(370);
    top->addWidget(pnlhideExt);
    // This group and grbIncludeZonal stand side by side in the row with equal stretch, and the
    // second one starts hidden. With one of them shown, it takes all the width left over by the
    // caption panel; with both shown, they share it.
    grbLedFlashDev = group("grbLedFlashDev", QStringLiteral("Polling Led"), page);
    chbCPLedFlash = check("chbCPLedFlash", QStringLiteral("Flash"), grbLedFlashDev);
    column(grbLedFlashDev, 2)->addWidget(chbCPLedFlash);
    top->addWidget(grbLedFlashDev, 1);
    grbIncludeZonal = group("grbIncludeZonal", QStringLiteral("Include in Zone Disablement"), page);
    auto* zonal = column(grbIncludeZonal, 2);
    lblIncludeZonal = note(QStringLiteral("All outputs and selected inputs when this zone is disabled"), grbIncludeZonal,
                           "lblIncludeZonal");
    zonal->addWidget(lblIncludeZonal);
    chbIncludeZonal = check("chbIncludeZonal", QStringLiteral("Include"), grbIncludeZonal);
    zonal->addWidget(chbIncludeZonal);
    grbIncludeZonal->hide();
    top->addWidget(grbIncludeZonal, 1);
    // Remembers the row that grbIncludeZonal was put into, so that code outside this method can
    // get at that layout without searching the page for it.
    m_zonalHome = top;
    // With a factor of zero this item gets no extra width while a stretched group is visible. When
    // both groups are hidden it takes up the rest of the row, which keeps the fixed-width caption
    // at the left instead of letting it float in the middle.
    top->addStretch(0);
    layout->addLayout(top);

    // The Input Type choice sits under the caption panel for good: kept, never seen.
    auto* covered = new QWidget(page);
    covered->setObjectName(QStringLiteral("pnlCoveredInputType"));
    covered->hide();
    radIType = named(new TRadioGroup(QStringLiteral("Input Type"),
                                     {QStringLiteral("Standard Fire Detection Device"), QStringLiteral("AAF Detection Device")},
                                     2, covered),
                     "radIType");

    // Choices are told apart by position, so the order of this list matters: "Fire" comes first,
    // "Transparent" tenth and "Test Mode" twelfth. A new action inserted in the middle would shift
    // the ones after it. The shorter list in radInputAct has its own order, and a position from
    // one must not be used in the other.
    radAction = named(new TRadioGroup(QStringLiteral("Input Action"),
                                      {QStringLiteral("Fire"), QStringLiteral("Fault"), QStringLiteral("Pre Alarm"),
                                       QStringLiteral("Technical Alarm"), QStringLiteral("Evacuate"), QStringLiteral("Alert"),
                                       QStringLiteral("Security"), QStringLiteral("Ack. Alarm"), QStringLiteral("Reset"),
                                       QStringLiteral("Transparent"), QStringLiteral("Disablement"),
                                       QStringLiteral("Test Mode")},
                                      3, page),
                      "radAction");
    radAction->setToolTip(QStringLiteral("Action taken when input activated"));
    layout->addWidget(radAction);

    auto* grid = new QGridLayout;
    radLatch = named(new TRadioGroup(QStringLiteral("Input Latch"),
                                     {QStringLiteral("Latching"), QStringLiteral("Non - Latching")}, 2, page),
                     "radLatch");
    radLatch->setToolTip(QStringLiteral("Input Latch"));
    // Starts on "Latching", the first entry. Note that cmbUSALatch further down lists the same two
    // choices the other way round, with "Non Latching" first, so an index cannot be copied from
    // one to the other.
    radLatch->SetItemIndex(0);
    grid->addWidget(radLatch, 0, 0);
    // The tooltip sits on the group rather than on the check box, and Qt passes a tooltip request
    // up to the parent when a child has none, so it also appears over the check box.
    bevOutDelay = group("bevOutDelay", QStringLiteral("Output Delay"), page,
                        QStringLiteral("Output Delay Bypass will bypass any output delays on devices set to respond to "
                                       "this input"));
    chbBypassOutDelay = check("chbBypassOutDelay", QStringLiteral("Bypass"), bevOutDelay);
    column(bevOutDelay, 2)->addWidget(chbBypassOutDelay);
    grid->addWidget(bevOutDelay, 0, 1);
    bevActionMsg = group("bevActionMsg", QStringLiteral("Action Message"), page,
                         QStringLiteral("Message displayed when action happens"));
    auto* messageRow = new QHBoxLayout(bevActionMsg);
    messageRow->setContentsMargins(4, 2, 4, 2);
    cmbActionMsg = combo("cmbActionMsg", bevActionMsg);
    cmbActionMsg->setMaxVisibleItems(12);
    // The messages are of unknown length and the list is empty at this point. Asking for about 10
    // characters keeps a long message from pushing the grid's second column aside; the stretch in
    // the row still lets the box grow when there is room.
    cmbActionMsg->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbActionMsg->setMinimumContentsLength(10);
    messageRow->addWidget(cmbActionMsg, 1);
    cmdActMsgs = named(new QToolButton(bevActionMsg), "cmdActMsgs");
    cmdActMsgs->setText(QStringLiteral("..."));
    cmdActMsgs->setToolTip(QStringLiteral("Edit Action Messages"));
    messageRow->addWidget(cmdActMsgs);
    grid->addWidget(bevActionMsg, 1, 0);
    bevInputDelay = group("bevInputDelay", QStringLiteral("Input Delay"), page,
                          QStringLiteral("Delay before input starts"));
    auto* delayRow = new QHBoxLayout(bevInputDelay);
    delayRow->setContentsMargins(4, 2, 4, 2);
    cmbInputDelay = combo("cmbInputDelay", bevInputDelay);
    cmbInputDelay->setMaxVisibleItems(13);
    // The list starts without entries, and a box sized to its contents would be very narrow then.
    // The minimum of 60 pixels keeps it usable until it is filled and when it holds only short
    // numbers.
    cmbInputDelay->setMinimumWidth(60);
    delayRow->addWidget(cmbInputDelay);
    lblInputSeconds = label(QStringLiteral("Seconds"), bevInputDelay, "lblInputSeconds");
    delayRow->addWidget(lblInputSeconds);
    delayRow->addStretch(1);
    grid->addWidget(bevInputDelay, 1, 1);
    layout->addLayout(grid);

    radFRCME = group("radFRCME", QStringLiteral("Extra Options"), page);
    auto* extra = new QHBoxLayout(radFRCME);
    extra->setContentsMargins(4, 2, 4, 2);
    cmbfrcme = combo("cmbfrcme", radFRCME);
    extra->addWidget(cmbfrcme, 1);
    // This caption is kept in no member; its object name is the way to find it again, for instance
    // with findChild.
    extra->addWidget(label(QStringLiteral("Device Setting"), radFRCME, "pnlDeviceSetting"));
    cmbUSALatch = combo("cmbUSALatch", radFRCME, {QStringLiteral("Non Latching"), QStringLiteral("Latching")});
    extra->addWidget(cmbUSALatch);
    layout->addWidget(radFRCME);

    grbClim = group("grbClim", QStringLiteral("Input"), page);
    auto* thresholds = new QGridLayout(grbClim);
    thresholds->setContentsMargins(4, 2, 4, 2);
    // The three arrays run in parallel: entry k gives the object name, the caption and the member
    // that receives the field. An entry added to one of them needs a partner in the others and a
    // higher loop bound.
    const char* thresholdNames[] = {"edThresh1", "edThresh2", "edThresh3", "edThresh4"};
    const QString thresholdCaptions[] = {QStringLiteral("Threshold 1 (Highest)"), QStringLiteral("Threshold 2"),
                                         QStringLiteral("Threshold 3"), QStringLiteral("Threshold 4 (Lowest)")};
    QLineEdit** thresholdEdits[] = {&edThresh1, &edThresh2, &edThresh3, &edThresh4};
    // Fills the grid column by column. k % 2 is the row, and k / 2 picks the left or right half,
    // three cells wide for caption, field and unit. Threshold 2 (k = 1) lands in row 1, cells 0 to
    // 2; threshold 3 (k = 2) in row 0, cells 3 to 5; threshold 4 in row 1, cells 3 to 5.
    for (int k = 0; k < 4; ++k) {
        thresholds->addWidget(label(thresholdCaptions[k], grbClim), k % 2, (k / 2) * 3);
        *thresholdEdits[k] = edit(thresholdNames[k], grbClim, 50);
        thresholds->addWidget(*thresholdEdits[k], k % 2, (k / 2) * 3 + 1);
        thresholds->addWidget(label(QStringLiteral("mA"), grbClim), k % 2, (k / 2) * 3 + 2);
    }
    grbClim->hide();
    layout->addWidget(grbClim);
    layout->addStretch(1);
}

// Two columns carry the smaller groups, with the options on the left and delays, silencing and
// volume on the right. Below them come the groups and notes that need the full width. Many of
// these belong to particular kinds of output and start hidden, and the stretch items at the ends
// keep the visible ones packed at the top.
void TfrmEdit::BuildOutputPage()
{
    QWidget* page = tabOutput;
    auto* layout = column(page);
    pnlhideExt2 = captionPanel("pnlhideExt2", QStringLiteral("Device Output Properties"), page);
    layout->addWidget(pnlhideExt2);
    // The Output Type choice sits under its caption panel for good: kept, never seen.
    auto* covered = new QWidget(page);
    covered->setObjectName(QStringLiteral("pnlCoveredOutputType"));
    covered->hide();
    radouttype = named(new TRadioGroup(QStringLiteral("Output Type"), {QStringLiteral("Normal"), QStringLiteral("AAF")},
                                       2, covered),
                       "radouttype");

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    bevOptions = group("bevOptions", QStringLiteral("Options"), page, QStringLiteral("Output Options"));
    auto* options = column(bevOptions, 2);
    chbEvacuatable = check("chbEvacuatable", QStringLiteral("Evacuate Output"), bevOptions);
    chbEvacuatable->setToolTip(QStringLiteral("Output responds to Evacuate requests"));
    chbDefRing = check("chbDefRing", QStringLiteral("Def. Ring Mode (Fire)"), bevOptions);
    chbPreAlarmOutput = check("chbPreAlarmOutput", QStringLiteral("Pre Alarm Output"), bevOptions);
    chbFaultOutput = check("chbFaultOutput", QStringLiteral("Fault Output"), bevOptions);
    chbAlertOutput = check("chbAlertOutput", QStringLiteral("Alert Output"), bevOptions);
    chbAlertOutput->setToolTip(QStringLiteral("Output responds to Evacuate requests"));
    chbTechAlarmOutput = check("chbTechAlarmOutput", QStringLiteral("Tech. Alarm Output"), bevOptions);
    chbSecurity = check("chbSecurity", QStringLiteral("Security Output"), bevOptions);
    // The order of this list is the order of the boxes on screen; the order in which they were
    // created above has no influence on it. A box left out of it would have no place in the
    // layout.
    for (QCheckBox* c : {chbEvacuatable, chbDefRing, chbPreAlarmOutput, chbFaultOutput, chbAlertOutput,
                         chbTechAlarmOutput, chbSecurity})
        options->addWidget(c);
    // Added after the check boxes, so when it is shown it appears as the last line of the group
    // and moves none of them.
    lblclasssounder = label(QStringLiteral("(Classified as Sounder)"), bevOptions, "lblclasssounder");
    lblclasssounder->hide();
    options->addWidget(lblclasssounder);
    left->addWidget(bevOptions);

    // The extinguishant group takes the options' place whenever they are hidden.
    grpext = group("grpext", QStringLiteral("Extinguishant"), page);
    auto* ext = column(grpext, 2);
    chkEX1stCo = check("chkEX1stCo", QStringLiteral("First Stage Contact"), grpext);
    chkEX2ndCo = check("chkEX2ndCo", QStringLiteral("Second Stage Contact"), grpext);
    chkEX1stAl = check("chkEX1stAl", QStringLiteral("First Stage Alarm"), grpext);
    chkEX2ndAl = check("chkEX2ndAl", QStringLiteral("Second Stage Alarm"), grpext);
    chkEXOut = check("chkEXOut", QStringLiteral("Extinguishant Output"), grpext);
    for (QCheckBox* c : {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut})
        ext->addWidget(c);
    auto* extTimes = new QGridLayout;
    // The captions are kept by position: 0 and 1 are "Delay" and its "Sec", 2 and 3 are "Duration"
    // and its "Sec". Because they are stored, each row's captions can be hidden together with its
    // field. The grid cells below rely on the same order.
    lblExtLabels = {label(QStringLiteral("Delay"), grpext), label(QStringLiteral("Sec"), grpext),
                    label(QStringLiteral("Duration"), grpext), label(QStringLiteral("Sec"), grpext)};
    cmbExtD = combo("cmbExtD", grpext, NumberList(0, 60, 5));
    cmbExtD2 = edit("cmbExtD2", grpext, 50);
    extTimes->addWidget(lblExtLabels[0], 0, 0);
    extTimes->addWidget(cmbExtD, 0, 1);
    extTimes->addWidget(lblExtLabels[1], 0, 2);
    extTimes->addWidget(lblExtLabels[2], 1, 0);
    extTimes->addWidget(cmbExtD2, 1, 1);
    extTimes->addWidget(lblExtLabels[3], 1, 2);
    ext->addLayout(extTimes);
    // bevOptions and grpext sit one after the other in the left column. Each leaves no gap while
    // hidden, so switching between them looks like a swap in place; both would be stacked if both
    // were shown.
    grpext->hide();
    left->addWidget(grpext);
    left->addStretch(1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    bevDelay = group("bevDelay", QStringLiteral("Delay"), page, QStringLiteral("Delay before output is operated"));
    auto* delays = new QGridLayout(bevDelay);
    delays->setContentsMargins(4, 2, 4, 2);
    cmbStageOne = combo("cmbStageOne", bevDelay);
    delays->addWidget(label(QStringLiteral("First Delay"), bevDelay), 0, 0);
    delays->addWidget(cmbStageOne, 0, 1);
    delays->addWidget(label(QStringLiteral("Min"), bevDelay), 0, 2);
    // The second delay has a panel of its own, so its captions and list can be hidden in one call
    // while the first delay stays. It spans the three grid columns of the row above, as its parts
    // are arranged by an inner row layout.
    pnlstage2 = named(new QWidget(bevDelay), "pnlstage2");
    auto* stage2 = new QHBoxLayout(pnlstage2);
    stage2->setContentsMargins(0, 0, 0, 0);
    cmbStageTwo = combo("cmbStageTwo", pnlstage2);
    stage2->addWidget(label(QStringLiteral("Second Delay"), pnlstage2));
    stage2->addWidget(cmbStageTwo);
    stage2->addWidget(label(QStringLiteral("Min"), pnlstage2));
    delays->addWidget(pnlstage2, 1, 0, 1, 3);
    right->addWidget(bevDelay);
    bevAckAlarm = group("bevAckAlarm", QStringLiteral("Acknowledge Alarm"), page, QStringLiteral("Silence Alarm"));
    chbSilencable = check("chbSilencable", QStringLiteral("Silenceable"), bevAckAlarm);
    column(bevAckAlarm, 2)->addWidget(chbSilencable);
    right->addWidget(bevAckAlarm);
    bevSounder = group("bevSounder", QStringLiteral("Sounder Volume"), page, QStringLiteral("Volume of sounder"));
    auto* volumeRow = new QHBoxLayout(bevSounder);
    volumeRow->setContentsMargins(4, 2, 4, 2);
    cmbVolume = combo("cmbVolume", bevSounder);
    volumeRow->addWidget(cmbVolume);
    volumeRow->addWidget(label(QStringLiteral("db(A)"), bevSounder));
    volumeRow->addStretch(1);
    right->addWidget(bevSounder);
    bevSounderOff = group("bevSounderOff", QStringLiteral("Sounder Off Timeout"), page);
    auto* offRow = new QHBoxLayout(bevSounderOff);
    offRow->setContentsMargins(4, 2, 4, 2);
    // A plain text field: no range or digit check is attached to it here, so whatever reads the
    // value has to deal with empty or non-numeric text.
    speSounderOff = edit("speSounderOff", bevSounderOff, 50);
    offRow->addWidget(speSounderOff);
    offRow->addWidget(label(QStringLiteral("Min"), bevSounderOff));
    offRow->addStretch(1);
    right->addWidget(bevSounderOff);
    bevLEDColour = group("bevLEDColour", QStringLiteral("LED Colour"), page, QStringLiteral("Programable LED colour"));
    auto* led = column(bevLEDColour, 2);
    auto* ledRow = new QHBoxLayout;
    cmbLEDColour = combo("cmbLEDColour", bevLEDColour, {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Yellow")});
    ledRow->addWidget(cmbLEDColour);
    // A small swatch for showing the chosen colour. It fills its own background so that a colour
    // given through the palette becomes visible; no colour is set here, nor is the swatch tied to
    // the list beside it.
    LEDSh = named(new QFrame(bevLEDColour), "LEDSh");
    LEDSh->setFixedSize(16, 16);
    LEDSh->setFrameShape(QFrame::Box);
    LEDSh->setAutoFillBackground(true);
    ledRow->addWidget(LEDSh);
    ledRow->addStretch(1);
    led->addLayout(ledRow);
    lblLED = note(QString(), bevLEDColour, "lblLED");
    led->addWidget(lblLED);
    // The group is created here among the right-hand groups but is not added to their column; it
    // enters the page's own layout further down, after both columns.
    bevLEDColour->hide();
    // This group and the next two start hidden and share the right column with those above. When
    // one is shown it takes its place in this fixed order, under bevSounderOff, without disturbing
    // the left column.
    grpSOM = group("grpSOM", QStringLiteral("Pattern"), page);
    cmbPattern = combo("cmbPattern", grpSOM, {QStringLiteral("Continuous"), QStringLiteral("Temporal"), QStringLiteral("March Code")});
    column(grpSOM, 2)->addWidget(cmbPattern);
    grpSOM->hide();
    right->addWidget(grpSOM);
    grpStrobe = group("grpStrobe", QStringLiteral("Strobe"), page);
    auto* strobe = column(grpStrobe, 2);
    chkStrobe = check("chkStrobe", QStringLiteral("Strobe Output"), grpStrobe);
    chkStrobeSilence = check("chkStrobeSilence", QStringLiteral("Strobe Silence"), grpStrobe);
    strobe->addWidget(chkStrobe);
    strobe->addWidget(chkStrobeSilence);
    grpStrobe->hide();
    right->addWidget(grpStrobe);
    grpFireContact2AC = group("grpFireContact2AC", QStringLiteral("AC Failure Report Delay"), page);
    chkFireCont2AC = check("chkFireCont2AC", QStringLiteral("Report Failure Delayed"), grpFireContact2AC);
    column(grpFireContact2AC, 2)->addWidget(chkFireCont2AC);
    grpFireContact2AC->hide();
    right->addWidget(grpFireContact2AC);
    right->addStretch(1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);
    // Full width: its meaning wraps, which a column would not give the lines for.
    layout->addWidget(bevLEDColour);

    grpPOMCurrent = group("grpPOMCurrent", QStringLiteral("POM Programmable Settings"), page);
    auto* pom = new QGridLayout(grpPOMCurrent);
    pom->setContentsMargins(4, 2, 4, 2);
    // The sixteen limits are computed, so a position can be turned into a current: entry i stands
    // for (i + 1) * 2 mA. Entry 0 is 2 mA, entry 7 is 16 mA and entry 15 is 32 mA.
    QStringList limits;
    for (int i = 0; i < 16; ++i)
        limits << QStringLiteral("%1 mA").arg((i + 1) * 2);
    cmbPOMCurrentLimit = combo("cmbPOMCurrentLimit", grpPOMCurrent, limits);
    pom->addWidget(label(QStringLiteral("Current Limit"), grpPOMCurrent), 0, 0);
    pom->addWidget(cmbPOMCurrentLimit, 0, 1);
    lblShutDown = label(QStringLiteral("Output Duration"), grpPOMCurrent, "lblShutDown");
    cmbShutDown = combo("cmbShutDown", grpPOMCurrent);
    cmbShutDown->setMaxVisibleItems(16);
    pom->addWidget(lblShutDown, 1, 0);
    pom->addWidget(cmbShutDown, 1, 1);
    // Nested inside grpPOMCurrent, so hiding the outer group hides these options as well, whatever
    // their own state. It spans both rows of the third grid column, beside the current limit and
    // the duration.
    grpOutOn = group("grpOutOn", QString(), grpPOMCurrent);
    auto* outOn = column(grpOutOn, 2);
    cbIOMonitor = check("cbIOMonitor", QStringLiteral("Output Normally ON"), grpOutOn);
    chbPomReset = check("chbPomReset", QStringLiteral("Drop on Reset"), grpOutOn);
    cbSingleShot = check("cbSingleShot", QStringLiteral("Single Shot Mode"), grpOutOn);
    for (QCheckBox* c : {cbIOMonitor, chbPomReset, cbSingleShot})
        outOn->addWidget(c);
    pom->addWidget(grpOutOn, 0, 2, 2, 1);
    grpPOMCurrent->hide();
    layout->addWidget(grpPOMCurrent);

    grpnac = group("grpnac", QStringLiteral("NAC Aux 24V DC"), page);
    auto* nac = column(grpnac, 2);
    // The choices are not listed here. The first three notes below describe kinds of supply and
    // the fourth tells the user how to get the other options back.
    cmbnacaux = combo("cmbnacaux", grpnac);
    nac->addWidget(cmbnacaux);
    // The notes carry no object names and are reached through lblNacAuxNotes in the order given
    // here. They are appended to that list, so running this method again would add four more
    // rather than replace the first ones.
    for (const QString& text :
         {QStringLiteral("Continuous constant power will remain on always like Aux24VDC power output"),
          QStringLiteral("Door holder continuous power will remain on but drops out when either a fire alarm occurs, or "
                         "an AC fail event occurs. Returns upon panel reset"),
          QStringLiteral("Reset-able constant power will remain on always, but drops out for 4-5 seconds upon panel reset"),
          QStringLiteral("Note : To enable other options, the NAC Aux must be turned off")}) {
        lblNacAuxNotes.push_back(note(text, grpnac, nullptr));
        nac->addWidget(lblNacAuxNotes.back());
    }
    grpnac->hide();
    layout->addWidget(grpnac);

    // The notes take the page's whole width, where a wrapped text gets the lines it needs.
    pnlAlertNote = note(QStringLiteral("Note : Uncheck Alert Output to Enable other Options"), page, "pnlAlertNote");
    // Of the two hints about unchecking an option, this one starts hidden and pnlnote, about Def.
    // Ring Mode, starts visible. They have separate rows, so each can be switched without touching
    // the other.
    pnlAlertNote->hide();
    layout->addWidget(pnlAlertNote);
    // The panel wraps a single label and has no margin, so the text lines up with the notes around
    // it. The label can be changed or hidden separately from the panel.
    pnlnote = named(new QWidget(page), "pnlnote");
    auto* notes = column(pnlnote, 0);
    lblnote = note(QStringLiteral("Note : Uncheck Def. Ring Mode if Output is to be controlled by Cause and Effects"),
                   pnlnote, "lblnote");
    notes->addWidget(lblnote);
    layout->addWidget(pnlnote);
    lblRelay1 = note(QStringLiteral("Note : Default Action of Relay 1 is a 5 second Reset"), page, "lblRelay1");
    lblRelay2 = note(QStringLiteral("Note : Default action is 0.5 second pulse on every fresh fire event"), page,
                     "lblRelay2");
    lblduct = note(QStringLiteral("Note : This output will follow detector activation when all flags are clear and no "
                                  "Cause and effect entries are present."),
                   page, "lblduct");
    lblBeacon = note(QStringLiteral("The beacon will follow the sounder settings when the panel is in Common Mode with "
                                    "Def. Ring set. The beacon settings are available if the panel is in Zonal / 2 Stage "
                                    "mode or the device has delayed operation\nor Def. Ring is not set on the sounder."),
                     page, "lblBeacon");
    // These four notes start hidden and take no height until one is shown. Adding them in one loop
    // fixes their order on the page, directly under the note above and before the final stretch.
    for (QLabel* l : {lblRelay1, lblRelay2, lblduct, lblBeacon}) {
        l->hide();
        layout->addWidget(l);
    }
    layout->addStretch(1);
}

// Holds what applies to a device as a whole rather than to one of its inputs or outputs. The zone
// choice and the fault delay both start hidden, so at first the page shows only its two texts.
void TfrmEdit::BuildCommonPage()
{
    QWidget* page = tabCommon;
    auto* layout = column(page);
    lblCommon = note(QStringLiteral("Zone and Location Text will be shown for faults and events that affect the whole "
                                    "device."),
                     page, "lblCommon");
    layout->addWidget(lblCommon);
    lblSubAddressZero = label(QStringLiteral("Sub Address Zero"), page, "lblSubAddressZero");
    layout->addWidget(lblSubAddressZero);
    // A second zone selector next to speZone in the dialog's location group. The two are separate
    // controls and nothing here keeps them in step, so the code that shows this one has to decide
    // which of them counts.
    radCommonZone = named(new TRadioGroup(QStringLiteral("Zone"), NumberList(1, 16, 1), 4, page), "radCommonZone");
    radCommonZone->hide();
    layout->addWidget(radCommonZone);
    grbPOMFault = group("grbPOMFault", QStringLiteral("POM Fault Reporting Delay"), page);
    auto* fault = new QHBoxLayout(grbPOMFault);
    fault->setContentsMargins(4, 2, 4, 2);
    fault->addWidget(label(QStringLiteral("Fault Delay (secs)"), grbPOMFault));
    cmbFaultDelay = combo("cmbFaultDelay", grbPOMFault, NumberList(0, 180, 30));
    // The list is built with an upper bound of 180 seconds, so it goes past the limit the tooltip
    // names. Picking such a value is possible; the tooltip is the only hint given on this page.
    cmbFaultDelay->setToolTip(QStringLiteral("Values greater than 100 do not conform to EN54"));
    fault->addWidget(cmbFaultDelay);
    fault->addStretch(1);
    grbPOMFault->hide();
    layout->addWidget(grbPOMFault);
    layout->addStretch(1);
}

void TfrmEdit::BuildNacPage()
{
    QWidget* page = tabNAC;
    auto* grid = new QGridLayout(page);
    // Makes a group with two radio buttons. The button parameters are references to pointers, so
    // the members named in the call receive the new buttons. Qt makes radio buttons with the same
    // parent exclusive, which is why they belong to the group g and not to the page: with the page
    // as parent, choosing an output class would clear the auxiliary power choice.
    auto pair = [page](const char* name, const QString& caption, QRadioButton*& a, const char* aName,
                       const QString& aText, QRadioButton*& b, const char* bName, const QString& bText) {
        QGroupBox* g = group(name, caption, page);
        auto* l = column(g, 2);
        a = named(new QRadioButton(aText, g), aName);
        b = named(new QRadioButton(bText, g), bName);
        // The first button of a pair is selected from the start, so a group is never without a
        // choice. The order of the arguments therefore sets the default: "Class A", "Always ON"
        // and "Yes".
        a->setChecked(true);
        l->addWidget(a);
        l->addWidget(b);
        return g;
    };
    grpOut12 = pair("grpOut12", QStringLiteral("Outputs 1 - 2"), rad12A, "rad12A", QStringLiteral("Class A"), rad12B,
                    "rad12B", QStringLiteral("Class B"));
    // The extra check box goes into the layout that pair() has already installed, so it appears
    // below the two radio buttons. It is no part of their exclusive choice and can be combined
    // with either class.
    chk12Temp = check("chk12Temp", QStringLiteral("Temporal (ANSI)"), grpOut12);
    grpOut12->layout()->addWidget(chk12Temp);
    grpOut34 = pair("grpOut34", QStringLiteral("Outputs 3 - 4"), rad34A, "rad34A", QStringLiteral("Class A"), rad34B,
                    "rad34B", QStringLiteral("Class B"));
    chk34Temp = check("chk34Temp", QStringLiteral("Temporal (ANSI)"), grpOut34);
    grpOut34->layout()->addWidget(chk34Temp);
    grpAux = pair("grpAux", QStringLiteral("Auxiliary Power"), radAuxon, "radAuxon", QStringLiteral("Always ON"),
                  radAuxoff, "radAuxoff", QStringLiteral("OFF Upon Mains Fail"));
    grpcommon = pair("grpcommon", QStringLiteral("Common Local Inputs"), radCommonYes, "radCommonYes",
                     QStringLiteral("Yes"), radCommonNo, "radCommonNo", QStringLiteral("No"));
    grid->addWidget(grpOut12, 0, 0);
    grid->addWidget(grpOut34, 0, 1);
    grid->addWidget(grpAux, 1, 0);
    grid->addWidget(grpcommon, 1, 1);
    // Row 2 holds nothing; giving it the stretch makes it absorb the spare height, so the four
    // groups stay together at the top of the page.
    grid->setRowStretch(2, 1);
}

// Puts the action, latch text, output options and reset options into a left column that takes the
// spare width, and the zone choice with its note into a right column that keeps its natural width.
void TfrmEdit::BuildDevicePropertiesPage()
{
    QWidget* page = tabYorvOutput;
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    // Six actions in an order that differs from radAction: "Transparent" is fourth here and tenth
    // there, and "Tech Alarm" is last here while "Technical Alarm" is fourth there. Only the first
    // three entries agree, so positions must be converted when moving between the two.
    radInputAct = named(new TRadioGroup(QStringLiteral("Input Action"),
                                        {QStringLiteral("Fire"), QStringLiteral("Fault"), QStringLiteral("Pre Alarm"),
                                         QStringLiteral("Transparent"), QStringLiteral("Disablement"),
                                         QStringLiteral("Tech Alarm")},
                                        2, page),
                        "radInputAct");
    left->addWidget(radInputAct);
    // A caption, not a control: the user can read the latch state here but not change it. "Non
    // Latching" is merely the starting text, and this method does not link it to the action chosen
    // above.
    pnllatch = captionPanel("pnllatch", QStringLiteral("Non Latching"), page);
    left->addWidget(pnllatch);
    grpYorvOutput = group("grpYorvOutput", QStringLiteral("Output Options"), page);
    auto* output = column(grpYorvOutput, 2);
    chkYorvEvac = check("chkYorvEvac", QStringLiteral("Evacuatable"), grpYorvOutput);
    chkYorvDefRM = check("chkYorvDefRM", QStringLiteral("Def. Ring Mode"), grpYorvOutput);
    chkYorvPulse = check("chkYorvPulse", QStringLiteral("Pulsed Output"), grpYorvOutput);
    for (QCheckBox* c : {chkYorvEvac, chkYorvDefRM, chkYorvPulse})
        output->addWidget(c);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(label(QStringLiteral("Output Delay"), grpYorvOutput));
    cmbDelay = combo("cmbDelay", grpYorvOutput);
    delayRow->addWidget(cmbDelay);
    delayRow->addWidget(label(QStringLiteral("Min"), grpYorvOutput));
    delayRow->addStretch(1);
    output->addLayout(delayRow);
    // Caption, list and unit share one panel so that the volume row can be shown or hidden as a
    // whole. It starts hidden, and the group closes up around it.
    pnlVol = named(new QWidget(grpYorvOutput), "pnlVol");
    auto* volumeRow = new QHBoxLayout(pnlVol);
    volumeRow->setContentsMargins(0, 0, 0, 0);
    volumeRow->addWidget(label(QStringLiteral("Sounder Volume"), pnlVol));
    cmbYorvDB = combo("cmbYorvDB", pnlVol);
    volumeRow->addWidget(cmbYorvDB);
    volumeRow->addWidget(label(QStringLiteral("db(A)"), pnlVol));
    volumeRow->addStretch(1);
    pnlVol->hide();
    output->addWidget(pnlVol);
    left->addWidget(grpYorvOutput);
    // Despite its prefix this is an ordinary group box holding two check boxes. They are
    // independent of each other, so an output can be silenceable, resettable, both or neither.
    radSilReset = group("radSilReset", QStringLiteral("Output"), page);
    auto* silReset = column(radSilReset, 2);
    chbYorvSil = check("chbYorvSil", QStringLiteral("Silenceable"), radSilReset);
    chkyorvReset = check("chkyorvReset", QStringLiteral("Resettable"), radSilReset);
    silReset->addWidget(chbYorvSil);
    silReset->addWidget(chkyorvReset);
    left->addWidget(radSilReset);
    left->addStretch(1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    radZone = named(new TRadioGroup(QStringLiteral("Zone"), NumberList(1, 16, 1), 2, page), "radZone");
    radZone->setToolTip(QStringLiteral("Zone allocation for selected device"));
    // The fixed height keeps the radio rows at an even distance when the window is resized, and
    // showing or hiding the note below does not change them. Adding zones would mean raising this
    // number too.
    radZone->setFixedHeight(201);
    right->addWidget(radZone);
    lblYorvNote1 = note(QStringLiteral("Note : Output will only be deselected when the transparent (non-latching) "
                                       "input to a cause and effect is cleared. "),
                        page, "lblYorvNote1");
    // Starts hidden. It wraps to the width of the right column, which takes no share of the page's
    // spare width.
    lblYorvNote1->hide();
    right->addWidget(lblYorvNote1);
    right->addStretch(1);
    columns->addLayout(right);
}

// Builds the sensitivity group first, then the polling, pre alarm and figure groups, and last the
// mode lists that only some sensors need. bevSensitivity also has to keep the vertical layout
// given to it here, because BuildThresholdPage later inserts another panel into that layout.
void TfrmEdit::BuildSensorPage()
{
    QWidget* page = tabSensor;
    auto* layout = column(page);
    bevSensitivity = group("bevSensitivity", QStringLiteral("Sensitivity"), page, QStringLiteral("Edit Sensitivity"));
    auto* sensitivity = column(bevSensitivity, 2);
    // Boxes and modes together form one panel, so they can be hidden in one call to make room for
    // pnlYorvSens or for the panel that BuildThresholdPage adds to the same group.
    pnlSensitivityValues = named(new QWidget(bevSensitivity), "pnlSensitivityValues");
    // The boxes and the mode panel share their rows: caption, day, night, so that "Day" and
    // "Night" label the mode lists too when the boxes are hidden.
    auto* values = new QHBoxLayout(pnlSensitivityValues);
    values->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QGridLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setVerticalSpacing(4);
    lblUnits = label(QStringLiteral("Sensitivity"), pnlSensitivityValues, "lblUnits");
    boxes->addWidget(lblUnits, 0, 0, 1, 2);
    lblDay = label(QStringLiteral("Day"), pnlSensitivityValues, "lblDay");
    lblNight = label(QStringLiteral("Night"), pnlSensitivityValues, "lblNight");
    cmbDaySens = combo("cmbDaySens", pnlSensitivityValues);
    cmbNightSens = combo("cmbNightSens", pnlSensitivityValues);
    // Both boxes accept typed values of at most four characters as well as list entries. They must
    // be made editable before the line edit is used, and nothing here checks that the typed text
    // is a number or within a range.
    for (QComboBox* c : {cmbDaySens, cmbNightSens}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(4);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(5);
    }
    boxes->addWidget(lblDay, 1, 0);
    boxes->addWidget(cmbDaySens, 1, 1);
    boxes->addWidget(lblNight, 2, 0);
    boxes->addWidget(cmbNightSens, 2, 1);
    // The spare height goes to the empty row 3. Without it a taller panel would spread rows 0 to 2
    // apart, and they would no longer line up with the mode lists on the right.
    boxes->setRowStretch(3, 1);
    values->addLayout(boxes);
    // The mode lists have a panel of their own so that they can be hidden apart from the
    // sensitivity boxes. Its row 0 carries the "Mode" heading and rows 1 and 2 the day and night
    // lists, matching the rows on the left.
    pnlMove = named(new QWidget(pnlSensitivityValues), "pnlMove");
    auto* modes = new QGridLayout(pnlMove);
    modes->setContentsMargins(0, 0, 0, 0);
    modes->setVerticalSpacing(4);
    lblMode = label(QStringLiteral("Mode"), pnlMove, "lblMode");
    cmbMultiModeDay = combo("cmbMultiModeDay", pnlMove);
    cmbMultiModeNight = combo("cmbMultiModeNight", pnlMove);
    cbExtended = check("cbExtended", QStringLiteral("Extended sensitivity modes"), pnlMove);
    cbExtended->hide();
    modes->addWidget(lblMode, 0, 0);
    modes->addWidget(cmbMultiModeDay, 1, 0);
    modes->addWidget(cmbMultiModeNight, 2, 0);
    modes->addWidget(cbExtended, 3, 0);
    // Rows of one height on both sides, whichever controls a rule has hidden.
    for (QGridLayout* grid : {boxes, modes}) {
        grid->setRowMinimumHeight(0, lblMode->sizeHint().height());
        grid->setRowMinimumHeight(1, cmbMultiModeDay->sizeHint().height());
        grid->setRowMinimumHeight(2, cmbMultiModeDay->sizeHint().height());
    }
    // Aligned to the top so the panel keeps its natural height. Stretched to the full height, its
    // rows would drift away from the day and night rows beside them.
    values->addWidget(pnlMove, 1, Qt::AlignTop);
    sensitivity->addWidget(pnlSensitivityValues);
    pnlYorvSens = named(new QWidget(bevSensitivity), "pnlYorvSens");
    chkYorvDayNight = check("chkYorvDayNight", QStringLiteral("Day / Night Mode"), pnlYorvSens);
    column(pnlYorvSens, 0)->addWidget(chkYorvDayNight);
    pnlYorvSens->hide();
    sensitivity->addWidget(pnlYorvSens);
    layout->addWidget(bevSensitivity);
    lblRurirMultiWarning = note(QStringLiteral("Warning - \nExtended modes are only supported in Multi Criteria Devices "
                                               "with V1.59 (or higher) firmware and Arvel panels V6.01 (or higher) "
                                               "firmware."),
                                page, "lblRurirMultiWarning");
    // Starts hidden, like cbExtended, the option it warns about. The two are not linked here, so
    // showing one does not bring up the other.
    lblRurirMultiWarning->hide();
    layout->addWidget(lblRurirMultiWarning);

    auto* row = new QHBoxLayout;
    bevPollLed = group("bevPollLed", QStringLiteral("Polling Led"), page, QStringLiteral("LED flash when polled"));
    chbFlashPollLed = check("chbFlashPollLed", QStringLiteral("Flash"), bevPollLed);
    column(bevPollLed, 2)->addWidget(chbFlashPollLed);
    row->addWidget(bevPollLed, 1);
    bevPreAlarm = group("bevPreAlarm", QStringLiteral("Pre Alarm"), page, QStringLiteral("Generate pre alarm"));
    chbPreAlarm = check("chbPreAlarm", QStringLiteral("Indicate Pre Alarm"), bevPreAlarm);
    column(bevPreAlarm, 2)->addWidget(chbPreAlarm);
    row->addWidget(bevPreAlarm);
    layout->addLayout(row);

    auto* figures = new QHBoxLayout;
    bevLoopSounder = group("bevLoopSounder", QStringLiteral("Loop Sounder"), page,
                           QStringLiteral("Shows if a loop sounder is fitted"));
    auto* sounder = new QHBoxLayout(bevLoopSounder);
    sounder->setContentsMargins(4, 2, 4, 2);
    imgLoopSounderChk = label(QString(), bevLoopSounder, "imgLoopSounderChk");
    imgLoopSounderChk->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    sounder->addWidget(imgLoopSounderChk);
    lblLoopSounder = label(QStringLiteral("Not Installed"), bevLoopSounder, "lblLoopSounder");
    sounder->addWidget(lblLoopSounder, 1);
    figures->addWidget(bevLoopSounder, 1);
    grpMinMax = group("grpMinMax", QStringLiteral("Min/Max Values"), page);
    auto* minMax = new QGridLayout(grpMinMax);
    minMax->setContentsMargins(4, 2, 4, 2);
    // The two value labels start empty, with the captions "Min:" and "Max:" beside them in unnamed
    // labels. They only display the range; nothing here limits the sensitivity boxes to it.
    lblMinValue = label(QString(), grpMinMax, "lblMinValue");
    lblMaxValue = label(QString(), grpMinMax, "lblMaxValue");
    minMax->addWidget(label(QStringLiteral("Min:"), grpMinMax), 0, 0);
    minMax->addWidget(lblMinValue, 0, 1);
    minMax->addWidget(label(QStringLiteral("Max:"), grpMinMax), 1, 0);
    minMax->addWidget(lblMaxValue, 1, 1);
    // The empty third column takes the spare width, which keeps the figures close to their
    // captions instead of spreading them over the group.
    minMax->setColumnStretch(2, 1);
    figures->addWidget(grpMinMax, 1);
    // Unlike grpMinMax, this group shows fixed figures that are written into its captions. They
    // have to be edited here by hand if the permitted range changes.
    grpQMAEMinMax = group("grpQMAEMinMax", QStringLiteral("QMA-E Min/Max Values"), page);
    auto* qmae = new QGridLayout(grpQMAEMinMax);
    qmae->setContentsMargins(4, 2, 4, 2);
    qmae->addWidget(label(QStringLiteral("%/m Min:"), grpQMAEMinMax), 0, 0);
    qmae->addWidget(label(QStringLiteral("1"), grpQMAEMinMax), 0, 1);
    qmae->addWidget(label(QStringLiteral("%/m Max:"), grpQMAEMinMax), 1, 0);
    qmae->addWidget(label(QStringLiteral("5.5"), grpQMAEMinMax), 1, 1);
    // Captions and figures of the heat range are stored in reading order, so this half can be
    // reached separately from the %/m half, whose labels are kept in no member.
    lblQMAEHeat = {label(QStringLiteral("C Heat Min:"), grpQMAEMinMax), label(QStringLiteral("0"), grpQMAEMinMax),
                   label(QStringLiteral("C Heat Max:"), grpQMAEMinMax), label(QStringLiteral("88"), grpQMAEMinMax)};
    // i / 2 gives the row and 2 + i % 2 the column, to the right of the %/m figures. So i = 0 and
    // 1 fill row 0, columns 2 and 3, with "C Heat Min:" and "0", while i = 2 and 3 fill row 1 with
    // "C Heat Max:" and "88".
    for (int i = 0; i < 4; ++i)
        qmae->addWidget(lblQMAEHeat[size_t(i)], i / 2, 2 + i % 2);
    grpQMAEMinMax->hide();
    figures->addWidget(grpQMAEMinMax, 2);
    layout->addLayout(figures);

    // The day and the night list are both filled from this one list, so a position means the same
    // mode in both. "Fixed temperature mode" is position 0 and "Class CS mode" position 11; new
    // modes belong at the end if existing positions are to keep their meaning.
    const QStringList heatModes = {QStringLiteral("Fixed temperature mode"),
                                   QStringLiteral("Combined mode (fixed temp & rate of rise)"),
                                   QStringLiteral("Rate of Rise"),
                                   QStringLiteral("Class A1 mode"),
                                   QStringLiteral("Class A1R mode"),
                                   QStringLiteral("Class A1S mode"),
                                   QStringLiteral("Class B mode"),
                                   QStringLiteral("Class BR mode"),
                                   QStringLiteral("Class BS mode"),
                                   QStringLiteral("Class C mode"),
                                   QStringLiteral("Class CR mode"),
                                   QStringLiteral("Class CS mode")};
    // Builds a hidden group with a day and a night list holding the same entries. The combo
    // parameters are references to pointers, so the caller's members are set by the call.
    auto dayNightLists = [page](const char* name, const QString& caption, QComboBox*& day, const char* dayName,
                                QComboBox*& night, const char* nightName, const QStringList& items) {
        QGroupBox* g = group(name, caption, page);
        auto* l = new QGridLayout(g);
        l->setContentsMargins(4, 2, 4, 2);
        day = combo(dayName, g, items);
        night = combo(nightName, g, items);
        for (QComboBox* c : {day, night}) {
            // Replaces the policy set by combo(). The longest heat mode would otherwise decide the
            // width of the whole page; with this one the box asks for about 12 characters and the
            // popup holds the full entries.
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(12);
        }
        l->addWidget(label(QStringLiteral("Day"), g), 0, 0);
        l->addWidget(day, 0, 1);
        l->addWidget(label(QStringLiteral("Night"), g), 1, 0);
        l->addWidget(night, 1, 1);
        g->hide();
        return g;
    };
    grpQMB = dayNightLists("grpQMB", QStringLiteral("QMB-B Mode"), cmbQMB_D, "cmbQMB_D", cmbQMB_N, "cmbQMB_N", heatModes);
    layout->addWidget(grpQMB);
    // A separate list of two modes with positions of its own: "Rate of Rise" is 0 here but 2 in
    // the list used by grpQMB, so an index from one group is not valid in the other.
    grpRurirHeat = dayNightLists("grpRurirHeat", QStringLiteral("Heat Mode"), cmbRurirHeatD, "cmbRurirHeatD",
                                 cmbRurirHeatN, "cmbRurirHeatN",
                                 {QStringLiteral("Rate of Rise"), QStringLiteral("Static High Temperature")});
    layout->addWidget(grpRurirHeat);
    grpKnock = group("grpKnock", QStringLiteral("Double Knock"), page);
    chkKnock = check("chkKnock", QStringLiteral("Double Knock On"), grpKnock);
    column(grpKnock, 2)->addWidget(chkKnock);
    grpKnock->hide();
    layout->addWidget(grpKnock);
    layout->addStretch(1);
}

// Does two jobs: it adds the multi-mode panel to the Sensitivity group on the sensor page, then
// fills the threshold page itself. The first needs BuildSensorPage to have run already, since
// bevSensitivity is used both as parent and for its layout.
void TfrmEdit::BuildThresholdPage()
{
    // The modes of the 'U' multi-mode sensors: shown in the Sensitivity group in place of its
    // boxes for the types that have them.
    pnlPlaceHolder = named(new QWidget(bevSensitivity), "pnlPlaceHolder");
    auto* modes = new QGridLayout(pnlPlaceHolder);
    modes->setContentsMargins(0, 0, 0, 0);
    const QStringList fourModes = {QStringLiteral("Mode 1"), QStringLiteral("Mode 2"), QStringLiteral("Mode 3"),
                                   QStringLiteral("Mode 4")};
    modes->addWidget(label(QStringLiteral("Mode of operation"), pnlPlaceHolder), 0, 0);
    cmbModeOPA = combo("cmbModeOPA", pnlPlaceHolder, fourModes);
    // The second list of the row offers "Standard" and "Class B", while the other three lists in
    // the panel share the four numbered modes. Its positions therefore have a different meaning
    // from theirs.
    cmbModeOPB = combo("cmbModeOPB", pnlPlaceHolder, {QStringLiteral("Standard"), QStringLiteral("Class B")});
    modes->addWidget(cmbModeOPA, 0, 1);
    modes->addWidget(cmbModeOPB, 0, 2);
    lblHeatMode = label(QStringLiteral("Mode"), pnlPlaceHolder, "lblHeatMode");
    cmbModeA = combo("cmbModeA", pnlPlaceHolder, fourModes);
    cmbModeB = combo("cmbModeB", pnlPlaceHolder, fourModes);
    modes->addWidget(lblHeatMode, 1, 0);
    modes->addWidget(cmbModeA, 1, 1);
    modes->addWidget(cmbModeB, 1, 2);
    pnlPlaceHolder->hide();
    // insertWidget belongs to box layouts, not to the QLayout base that layout() returns, hence
    // the cast. It is valid because column() gave bevSensitivity a QVBoxLayout; with another kind
    // of layout there, this line would have to change. Position 0 puts the panel above the
    // sensitivity values, so it appears at the top of the group when they are hidden.
    static_cast<QVBoxLayout*>(bevSensitivity->layout())->insertWidget(0, pnlPlaceHolder);

    auto* layout = column(tabThresholds);
    pnlThresholds = named(new QWidget(tabThresholds), "pnlThresholds");
    auto* grid = new QGridLayout(pnlThresholds);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each entry is a pair of current limit and alarm level, and just the listed combinations can
    // be chosen. The number of levels per limit varies, so a position cannot be computed from the
    // two figures and has to be looked up: position 3 is 10 mA with 2.5 mA, position 6 is 15 mA
    // with 5 mA and position 13 is 20 mA with 15 mA.
    cmbCurrentLimit = combo("cmbCurrentLimit", pnlThresholds,
                           {QStringLiteral("3.5 mA Limit - Alarm 2.5mA"), QStringLiteral("6 mA    Limit - Alarm 2.5mA"),
                            QStringLiteral("6 mA    Limit - Alarm 4.5mA"), QStringLiteral("10 mA  Limit - Alarm 2.5mA"),
                            QStringLiteral("10 mA  Limit - Alarm 5mA"), QStringLiteral("10 mA  Limit - Alarm 7.5mA"),
                            QStringLiteral("15 mA  Limit - Alarm 5mA"), QStringLiteral("15 mA  Limit - Alarm 7.5mA"),
                            QStringLiteral("15 mA  Limit - Alarm 10mA"), QStringLiteral("15 mA  Limit - Alarm 12.5mA"),
                            QStringLiteral("20 mA  Limit - Alarm 7.5mA"), QStringLiteral("20 mA  Limit - Alarm 10mA"),
                            QStringLiteral("20 mA  Limit - Alarm 12.5mA"), QStringLiteral("20 mA  Limit - Alarm 15mA")});
    cmbEOL = combo("cmbEOL", pnlThresholds,
                  {QStringLiteral("Capacitive"), QStringLiteral("18k 1.1mA"), QStringLiteral("8k2 2.2mA"),
                   QStringLiteral("4k7 6mA")});
    cmbReset = combo("cmbReset", pnlThresholds,
                    {QStringLiteral("0.5 seconds"), QStringLiteral("1 second"), QStringLiteral("2 seconds"),
                     QStringLiteral("5 seconds")});
    grid->addWidget(label(QStringLiteral("Current Limit"), pnlThresholds), 0, 0);
    grid->addWidget(cmbCurrentLimit, 0, 1);
    grid->addWidget(label(QStringLiteral("End of Line"), pnlThresholds), 1, 0);
    grid->addWidget(cmbEOL, 1, 1);
    grid->addWidget(label(QStringLiteral("Reset Duration"), pnlThresholds), 2, 0);
    grid->addWidget(cmbReset, 2, 1);
    // Spans both grid columns so the long text has the panel's full width to wrap in. It belongs
    // to pnlThresholds and disappears with it.
    lblZMWarning = note(QStringLiteral("WARNING -\nYou have changed the zone monitor thresholds. Test that zone open and "
                                       "short circuit faults are reported and the detectors and call points put the zone "
                                       "into fire and reset correctly."),
                        pnlThresholds, "lblZMWarning");
    QPalette red = lblZMWarning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblZMWarning->setPalette(red);
    // The text speaks of changed thresholds, so it starts hidden. The three lists are not
    // connected to it here; the code that notices a change has to show it.
    lblZMWarning->hide();
    grid->addWidget(lblZMWarning, 3, 0, 1, 2);
    layout->addWidget(pnlThresholds);
    layout->addStretch(1);
}
