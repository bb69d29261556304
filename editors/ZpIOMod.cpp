/*
 * Builds a tabbed dialog for one I/O module and moves its values between the controls and the
 * stored records. The constructor creates all the pages and then resets them, after which callers
 * fill in the address, channels and options and pick the visible pages. Channel direction lives in
 * the radio buttons and location text and zone in the two grids, and callers read these back
 * through the accessors. Only the type-specific options are written here: done() calls
 * StoreModuleOptions, which puts them in channel 1 of the module table's current module. That
 * table must therefore still stand on the edited module when the dialog closes.
 */
#include "editors/ZpIOMod.h"

#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/ZpNumberText.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "ui/ZpStoredText.h"

TfrmIOModule* frmIOModule = nullptr;

namespace {

// Where each option group's index lives: option word (1 to 3) and bit.
struct TOptionBit {
    // 1 and 2 pick Word1 and Word2; wordOf sends every other value to Word3.
    int Word;
    int Bit;
};
// Row g belongs to row g of kOptionGroups and to radOptions[g]. Groups 0 to 7 use bits 0 to 7 of
// word 1, groups 8 and 9 bits 0 and 1 of word 2, groups 10 and 11 bits 0 and 1 of word 3. Changing
// a row changes how records already stored are read.
constexpr std::array<TOptionBit, kExtinguishOptionGroups> kOptionBits = {{
    {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 0}, {2, 1}, {3, 0}, {3, 1},
}};

// First is entry 0 and is stored as a clear bit; Second is entry 1 and is stored as a set bit.
struct TOptionGroup {
    const char* Name;
    const char* Caption;
    const char* First;
    const char* Second;
};
// A set bit means whatever stands second in the row, so its sense differs between groups: it is
// "Enabled" for radReset but "Disabled" for radDisTimer. Swapping two captions would reverse the
// meaning of stored settings.
constexpr std::array<TOptionGroup, kExtinguishOptionGroups> kOptionGroups = {{
    {"radStage2", "Stage 2 Alarms", "Pulsed", "Steady"},
    {"radRelInd", "Released Indication", "Input", "Ext Out"},
    {"radPreDelay", "Pre-Release Delay", "Delay", "No Delay"},
    {"radReset", "Reset During Pre-Release", "Disabled", "Enabled"},
    {"radDisTimer", "Release Timer", "Enabled", "Disabled"},
    {"radR0V", "R0V Removed on reset", "Yes", "No"},
    {"radEarthMonitor", "Earth Fault Monitoring", "Enabled", "Disabled"},
    {"radFaultOutput", "Fault Output", "Enabled", "Disabled"},
    {"radLPMode", "Low press. I/P mode", "Normal", "Invert"},
    {"radLanguage", "Language", "UK", "Other"},
    {"radMode", "Output Mode", "Common", "Main/Res"},
    {"radActivation", "Activation Mode", "Coin", "Single"},
}};

// Returns a reference so that the encoder can set bits in place through the same lookup the
// decoder reads with.
uint16_t& wordOf(TExtinguishOptionWords& w, int word)
{
    return word == 1 ? w.Word1 : word == 2 ? w.Word2 : w.Word3;
}

}  // namespace

// Starts from zero words and sets a bit only where the index is exactly 1, so any other index
// counts as the first entry. With groups 3 and 9 at 1 and the rest at 0, Word1 is 1 << 3 = 8,
// Word2 is 1 << 1 = 2 and Word3 is 0.
TExtinguishOptionWords EncodeExtinguishOptions(const TExtinguishOptionIndices& indices)
{
    TExtinguishOptionWords w;
    for (size_t g = 0; g < kOptionBits.size(); ++g)
        if (indices[g] == 1)
            wordOf(w, kOptionBits[g].Word) = uint16_t(wordOf(w, kOptionBits[g].Word) | (1u << kOptionBits[g].Bit));
    return w;
}

// Bits that belong to no group are dropped, so decoding and encoding again clears them: Word1 =
// 0x0108 gives group 3 = 1, and encoding that gives 0x0008.
TExtinguishOptionIndices DecodeExtinguishOptions(const TExtinguishOptionWords& words)
{
    // The copy is needed because wordOf takes a non-const reference.
    TExtinguishOptionWords w = words;
    TExtinguishOptionIndices indices{};
    for (size_t g = 0; g < kOptionBits.size(); ++g)
        indices[g] = (wordOf(w, kOptionBits[g].Word) >> kOptionBits[g].Bit) & 1;
    return indices;
}

// The order of the three fields must match StoreExtinguishOptionWords, or options would move
// between words on a load and save.
TExtinguishOptionWords ExtinguishOptionWordsOf(const RIOChannelRec& channel1)
{
    return {channel1.ModuleSettings, channel1.ModuleSettings2, channel1.InputAction};
}

// Replaces the three fields whole, without merging, so earlier bits outside the option groups do
// not survive. The caller still has to post the record.
void StoreExtinguishOptionWords(RIOChannelRec& channel1, const TExtinguishOptionWords& words)
{
    channel1.ModuleSettings = words.Word1;
    channel1.ModuleSettings2 = words.Word2;
    channel1.InputAction = words.Word3;
}

// ---- Construction ----

TfrmIOModule::TfrmIOModule(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmIOModule"));
    setWindowTitle(QStringLiteral("Configure I/O Module"));
    const TFrame frame = BuildFrame(QStringLiteral("Configure I/O Module Settings"));
    QVBoxLayout* body = frame.Body;

    bevName = Named(new QGroupBox(QStringLiteral("I/O Module"), this), "bevName");
    auto* nameRow = new QHBoxLayout(bevName);
    txtName = Named(new QLineEdit(bevName), "txtName");
    // QLineEdit applies this limit to text set from code as well, so a longer name is cut to 15
    // characters.
    txtName->setMaxLength(15);
    KeepStorable(txtName);
    cmbAddress = Named(new QComboBox(bevName), "cmbAddress");
    nameRow->addWidget(new QLabel(QStringLiteral("Name"), bevName));
    nameRow->addWidget(txtName, 1);
    nameRow->addSpacing(12);
    nameRow->addWidget(new QLabel(QStringLiteral("Address"), bevName));
    nameRow->addWidget(cmbAddress);
    body->addWidget(bevName);

    grpChannels = Named(new QGroupBox(this), "grpChannels");
    grpChannels->setFlat(true);
    auto* inChannels = new QVBoxLayout(grpChannels);
    inChannels->setContentsMargins(0, 0, 0, 0);
    pgcIOMod = Named(new QTabWidget(grpChannels), "pgcIOMod");
    inChannels->addWidget(pgcIOMod);
    auto* channels = Named(new QWidget(pgcIOMod), "tabchannels");
    BuildChannelPage(channels);
    // Tabs must be added in the order of TPage, because ShowPages and the widget() calls below use
    // its values as tab indexes.
    pgcIOMod->addTab(channels, QStringLiteral("Channel I/O"));
    pgcIOMod->addTab(BuildGridPage(stg18, cmdClear18, "stg18", "cmdClear18", 1), QStringLiteral("Channels 1 - 8"));
    pgcIOMod->widget(pgChannels1to8)->setObjectName(QStringLiteral("tab18"));
    pgcIOMod->addTab(BuildGridPage(stg916, cmdclear916, "stg916", "cmdclear916", 9), QStringLiteral("Channels 9 - 16"));
    pgcIOMod->widget(pgChannels9to16)->setObjectName(QStringLiteral("tab916"));
    auto* mimic = Named(new QWidget(pgcIOMod), "tabMimicLED");
    BuildMimicPage(mimic);
    pgcIOMod->addTab(mimic, QStringLiteral("Mimic Settings"));
    auto* extinguish = Named(new QWidget(pgcIOMod), "tabTovanPlus");
    BuildExtinguishPage(extinguish);
    pgcIOMod->addTab(extinguish, QStringLiteral("Tovan Plus"));
    body->addWidget(grpChannels, 1);
    BuildButtons(frame, cmdOK, cmdCancel);
    // Both buttons go through done(), so the decision to store is made in one place.
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Has to come last: it writes to the address list, the radio buttons and both grids without
    // checking that they exist.
    ResetChannels();
}

// The grids do not exist yet when this page is built. That is harmless to the handlers connected
// here because no button is checked until ResetChannels runs.
void TfrmIOModule::BuildChannelPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setSpacing(4);
    for (int n = 1; n <= kChannels; ++n) {
        auto* box = new QGroupBox(QStringLiteral("I/O Channel %1").arg(n), page);
        box->setObjectName(QStringLiteral("grpChannel%1").arg(n));
        // Each channel's two buttons share their own group box as parent, which is what makes them
        // exclusive per channel and not across the page.
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(6, 2, 6, 2);
        // References to the array slots, so the buttons created below are stored in the members
        // directly.
        QRadioButton*& in = radInputC[size_t(n - 1)];
        QRadioButton*& out = radOutputC[size_t(n - 1)];
        in = new QRadioButton(QStringLiteral("Input"), box);
        in->setObjectName(QStringLiteral("radInputC%1").arg(n));
        out = new QRadioButton(QStringLiteral("Output"), box);
        out->setObjectName(QStringLiteral("radOutputC%1").arg(n));
        row->addWidget(in);
        row->addWidget(out);
        // A change of direction makes both buttons emit toggled; acting only on the one switched
        // on writes the grid caption once, with the new direction.
        connect(in, &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                SetRowCaption(n, QStringLiteral(" Input %1").arg(n));
        });
        connect(out, &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                SetRowCaption(n, QStringLiteral(" Output %1").arg(n));
        });
        // Channels 1 to 8 on the left, 9 to 16 on the right.
        const int column = n <= 8 ? 0 : 1;
        // Channel 10, for example, goes to row (10 - 1) % 8 = 1 in column 1, beside channel 2.
        grid->addWidget(box, (n - 1) % 8, column);
    }
    cmdleftinput = Named(new QPushButton(QStringLiteral("Inputs"), page), "cmdleftinput");
    cmdleftoutput = Named(new QPushButton(QStringLiteral("Outputs"), page), "cmdleftoutput");
    cmdrightinput = Named(new QPushButton(QStringLiteral("Inputs"), page), "cmdrightinput");
    cmdrightoutput = Named(new QPushButton(QStringLiteral("Outputs"), page), "cmdrightoutput");
    connect(cmdleftinput, &QPushButton::clicked, this, [this] { CheckChannels(1, false); });
    connect(cmdleftoutput, &QPushButton::clicked, this, [this] { CheckChannels(1, true); });
    connect(cmdrightinput, &QPushButton::clicked, this, [this] { CheckChannels(9, false); });
    connect(cmdrightoutput, &QPushButton::clicked, this, [this] { CheckChannels(9, true); });
    auto* left = new QHBoxLayout;
    left->addWidget(cmdleftinput);
    left->addWidget(cmdleftoutput);
    auto* right = new QHBoxLayout;
    right->addWidget(cmdrightinput);
    right->addWidget(cmdrightoutput);
    // Row 8 lies just below the eight channel rows, 0 to 7, so each pair of buttons stands under
    // the half it sets.
    grid->addLayout(left, 8, 0);
    grid->addLayout(right, 8, 1);
}

// Hands the new grid and button back through the reference parameters and returns the page for the
// caller to add as a tab. Grid columns are 0 for the direction caption, 1 for the location text
// and 2 for the zone.
QWidget* TfrmIOModule::BuildGridPage(QTableWidget*& grid, QPushButton*& clear, const char* gridName,
                                     const char* clearName, int firstChannel)
{
    auto* page = new QWidget(pgcIOMod);
    auto* layout = new QVBoxLayout(page);
    grid = MakeLocationGrid(page, gridName, 8, QStringLiteral("Channel"));
    grid->setColumnWidth(0, 100);
    for (int r = 0; r < 8; ++r)
        grid->item(r, 0)->setText(QStringLiteral("Input %1").arg(firstChannel + r));
    layout->addWidget(grid, 1);
    clear = Named(new QPushButton(QStringLiteral("Clear All"), page), clearName);
    clear->setToolTip(QStringLiteral("Click to Clear Location text and reset Zones to 0"));
    // The lambda copies the pointer held in the member at this moment, so it must be connected
    // after the grid has been created.
    connect(clear, &QPushButton::clicked, this, [this, grid] { ClearGrid(grid); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(clear);
    layout->addLayout(row);
    return page;
}

void TfrmIOModule::BuildMimicPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    grpMimic = Named(new QGroupBox(page), "grpMimic");
    auto* inMimic = new QVBoxLayout(grpMimic);
    lblMimicModes = Named(new QLabel(QStringLiteral(
        "The modes apply to the default actions for the mimic outputs assigned to this Common Equipment Board. "
        "Any Outputs controlled by cause and effect will operate independent of these modes"), grpMimic),
        "lblMimicModes");
    lblMimicModes->setWordWrap(true);
    inMimic->addWidget(lblMimicModes);
    radMimicLED = new TRadioGroup(QStringLiteral("Mimic LED Mode"),
                                  {QStringLiteral("Flash first activated output and subsequent to continuous"),
                                   QStringLiteral("Continuous on first activated output and subsequent to flash"),
                                   QStringLiteral("Flash outputs until silenced"), QStringLiteral("All outputs continuous")},
                                  1, grpMimic);
    radMimicLED->setObjectName(QStringLiteral("radMimicLED"));
    inMimic->addWidget(radMimicLED);
    layout->addWidget(grpMimic);

    grpMimicAddrs = Named(new QGroupBox(QStringLiteral("Address of Common 8 way Mimic"), page), "grpMimicAddrs");
    auto* inAddrs = new QVBoxLayout(grpMimicAddrs);
    auto* note = new QLabel(
        QStringLiteral("Select the address of the 8 way Mimic board that this module is connected to."), grpMimicAddrs);
    note->setWordWrap(true);
    inAddrs->addWidget(note);
    cmbMimicModeAddrs = Named(new QComboBox(grpMimicAddrs), "cmbMimicModeAddrs");
    inAddrs->addWidget(cmbMimicModeAddrs);
    // The signal also comes when code changes the selection, including index -1 when the list is
    // emptied, which the handler ignores.
    connect(cmbMimicModeAddrs, &QComboBox::currentIndexChanged, this, &TfrmIOModule::cmbMimicModeAddrsChange);
    layout->addWidget(grpMimicAddrs);
    layout->addStretch(1);
}

void TfrmIOModule::BuildExtinguishPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setSpacing(4);
    // Three groups to a row: group 7 goes to row 2, column 1. The twelve groups fill rows 0 to 3,
    // which is why the time lists below use row 4.
    for (size_t g = 0; g < kOptionGroups.size(); ++g) {
        const TOptionGroup& def = kOptionGroups[g];
        auto* group = new TRadioGroup(QLatin1String(def.Caption),
                                      {QLatin1String(def.First), QLatin1String(def.Second)}, 2, page);
        group->setObjectName(QLatin1String(def.Name));
        radOptions[g] = group;
        grid->addWidget(group, int(g) / 3, int(g) % 3);
    }
    // The named members point to the same objects as the array, so each index here must follow the
    // order of kOptionGroups.
    radStage2 = radOptions[0];
    radRelInd = radOptions[1];
    radPreDelay = radOptions[2];
    radReset = radOptions[3];
    radDisTimer = radOptions[4];
    radR0V = radOptions[5];
    radEarthMonitor = radOptions[6];
    radFaultOutput = radOptions[7];
    radLPMode = radOptions[8];
    radLanguage = radOptions[9];
    radMode = radOptions[10];
    radActivation = radOptions[11];

    auto timeList = [page, grid](QComboBox*& list, const char* name, const QString& caption, const QStringList& items,
                                 int column) {
        auto* box = new QGroupBox(caption, page);
        auto* inBox = new QVBoxLayout(box);
        list = Named(new QComboBox(box), name);
        list->addItems(items);
        inBox->addWidget(list);
        grid->addWidget(box, 4, column);
    };
    timeList(cbDischarge, "cbDischarge", QStringLiteral("Discharge 0 - 30 Mins"), NumberList(0, 30, 1), 0);
    timeList(edRelDelay, "edRelDelay", QStringLiteral("Release Delay 0 - 60 Secs"), NumberList(0, 60, 1), 1);
    timeList(edReleaseTime, "edReleaseTime", QStringLiteral("Release Time 60 - 300 Secs"), NumberList(60, 300, 10), 2);
}

// ---- Channels ----

void TfrmIOModule::ResetAddressList()
{
    FillAddressList(cmbAddress, 1, 32);
}

// Puts the dialog back to its defaults before a module is loaded: every channel an input with a
// numbered default name and zone 0. It also refills the address list, so a selected or removed
// address has to be applied after this call.
void TfrmIOModule::ResetChannels()
{
    ResetAddressList();
    for (int n = 1; n <= kChannels; ++n)
        radInputC[size_t(n - 1)]->setChecked(true);
    // Runs after the buttons are set, because their toggled handlers write captions too and this
    // loop has the last word. The number in the name is padded to two digits, so channel 3 ends in
    // "03".
    for (int n = 1; n <= kChannels; ++n) {
        SetRowCaption(n, QStringLiteral("Input %1").arg(n));
        GridOf(n)->item(GridRow(n), 1)->setText(QStringLiteral("New I/0 Channel %1").arg(n, 2, 10, QLatin1Char('0')));
        GridOf(n)->item(GridRow(n), 2)->setText(QStringLiteral("0"));
    }
    pgcIOMod->setCurrentIndex(0);
}

// The leading :: picks the free function; without it the name would resolve to this member.
void TfrmIOModule::SelectAddress(int address, int moduleType)
{
    ::SelectAddress(cmbAddress, address, moduleType);
}

void TfrmIOModule::RemoveAvailableAddress(int address, int moduleType)
{
    ::RemoveAvailableAddress(cmbAddress, address, moduleType);
}

// Gives 0 when nothing is selected or the entry's text is not a plain number.
int TfrmIOModule::GetAddress() const
{
    return cmbAddress->currentText().toInt();
}

// Does not check the range, so callers must pass 1 to 16. Channel 12 is in stg916 at row (12 - 1)
// % 8 = 3.
QTableWidget* TfrmIOModule::GridOf(int channel) const
{
    return channel <= 8 ? stg18 : stg916;
}

void TfrmIOModule::SetRowCaption(int channel, const QString& caption)
{
    GridOf(channel)->item(GridRow(channel), 0)->setText(caption);
}

// Fills one channel from a record; a number outside 1 to 16 is ignored. Checking the button also
// updates the grid caption through its toggled handler.
void TfrmIOModule::SetChannel(int channel, bool isOutput, const QString& zone, const QString& name)
{
    if (channel < 1 || channel > kChannels)
        return;
    (isOutput ? radOutputC : radInputC)[size_t(channel - 1)]->setChecked(true);
    // A button that is already checked emits no toggled signal, so the output caption is set here
    // in any case.
    if (isOutput)
        SetRowCaption(channel, QStringLiteral(" Output %1").arg(channel));
    GridOf(channel)->item(GridRow(channel), 1)->setText(name);
    GridOf(channel)->item(GridRow(channel), 2)->setText(zone);
}

// The range test comes first, so an invalid channel yields false and never reaches the array.
bool TfrmIOModule::IsChannelOutput(int channel) const
{
    return channel >= 1 && channel <= kChannels && radOutputC[size_t(channel - 1)]->isChecked();
}

// Unlike IsChannelOutput, this and ChannelZone need a valid channel, as the grid item is used
// unchecked.
QString TfrmIOModule::ChannelName(int channel) const
{
    return GridOf(channel)->item(GridRow(channel), 1)->text();
}

QString TfrmIOModule::ChannelZone(int channel) const
{
    return GridOf(channel)->item(GridRow(channel), 2)->text();
}

// Covers the eight channels from first, so first must be 1 or 9. The toggled handlers bring the
// grid captions along.
void TfrmIOModule::CheckChannels(int first, bool outputs)
{
    for (int n = first; n < first + 8; ++n)
        (outputs ? radOutputC : radInputC)[size_t(n - 1)]->setChecked(true);
}

// Column 0 is left alone because it shows the channel's direction, which clearing does not change.
void TfrmIOModule::ClearGrid(QTableWidget* grid)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        grid->item(r, 1)->setText(QString());
        grid->item(r, 2)->setText(QStringLiteral("0"));
    }
}

// ---- Pages and size ----

void TfrmIOModule::ShowPages(std::initializer_list<int> pages, int active)
{
    // Visits every tab, so pages left out of the list are hidden even if an earlier call showed
    // them.
    for (int p = 0; p < PageCount; ++p)
        pgcIOMod->setTabVisible(p, std::find(pages.begin(), pages.end(), p) != pages.end());
    // Done after the visibility changes, since Qt moves the selection by itself when the current
    // tab is hidden. The active page should be one of the listed pages.
    pgcIOMod->setCurrentIndex(active);
}

void TfrmIOModule::ShowChannelPages(bool shown)
{
    grpChannels->setVisible(shown);
    pgcIOMod->setVisible(shown);
    // The small form of name and address only, or the full one; centred either way. The layout
    // is brought up to date at once: the window may not be showing yet.
    layout()->invalidate();
    layout()->activate();
    // minimumSizeHint() is only right after the layout has been activated above. The full form is
    // 640 by 640, or larger where the contents need it.
    resize(shown ? QSize(640, 640).expandedTo(minimumSizeHint()) : minimumSizeHint());
    // Subtracting the dialog's own centre gives its top left corner: on an available width of 1920
    // from 0, a 640 wide dialog gets x = 959 - 319 = 640.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// ---- Options ----

void TfrmIOModule::SelectNumber(QComboBox* list, int value)
{
    // Keeps handlers such as cmbMimicModeAddrsChange from reacting while a stored value is being
    // loaded.
    const QSignalBlocker quiet(list);
    const int at = list->findText(QString::number(value), Qt::MatchExactly);
    // A stored value the list does not offer is shown as the first entry, and that entry is what a
    // later OK writes back.
    list->setCurrentIndex(at >= 0 ? at : 0);
}

void TfrmIOModule::SetOptionIndices(const TExtinguishOptionIndices& indices)
{
    for (size_t g = 0; g < radOptions.size(); ++g)
        radOptions[g]->SetItemIndex(indices[g]);
}

TExtinguishOptionIndices TfrmIOModule::OptionIndices() const
{
    TExtinguishOptionIndices indices{};
    for (size_t g = 0; g < radOptions.size(); ++g)
        indices[g] = radOptions[g]->ItemIndex();
    return indices;
}

// Allows the dialog to be closed with the buttons once an address is selected; an empty selection
// leaves their state as it is.
void TfrmIOModule::cmbMimicModeAddrsChange()
{
    if (cmbMimicModeAddrs->currentIndex() < 0)
        return;
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
}

// Writes the options of the module table's current module, and only for the two types handled
// below; for other types nothing is written. Without a project or its node table it returns at
// once.
void TfrmIOModule::StoreModuleOptions()
{
    if (!FNetwork || !FNetwork->FNodes)
        return;
    TIOModule& modules = *FNetwork->FNodes->FIOModules;
    TIOChannel& channels = *modules.FChannels;
    // Remembered because the search below moves the table to other modules; the type and panel are
    // copied out of the record for the same reason.
    const int moduleRecNo = modules.FRecNo;
    const int type = modules.FRecord.ModuleType;
    if (type == ModuleKind::Mimic16) {
        // Falls back to the first mimic when none was chosen. With an empty list the text is empty
        // and the address becomes 0.
        if (cmbMimicModeAddrs->currentIndex() < 0 && cmbMimicModeAddrs->count() > 0)
            cmbMimicModeAddrs->setCurrentIndex(0);
        const int address = cmbMimicModeAddrs->currentText().toInt();
        const uint16_t panel = modules.FRecord.NodeKey;
        // Stays 0 when the panel has no 8-zone mimic at the chosen address or that mimic has no
        // channel 1.
        uint16_t ledMode = 0;
        // Walks the modules of the same panel and stops at the first 8-zone mimic with the chosen
        // address. The type must be tested too, as the address alone does not identify the kind of
        // module.
        for (bool found = modules.FindFirstOfNode(panel); found; found = modules.FindNextOfNode(panel)) {
            if (modules.FRecord.Address == address && modules.FRecord.ModuleType == ModuleKind::Mimic8) {
                if (channels.FindChannel(uint16_t(modules.FRecNo), 1))
                    ledMode = channels.FRecord.ModuleSettings;
                break;
            }
        }
        // Returns to the edited module; otherwise the Post below would act on whichever module the
        // search ended at.
        modules.FindRecNo(moduleRecNo);
        if (!channels.FindChannel(uint16_t(moduleRecNo), 1))
            return;
        // For a 16-zone mimic this field holds the paired mimic's address instead of a delay.
        // Pairing with address 5, whose channel 1 has ModuleSettings 2, stores 5.0 here and 2 in
        // ModuleSettings.
        channels.FRecord.DelayStage2 = float(address);
        channels.FRecord.ModuleSettings = ledMode;
        channels.Post();
        modules.Post();
    } else if (type == ModuleKind::Zorvik) {
        if (!channels.FindChannel(uint16_t(moduleRecNo), 1))
            return;
        StoreExtinguishOptionWords(channels.FRecord, EncodeExtinguishOptions(OptionIndices()));
        // Makes sure each list has a selection, since an empty text would be stored as 0 even for
        // the release time, whose range starts at 60.
        for (QComboBox* list : {cbDischarge, edRelDelay, edReleaseTime})
            if (list->currentIndex() < 0)
                list->setCurrentIndex(0);
        // The number shown is stored, not its position in the list: minutes for the discharge,
        // seconds for the two release values.
        channels.FRecord.DischargeTime = uint16_t(cbDischarge->currentText().toInt());
        channels.FRecord.ReleaseDelay = uint16_t(edRelDelay->currentText().toInt());
        channels.FRecord.ReleaseTime = uint16_t(edReleaseTime->currentText().toInt());
        channels.Post();
        modules.Post();
    }
}

void TfrmIOModule::done(int result)
{
    // With FStoreOnAnyClose set, Cancel and the close box store as well, so the result code alone
    // does not tell whether records were written.
    if (result == mrOk || FStoreOnAnyClose) {
        cmdOK->setEnabled(true);
        cmdCancel->setEnabled(true);
        StoreModuleOptions();
    }
    // Comes after storing because it closes the dialog and lets the caller go on, which may then
    // read the records or move the module table.
    TMovableDialog::done(result);
}
