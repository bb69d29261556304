/*
 * Runs the edit dialogs for I/O modules, local I/O points, the site, the modem number and the
 * dialer. Each editor fills its form from the current records, shows it, and on acceptance copies
 * the values back and hands a list of finishing steps to the context's EndEdit. The forms are
 * shared single instances, so an editor has to set up again whatever an earlier run may have left
 * in them. The record tables work through a cursor: a Find call changes which record FRecord
 * refers to, and Post applies to that one. Code that loops over a panel's modules therefore has to
 * find its own module again before using it.
 */
#include "editors/ZpIOEdits.h"

#include <cmath>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "editors/ZpEditLIO.h"
#include "editors/ZpEditNet.h"
#include "editors/ZpIOMod.h"
#include "editors/ZpModem.h"
#include "editors/ZpUSADial.h"
#include "model/PanelServices.h"
#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "ui/ZpWhereUsed.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpStrings.h"

namespace {

// The editors are single instances; a run that has not made one yet (a test) gets it here.
template <typename Form>
Form& formOf(Form*& global, IMainContext& context)
{
    // Takes the global pointer by reference, so the form made here is the one later calls find and
    // reuse.
    if (!global)
        global = new Form(context.DialogParent());
    return *global;
}

constexpr int kChannels = TfrmIOModule::kChannels;
constexpr int kMimicModeNone = 3;  // "All outputs continuous": the mode of a mimic that stores none

// Per channel of the module being edited.
enum TDirection { dirInput = 0, dirOutput = 1, dirChanged = 2, dirRefused = 3 };

int zoneOf(const QString& cell, int maxZone)
{
    return CorrectedZoneText(cell, maxZone).toInt();
}

// Writes name and zone for each channel number from 1 to kChannels. The direction is not passed on
// here; the caller deals with that separately.
void storeGridChannels(TfrmIOModule& f, TIOChannel& channels, int moduleRecNo, int maxZone)
{
    for (int ch = 1; ch <= kChannels; ++ch)
        channels.SetNameAndZone(uint16_t(moduleRecNo), ch, zoneOf(f.ChannelZone(ch), maxZone), f.ChannelName(ch));
}

void fillMimicAddresses(TfrmIOModule& f, TIOModule& modules, uint16_t panel)
{
    // Keeps the combo's change handler from running while the list is half built.
    const QSignalBlocker quiet(f.cmbMimicModeAddrs);
    f.cmbMimicModeAddrs->clear();
    // The loop moves the module cursor, so the caller must find its own module again afterwards.
    // An address already in the list is not added twice.
    for (bool found = modules.FindFirstOfNode(panel); found; found = modules.FindNextOfNode(panel)) {
        const QString address = QString::number(modules.FRecord.Address);
        if (modules.FRecord.ModuleType == ModuleKind::Mimic8 && f.cmbMimicModeAddrs->findText(address, Qt::MatchExactly) < 0)
            f.cmbMimicModeAddrs->addItem(address);
    }
}

void setMimicMode(TfrmIOModule& f, int storedMode)
{
    // Stored modes count from 1 and radio items from 0: a stored 2 selects item 1, while a stored
    // 0 selects kMimicModeNone.
    f.radMimicLED->SetItemIndex(storedMode > 0 ? storedMode - 1 : kMimicModeNone);
    // If the group has no item for the stored mode and is left without a selection, the default is
    // chosen, so the later ItemIndex() + 1 does not start from -1.
    if (f.radMimicLED->ItemIndex() < 0)
        f.radMimicLED->SetItemIndex(kMimicModeNone);
}

// Step 3 of the module case: the pages, groups and size for the type.
void layOutForType(TfrmIOModule& f, int type)
{
    if (type == ModuleKind::FOP)
        // The channels are filled from the records below; only the address list starts afresh,
        // so that no list left from another panel's module offers the wrong addresses.
        f.ResetAddressList();
    else
        f.ResetChannels();
    // The 8-zone mimic shows the group for its own LED mode, the 16-zone mimic the group for the
    // address of the 8-zone mimic it follows. The other types named here hide both groups.
    switch (type) {
    case ModuleKind::FOP:
        f.ShowPages({TfrmIOModule::pgChannels1to8, TfrmIOModule::pgChannels9to16}, TfrmIOModule::pgChannels1to8);
        f.grpMimic->hide();
        f.grpMimicAddrs->hide();
        break;
    case ModuleKind::Zorvik:
        f.ShowPages({TfrmIOModule::pgExtinguish}, TfrmIOModule::pgExtinguish);
        f.grpMimic->hide();
        f.grpMimicAddrs->hide();
        break;
    case ModuleKind::Mimic8:
        f.ShowPages({TfrmIOModule::pgMimic}, TfrmIOModule::pgMimic);
        f.grpMimic->show();
        f.grpMimicAddrs->hide();
        break;
    case ModuleKind::Mimic16:
        f.ShowPages({TfrmIOModule::pgMimic}, TfrmIOModule::pgMimic);
        f.grpMimic->hide();
        f.grpMimicAddrs->show();
        break;
    default:
        f.ShowPages({TfrmIOModule::pgChannels, TfrmIOModule::pgChannels1to8, TfrmIOModule::pgChannels9to16},
                    TfrmIOModule::pgChannels);
        break;
    }
    // Shows the channel pages for now; EditIOModuleRecord hides them again for types that have no
    // use for them, once the channels are filled.
    f.ShowChannelPages(true);
}

void fillExtinguishOptions(TfrmIOModule& f, const RIOChannelRec& channel1)
{
    // The extinguishing options and times belong to the module as a whole but are kept in the
    // record of its channel 1.
    f.SetOptionIndices(DecodeExtinguishOptions(ExtinguishOptionWordsOf(channel1)));
    TfrmIOModule::SelectNumber(f.cbDischarge, channel1.DischargeTime);
    TfrmIOModule::SelectNumber(f.edRelDelay, channel1.ReleaseDelay);
    TfrmIOModule::SelectNumber(f.edReleaseTime, channel1.ReleaseTime);
}

// Step 10.6: every 16-zone mimic of the panel that follows this 8-zone mimic takes its mode.
void copyModeToFollowers(TIOModule& modules, uint16_t panel, int address, uint16_t mode)
{
    // Moves the module cursor through the whole panel, so the caller has to post its own module
    // before this and find it again after.
    TIOChannel& channels = *modules.FChannels;
    for (bool found = modules.FindFirstOfNode(panel); found; found = modules.FindNextOfNode(panel)) {
        if (modules.FRecord.ModuleType != ModuleKind::Mimic16 || !channels.FindChannel(uint16_t(modules.FRecNo), 1))
            continue;
        // A follower keeps the address of its 8-zone mimic in channel 1's DelayStage2, a float
        // field, so it is rounded before comparing: 5.0 matches address 5.
        if (std::lround(channels.FRecord.DelayStage2) != address)
            continue;
        channels.FRecord.ModuleSettings = mode;
        channels.Post();
        modules.Post();
    }
}

}  // namespace

// Groups the lines by the kind letter that starts each key, in the order of the list below, and
// drops keys of other kinds. An empty result means none of these kinds uses the channel, which
// EditIOModuleRecord takes as leave to change its direction.
QStringList ChannelUseLines(TNetwork& net, TWhereUsed& whereUsed, int channelRecNo, int channelNumber)
{
    const QStringList keys = whereUsed.ShowWhereUsed(MakeKey('I', channelRecNo));
    const QString place = TWhereUsed::ChannelPlace(channelNumber);
    QStringList lines;
    for (const char kind : {'G', 'F', 'g', 'y', 'x', '1'}) {
        for (const QString& key : keys)
            if (!key.isEmpty() && key.at(0) == QLatin1Char(kind))
                lines << place + TWhereUsed::EntryLine(net, key);
    }
    return lines;
}

// ---- 'H' ----

void EditIOModuleRecord(IMainContext& context, const QString& key, TNavNode* treeNode)
{
    // Fills the module form, shows it and builds the ending. The starting directions are noted
    // before the form is shown, so that Write can tell which channels the user switched.
    TNetwork& net = context.Network();
    if (!net.FNodes)
        return;
    TNetNode& nodes = *net.FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    const int n = int(ParseMemberKey(key));
    // The module in hand need not be the one an edit from the list names.
    if (!modules.FindRecNo(n))
        return;
    const int type = modules.FRecord.ModuleType;
    if (type == 0)
        return;
    const uint16_t panel = modules.FRecord.NodeKey;
    const uint16_t moduleKey = uint16_t(n);

    TfrmIOModule& f = formOf(frmIOModule, context);
    f.SetNetwork(&net);
    f.SetStoreOnAnyClose(false);
    f.cmdOK->setEnabled(true);
    f.cmdCancel->setEnabled(true);
    f.cmbAddress->setEnabled(type != 32);
    // Must come before the values are filled in, because it resets the channels or the address
    // list of the shared form.
    layOutForType(f, type);
    f.txtName->setText(modules.FRecord.Name.str());
    if (type == ModuleKind::Zorvik && channels.FindChannel(moduleKey, 1))
        fillExtinguishOptions(f, channels.FRecord);

    // Takes the addresses of the panel's other modules out of the choice, so that two modules do
    // not end up on the same one. The module's own address stays available.
    for (bool found = modules.FindFirstOfNode(panel); found; found = modules.FindNextOfNode(panel))
        if (modules.FRecNo != n)
            f.RemoveAvailableAddress(modules.FRecord.Address, type);
    // The loop above left the cursor elsewhere; without this the address of another module would
    // be selected.
    modules.FindRecNo(n);
    f.SelectAddress(modules.FRecord.Address, type);
    f.PrepareChannels();
    if (type > 1)
        f.SetChannelTypeSelectable(false);

    for (int ch = 1; ch <= kChannels; ++ch) {
        // A channel without a record is skipped and keeps what the form was given when it was
        // reset.
        if (!channels.FindChannel(moduleKey, ch))
            continue;
        const RIOChannelRec& c = channels.FRecord;
        f.SetChannel(ch, c.IsOutput != 0, QString::number(c.Zone), c.Location.str());
        if (type == ModuleKind::Mimic8 && ch == 1)
            setMimicMode(f, c.ModuleSettings);
    }
    if (type != 1 && type != 8 && type != 9 && type != 15 && type != 16)
        f.ShowChannelPages(false);

    // Read from the form rather than the records, so that the comparison in Write is between like
    // and like, also for channels without a record.
    std::array<int, kChannels> direction{};
    for (int ch = 1; ch <= kChannels; ++ch)
        direction[size_t(ch - 1)] = f.IsChannelOutput(ch) ? dirOutput : dirInput;

    if (IsMimicModule(type)) {
        fillMimicAddresses(f, modules, panel);
        // fillMimicAddresses has moved the module cursor.
        modules.FindRecNo(n);
        if (channels.FindChannel(moduleKey, 1)) {
            setMimicMode(f, channels.FRecord.ModuleSettings);
            if (type == ModuleKind::Mimic16) {
                const QString address = QString::number(std::lround(channels.FRecord.DelayStage2));
                const int at = f.cmbMimicModeAddrs->findText(address, Qt::MatchExactly);
                const QSignalBlocker quiet(f.cmbMimicModeAddrs);
                // If the followed address is no longer in the list, the first entry is taken; with
                // an empty list nothing is selected.
                f.cmbMimicModeAddrs->setCurrentIndex(at >= 0 ? at : (f.cmbMimicModeAddrs->count() > 0 ? 0 : -1));
                // Called by hand because the blocker above holds back the combo's own signal.
                f.cmbMimicModeAddrsChange();
            }
        }
    }

    // Cancel writes nothing, but the module's node and the list are put back all the same.
    const bool accepted = context.ShowForm(&f) == mrOk;
    TEditEnding ending;
    ending.Panel = panel;
    // Captures the locals by reference, so it must run before this function returns; EndEdit is
    // called with it at the end.
    ending.Write = [&] {
        // The assignments below go to whichever record is current, so the module is found again
        // first.
        modules.FindRecNo(n);
        modules.FRecord.Name = f.txtName->text();
        modules.FRecord.Address = uint16_t(f.GetAddress());
        const int maxZone = nodes.MaxZoneNumber();
        if (type == ModuleKind::FOP)
            storeGridChannels(f, channels, n, maxZone);
        if (type == ModuleKind::Mimic8 && channels.FindChannel(moduleKey, 1)) {
            // Radio items count from 0 and stored modes from 1, so item 3 is stored as 4. The
            // mimic also records its own address in DelayStage2, the field in which a 16-zone
            // mimic names the one it follows.
            channels.FRecord.ModuleSettings = uint16_t(f.radMimicLED->ItemIndex() + 1);
            channels.FRecord.DelayStage2 = float(modules.FRecord.Address);
            channels.Post();
        }
        if (type == ModuleKind::IOModule) {
            // Only this module type can have channels marked dirChanged, so the check of uses
            // further down finds nothing to do for other types.
            for (int ch = 1; ch <= kChannels; ++ch) {
                int& state = direction[size_t(ch - 1)];
                if ((state == dirInput && f.IsChannelOutput(ch)) || (state == dirOutput && !f.IsChannelOutput(ch)))
                    state = dirChanged;
            }
            // Stored before the uses are checked, so a channel whose change of direction is
            // refused still gets its new name and zone.
            storeGridChannels(f, channels, n, maxZone);
        }
        // Posted before copyModeToFollowers moves the cursor away; the address is read beforehand
        // for the same reason.
        modules.Post();
        if (type == ModuleKind::Mimic8) {
            const int address = modules.FRecord.Address;
            copyModeToFollowers(modules, panel, address, uint16_t(f.radMimicLED->ItemIndex() + 1));
            modules.FindRecNo(n);
        }

        // A channel that cause-and-effect entries use keeps its direction.
        QStringList refusals;
        TWhereUsed whereUsed(net);
        for (int ch = 1; ch <= kChannels; ++ch) {
            int& state = direction[size_t(ch - 1)];
            if (state != dirChanged || !channels.FindChannel(moduleKey, ch))
                continue;
            const QStringList lines = ChannelUseLines(net, whereUsed, channels.FRecNo, ch);
            // One use is enough to refuse. The lines of the refused channels are collected and
            // shown in a single list, with OK as the only button left.
            if (!lines.isEmpty()) {
                refusals << lines;
                state = dirRefused;
            }
        }
        if (!refusals.isEmpty()) {
            TfrmStrings& list = formOf(frmStrings, context);
            list.Clear();
            list.cmdcancel->hide();
            list.cmdRemove->hide();
            list.cmdOK->show();
            list.SetMessage(QStringLiteral(
                "The following I/O Channels cannot be modified as they are used in the following Cause and Effect:-"));
            for (const QString& line : refusals)
                list.AddLine(line);
            context.ShowForm(&list);
        }
        // Runs after the check, so only switches that were not refused get the defaults of their
        // new direction; a dirRefused channel is passed over.
        if (type == ModuleKind::IOModule) {
            for (int ch = 1; ch <= kChannels; ++ch) {
                if (direction[size_t(ch - 1)] != dirChanged)
                    continue;
                if (f.IsChannelOutput(ch))
                    channels.SetOutputDefaults(type, moduleKey, ch);
                else
                    channels.SetInputDefaults(type, moduleKey, ch);
            }
        }
    };
    // Write is filled in whatever the user chose, but its step is listed only on acceptance. The
    // refresh steps are added after it in both cases, so they see the stored values.
    if (accepted)
        ending.Steps = {TEditStep::Stamp, TEditStep::Modified, TEditStep::Write};
    ending.Steps.insert(ending.Steps.end(), {TEditStep::Rebuild, TEditStep::Sort, TEditStep::List, TEditStep::Path});
    // Type 16 gets no node, key or builder. For the others Build takes n by value, so it does not
    // depend on this function's locals for the record number.
    if (type != 16) {
        ending.Node = treeNode;
        ending.Key = key;
        ending.Build = [&context, n](TNavNode* parent) { context.Navigator().AddIOModuleNode(parent, n); };
    }
    context.EndEdit(ending);
}

void ShowMimicModuleSetup(IMainContext& context, const TMimicSetup& setup)
{
    TNetwork& net = context.Network();
    if (!net.FNodes || !net.FNodes->FIOModules->FindRecNo(setup.ModuleRecNo))
        return;
    TfrmIOModule& f = formOf(frmIOModule, context);
    f.SetNetwork(&net);
    // Applies to this showing only and is switched off again after the form closes, because
    // EditIOModuleRecord uses the same form.
    f.SetStoreOnAnyClose(true);
    f.ResetChannels();
    f.ShowPages({TfrmIOModule::pgMimic}, TfrmIOModule::pgMimic);
    f.ShowChannelPages(true);
    f.grpMimic->hide();
    f.grpMimicAddrs->show();
    f.txtName->setText(net.FNodes->FIOModules->FRecord.Name.str());
    {
        const QSignalBlocker quiet(f.cmbMimicModeAddrs);
        f.cmbMimicModeAddrs->clear();
        for (int address : setup.MimicAddresses)
            f.cmbMimicModeAddrs->addItem(QString::number(address));
        // An address that is not in the list leaves the combo without a selection.
        f.cmbMimicModeAddrs->setCurrentIndex(f.cmbMimicModeAddrs->findText(QString::number(setup.SelectedAddress)));
    }
    f.radMimicLED->SetItemIndex(setup.LedModeIndex);
    // Nothing closes the page until the user has chosen the 8-zone mimic.
    f.cmdOK->setEnabled(false);
    f.cmdCancel->setEnabled(false);
    // The signals were blocked while the list was filled, so the handler is run once here. It
    // comes after the buttons are disabled, so that anything it does to them is not undone.
    f.cmbMimicModeAddrsChange();
    context.ShowForm(&f);
    f.SetStoreOnAnyClose(false);
}

// ---- 'o' ----

void EditLocalIORecord(IMainContext& context)
{
    TNetwork& net = context.Network();
    if (!net.FNodes || GetProductMode() == 1 || context.IsLiteProject())
        return;
    TNetNode& nodes = *net.FNodes;
    if (nodes.FRecord.Protocol == '0')
        return;
    TLocalIO& points = *nodes.FLocalIO;
    const uint16_t panel = uint16_t(nodes.FRecord.RecNo);
    TfrmEditLIO& f = formOf(frmEditLIO, context);
    // Sets the grids up for the kind of panel before the points are filled in.
    f.Setup(nodes.IsVariantPanel());
    for (bool found = points.FindFirstOfNode(panel); found; found = points.FindNextOfNode(panel)) {
        const RLocalIORec& p = points.FRecord;
        // Point types number the inputs first and the outputs from FirstLocalOutputType on. An
        // input's type is its row; an output's row is the distance from that limit, so the first
        // output type lands in row 0.
        if (p.LIOType < FirstLocalOutputType)
            f.SetInputRow(p.LIOType, p.Zone, p.Location.str());
        else
            f.SetOutputRow(p.LIOType - FirstLocalOutputType, p.Zone, p.Location.str());
    }
    f.lblName->setText(nodes.FRecord.Name.str());
    TEditEnding ending;
    // Cancel writes nothing; the list is refilled all the same.
    ending.Steps = {TEditStep::List};
    if (context.ShowForm(&f) == mrOk)
        ending.Steps = {TEditStep::Write, TEditStep::Modified, TEditStep::List};
    ending.Write = [&] {
        for (bool found = points.FindFirstOfNode(panel); found; found = points.FindNextOfNode(panel)) {
            RLocalIORec& p = points.FRecord;
            QTableWidget* grid = p.LIOType < FirstLocalOutputType ? f.stg1 : f.stg2;
            const int row = p.LIOType < FirstLocalOutputType ? p.LIOType : p.LIOType - FirstLocalOutputType;
            // A point with no row in the grid was not offered for editing, so its record is left
            // as it is.
            if (row >= grid->rowCount())
                continue;
            p.Location = grid->item(row, 1)->text().left(kLocationTextLength);
            QTableWidgetItem* zone = grid->item(row, 2);
            // The corrected zone goes back into the cell first and is then read from there, so the
            // grid and the record agree.
            zone->setText(CorrectedZoneText(zone->text(), TIOChannel::MaxZone));
            p.Zone = uint16_t(zone->text().toInt());
            // p refers to the cursor's record, so it has to be posted before the loop moves on.
            points.Post();
        }
    };
    context.EndEdit(ending);
}

// ---- 'A' ----

void EditSiteRecord(IMainContext& context)
{
    TNetwork& net = context.Network();
    TfrmEditSite& f = formOf(frmEditSite, context);
    f.SetSiteName(net.FSiteName);
    f.cmbDialTimeout->setCurrentIndex(net.FDialInTimeout);
    // The dial settings are only hidden; the combo is still filled, so the comparison after OK
    // finds its value unchanged.
    f.pnldial->setVisible(GetProductMode() != 1 && !context.IsLiteProject());
    if (context.ShowForm(&f) != mrOk)
        return;
    // OK on what was there changes nothing, and the project is not marked for it.
    if (f.txtName->text() == net.FSiteName && f.cmbDialTimeout->currentIndex() == net.FDialInTimeout)
        return;
    net.FSiteName = f.txtName->text();
    net.FDialInTimeout = f.cmbDialTimeout->currentIndex();
    TEditEnding ending;
    ending.Steps = {TEditStep::Modified, TEditStep::Caption, TEditStep::Path};
    // The site name is the caption of the tree's root node, so the new name is passed on for that
    // node.
    ending.Node = context.Navigator().RootNode();
    ending.Caption = net.FSiteName;
    context.EndEdit(ending);
}

// ---- 'q' ----

void EditModemRecord(IMainContext& context)
{
    TNetwork& net = context.Network();
    if (!net.FNodes)
        return;
    TNetNode& nodes = *net.FNodes;
    TfrmModem& f = formOf(frmModem, context);
    f.txtPhone->clear();
    f.txtPhone->setText(nodes.FRecord.SiteNumber.str());
    if (context.ShowForm(&f) != mrOk)
        return;
    nodes.FRecord.SiteNumber = f.txtPhone->text();
    // Posted here rather than in a Write function, so the record is up to date before EndEdit runs
    // the list step.
    nodes.Post();
    context.EndEdit({.Steps = {TEditStep::List, TEditStep::Modified}});
}

// ---- 'v' ----

namespace {

// Turns the record's bytes into what the controls can show. Contact ID counts as on only for the
// value 1, while the line monitors, report groups and backup flags count as on for any value other
// than 0.
TDialerValues dialerValuesOf(const RNodeRec& r)
{
    TDialerValues v;
    v.SiteNumber = r.SiteNumber.str();
    for (size_t i = 0; i < 4; ++i) {
        v.Phones[i] = r.DialerPhone[i].str();
        v.Accounts[i] = r.DialerAccount[i].str();
        v.ContactId[i] = r.AccountContactId[i] == 1;
    }
    v.Line1 = r.LineMonitor1 != 0;
    v.Line2 = r.LineMonitor2 != 0;
    for (size_t i = 0; i < v.ReportGroups.size(); ++i)
        v.ReportGroups[i] = r.DialerReportFlags[i] != 0;
    v.Rings = r.RingsBeforeAnswer;
    v.DialType = r.DialType;
    // The backup flags belong to the second and fourth numbers, hence indexes 1 and 3. The other
    // two bytes are neither read here nor written by storeDialerValues.
    v.Backup2 = r.BackupReport[1] != 0;
    v.Backup4 = r.BackupReport[3] != 0;
    v.TestHour = r.DialerTestHour;
    v.TestMinute = r.DialerTestMinute;
    v.ByPoint = r.ReportByPoint == '1';
    return v;
}

// Writes what the user changed. The report flags and backup bytes share their bytes with panel
// options, so a value is written only where its control now says something else than it showed:
// an untouched dialog leaves the panel record as it was.
void storeDialerValues(RNodeRec& r, const TDialerValues& shown, const TDialerValues& now)
{
    if (now.SiteNumber != shown.SiteNumber)
        r.SiteNumber = now.SiteNumber;
    for (size_t i = 0; i < 4; ++i) {
        if (now.Phones[i] != shown.Phones[i])
            r.DialerPhone[i] = now.Phones[i];
        if (now.Accounts[i] != shown.Accounts[i])
            r.DialerAccount[i] = now.Accounts[i];
        if (now.ContactId[i] != shown.ContactId[i])
            r.AccountContactId[i] = now.ContactId[i] ? 1 : 0;
    }
    if (now.Line1 != shown.Line1)
        r.LineMonitor1 = now.Line1;
    if (now.Line2 != shown.Line2)
        r.LineMonitor2 = now.Line2;
    // A flag byte of 4 shows as ticked. Left alone it stays 4; unticked it becomes 0. Writing
    // without the comparison would turn it into 1 although the user had changed nothing.
    for (size_t i = 0; i < now.ReportGroups.size(); ++i)
        if (now.ReportGroups[i] != shown.ReportGroups[i])
            r.DialerReportFlags[i] = now.ReportGroups[i];
    if (now.Rings != shown.Rings)
        r.RingsBeforeAnswer = now.Rings;
    if (now.DialType != shown.DialType)
        r.DialType = now.DialType;
    if (now.Backup2 != shown.Backup2)
        r.BackupReport[1] = now.Backup2;
    if (now.Backup4 != shown.Backup4)
        r.BackupReport[3] = now.Backup4;
    if (now.TestHour != shown.TestHour)
        r.DialerTestHour = now.TestHour;
    if (now.TestMinute != shown.TestMinute)
        r.DialerTestMinute = now.TestMinute;
    // This field holds the characters '1' and '0', not the numbers.
    if (now.ByPoint != shown.ByPoint)
        r.ReportByPoint = now.ByPoint ? '1' : '0';
}

}  // namespace

void EditDialerRecord(IMainContext& context)
{
    TNetwork& net = context.Network();
    if (!net.FNodes)
        return;
    TNetNode& nodes = *net.FNodes;
    TfrmUSADialer& f = formOf(frmUSADialer, context);
    f.SetValues(dialerValuesOf(nodes.FRecord));
    // What the controls show, which may differ from the record where it holds a value the
    // controls cannot show (rings not listed, a test time out of range).
    const TDialerValues shown = f.Values();
    // Only mrCancel abandons the edit; any other result goes on to store.
    if (context.ShowForm(&f) == mrCancel)
        return;
    TEditEnding ending;
    ending.Steps = {TEditStep::Modified, TEditStep::Write, TEditStep::List};
    // Reads the form when the step runs, after the dialog has closed, and compares it with what
    // was shown at the start. It uses locals by reference, so it must run before this function
    // returns.
    ending.Write = [&] {
        storeDialerValues(nodes.FRecord, shown, f.Values());
        nodes.Post();
    };
    context.EndEdit(ending);
}
