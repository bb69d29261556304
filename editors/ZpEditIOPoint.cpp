// The edit dispatcher's cases for one channel of an I/O module ('I') and one of the panel's own
// inputs and outputs ('p'). Both open the point settings editor in its non-loop form. The two
// records share their input fields and output flags, so one pairing of fields and controls
// serves both.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>

#include "editors/ZpEditDispatcher.h"
#include "editors/ZpEditFill.h"
#include "editors/ZpEditFieldMap.h"
#include "editors/ZpEditRules.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "ui/ZpKeys.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpNavigator.h"

namespace {
// Modules of this type go their own way in filling, field pairing, description and write-back,
// because what their channels hold depends on the channel number and not just on input or output.
constexpr int kNacModule = 2;

// A text built as a short string of that capacity would keep it.
QString Bounded(const QString& text, int capacity)
{
    // The cut counts QChar units and leaves shorter text alone. Nested calls copy building a text
    // piece by piece, where each step can lose its own tail.
    return text.left(capacity);
}

// The output flags both records keep, with the box that shows each.
template <typename Rec>
struct TOutputFlag {
    uint8_t Rec::*Field;
    QCheckBox* TfrmEdit::*Box;
};
// Both directions run over this table: FillOutputPoint ticks the boxes from it and PointFields
// reads them back. A flag added here is therefore shown and paired at once, but both record types
// must have a field of that name.
template <typename Rec>
constexpr TOutputFlag<Rec> kOutputFlags[] = {
    {&Rec::Evacuatable, &TfrmEdit::chbEvacuatable},         {&Rec::PreAlarmOutput, &TfrmEdit::chbPreAlarmOutput},
    {&Rec::FaultOutput, &TfrmEdit::chbFaultOutput},         {&Rec::DefRingMode, &TfrmEdit::chbDefRing},
    {&Rec::AlertAlarmOutput, &TfrmEdit::chbAlertOutput},    {&Rec::TechAlarmOutput, &TfrmEdit::chbTechAlarmOutput},
    {&Rec::SecurityAlarmOutput, &TfrmEdit::chbSecurity},    {&Rec::Silenceable, &TfrmEdit::chbSilencable}};

// The output type comes as a separate argument because the two records keep it in different
// fields: ModuleSettings2 for a channel, OutputType for a panel point.
template <typename Rec>
void FillOutputPoint(TfrmEdit& f, const Rec& rec, int outputType)
{
    f.radouttype->SetItemIndex(outputType);
    for (const TOutputFlag<Rec>& flag : kOutputFlags<Rec>)
        (f.*flag.Box)->setChecked(rec.*flag.Field);
    f.SetOutputDelay(1, rec.DelayStage1);
    f.SetOutputDelay(2, rec.DelayStage2);
}

template <typename Rec>
void FillInputPoint(TfrmEdit& f, const Rec& rec, const QStringList& messages)
{
    // The messages must be loaded first. SetInputAction selects one by index, and
    // SetActionMessages clears the list, so the reverse order would lose the selection.
    f.SetActionMessages(messages);
    // Action codes count from 1 and list entries from 0, so code 3 selects entry 2. Codes past the
    // end of the list show as its last entry.
    f.SetInputAction(rec.InputAction, rec.InputActionMsg);
    // The list runs from 0 to 180 seconds in steps of ten and the entry is the delay divided by
    // ten, so 30 seconds selects entry 3.
    f.FillInputDelay180(rec.InputDelay);
    f.SetLatching(rec.Latching);
    f.SetBypassOutputDelay(rec.OutputDelayBypass);
}

// The zone, and the output or input settings, of either record.
template <typename Rec>
void PointFields(TFieldMap& map, TfrmEdit& f, Rec& rec, uint16_t Rec::*outputType)
{
    // Each pairing holds a reader that runs later and refers to the form, so the form must outlive
    // the map. Location is not paired here; the callers hand it to WriteChangedValues separately.
    map.Add(rec, &Rec::Zone, [&f] { return f.GetZone(); });
    // Only the settings that belong to the point's direction are paired, so the controls of the
    // other page have no route into the record.
    if (rec.IsOutput) {
        // A radio group with nothing selected reports a negative index, which is stored as type 0.
        map.Add(rec, outputType, [&f] { return std::max(f.radouttype->ItemIndex(), 0); });
        for (const TOutputFlag<Rec>& flag : kOutputFlags<Rec>) {
            // The reader captures the box pointer by value, so it does not depend on the loop
            // variable when it runs after the loop has ended.
            QCheckBox* box = f.*flag.Box;
            map.Add(rec, flag.Field, [box] { return box->isChecked() ? 1 : 0; });
        }
        map.Add(rec, &Rec::DelayStage1, [&f] { return float(f.GetOutputDelay(1)); });
        map.Add(rec, &Rec::DelayStage2, [&f] { return float(f.GetOutputDelay(2)); });
    } else {
        // This reader can change the form: with no action selected and the group not hidden,
        // GetInputAction selects the first entry and returns 1. With the group hidden it returns
        // 0.
        map.Add(rec, &Rec::InputAction, [&f] { return f.GetInputAction(); });
        map.Add(rec, &Rec::InputActionMsg, [&f] { return f.GetActionMessageIndex(); });
        map.Add(rec, &Rec::InputDelay, [&f] { return f.GetInputDelay(); });
        map.Add(rec, &Rec::Latching, [&f] { return f.GetLatching() ? 1 : 0; });
        map.Add(rec, &Rec::OutputDelayBypass, [&f] { return f.GetBypassOutputDelay() ? 1 : 0; });
    }
}

// What a NAC channel's option and temporal flag mean, by channel number.
void NacFields(TFieldMap& map, TfrmEdit& f, RIOChannelRec& channel)
{
    // Here Latching and OutputDelayBypass carry other settings than on an ordinary input. Only one
    // button of each radio pair is read, as the other is its opposite. The case numbers must match
    // those in FillIOChannel, which sets the same controls.
    switch (channel.Number) {
    case 10: map.Add(channel, &RIOChannelRec::Latching, [&f] { return f.rad12A->isChecked() ? 1 : 0; }); break;
    case 11: map.Add(channel, &RIOChannelRec::OutputDelayBypass, [&f] { return f.chk12Temp->isChecked() ? 1 : 0; }); break;
    case 12: map.Add(channel, &RIOChannelRec::Latching, [&f] { return f.rad34A->isChecked() ? 1 : 0; }); break;
    case 13: map.Add(channel, &RIOChannelRec::OutputDelayBypass, [&f] { return f.chk34Temp->isChecked() ? 1 : 0; }); break;
    case 14: map.Add(channel, &RIOChannelRec::Latching, [&f] { return f.radCommonYes->isChecked() ? 1 : 0; }); break;
    case 15: map.Add(channel, &RIOChannelRec::Latching, [&f] { return f.radAuxon->isChecked() ? 1 : 0; }); break;
    default: break;
    }
}

void ChannelFields(TFieldMap& map, TfrmEdit& f, RIOChannelRec& channel, int moduleType)
{
    // A NAC module's channels from 5 up skip the common pairing. Otherwise an input such as
    // channel 12 would have Latching paired both with the latching group and with rad34A. Channel
    // 3 gets only the common fields, channel 12 only its option, and channel 7 none.
    if (moduleType != kNacModule || channel.Number < 5)
        PointFields(map, f, channel, &RIOChannelRec::ModuleSettings2);
    if (moduleType == kNacModule)
        NacFields(map, f, channel);
}

void LocalIOFields(TFieldMap& map, TfrmEdit& f, RLocalIORec& point)
{
    // In this product mode the point is shown on controls of its own, so the common pairing is
    // left out altogether and the function returns early.
    if (GetProductMode() == 1) {
        map.Add(point, &RLocalIORec::Zone, [&f] { return f.GetZone(); });
        map.Add(point, &RLocalIORec::Evacuatable, [&f] { return f.chkYorvEvac->isChecked() ? 1 : 0; });
        map.Add(point, &RLocalIORec::DefRingMode, [&f] { return f.chkYorvDefRM->isChecked() ? 1 : 0; });
        map.Add(point, &RLocalIORec::Silenceable, [&f] { return f.chbYorvSil->isChecked() ? 1 : 0; });
        map.Add(point, &RLocalIORec::OutputDelayBypass, [&f] { return f.cmbDelay->currentIndex() > 0 ? 1 : 0; });
        map.Add(point, &RLocalIORec::Resettable, [&f] { return f.chkyorvReset->isChecked() ? 1 : 0; });
        map.Add(point, &RLocalIORec::PreAlarmOutput, [&f] { return f.chkYorvPulse->isChecked() ? 1 : 0; });
        map.Add(point, &RLocalIORec::Zone, [&f] { return f.radZone->ItemIndex() + 1; });
        return;
    }
    PointFields(map, f, point, &RLocalIORec::OutputType);
    if (point.IsOutput) {
        map.Add(point, &RLocalIORec::PulseTime, [] { return TfrmEdit::GetOutputReserved(); });
        // The colour is paired for just the LED types that FillLocalIO shows it for; it resets a
        // colour found on other output types.
        if (IsOneOf(point.LIOType, {22, 23, 24}))
            map.Add(point, &RLocalIORec::LedColour, [&f] { return f.GetLEDColour(); });
    }
}

QString ChannelDescription(const RIOModuleRec& module, const RIOChannelRec& channel, bool& changed)
{
    const QString name = module.Name.str();
    // A name of 15 characters just fits with its separator. One of 16 loses the last space, and
    // one of 18 or more loses the whole separator.
    const QString dash = Bounded(name + QStringLiteral(" - "), 18);
    const int number = channel.Number;
    // Set for the kinds below that have a description; the branches without one set it back, and
    // the caller then shows an empty label.
    changed = true;
    switch (module.ModuleType) {
    // The numbering runs on from module to module, sixteen channels each, starting at address 20:
    // channel 1 there gives 1 + 320 - 320 = 1, and channel 3 at address 21 gives 3 + 336 - 320 =
    // 19.
    case 7: return dash + QString::number(number + module.Address * 16 - 320);
    case 8:
    case 9:
    case kNacModule: return Bounded(dash + channel.Location.str(), 58);
    case 1:
        // The limits grow with each piece: 17 for name and gap, 25 with the eight characters of
        // the word and its space, 26 with one more space. A long name is cut at 17, so the word
        // and the number always remain whole.
        return Bounded(Bounded(Bounded(name + QStringLiteral("  "), 17) + QStringLiteral("Channel "), 25) + u' ', 26)
               + QString::number(number);
    case ModuleKind::ZoneBoard: {
        QString text;
        TIOChannel::ZoneBoardChannelName(number, true, text);
        return text;
    }
    case 3: {
        static const char* const names[] = {"Sounder 01", "Sounder 02", "Sounder 03", "Sounder 04", "Sounder 05",
                                            "Sounder 06", "Output 01",  "Output 02"};
        // Channels 1 to 8 index the table from 0, so channel 7 gives "Output 01". Channels 15 and
        // 16 are the inputs, and the numbers between have no description.
        if (number >= 1 && number <= 8)
            return dash + QLatin1String(names[number - 1]);
        if (number == 15 || number == 16)
            return dash + (number == 15 ? QStringLiteral("Input 01") : QStringLiteral("Input 02"));
        changed = false;
        return {};
    }
    // With the prefix held to 18 characters, the word ends by 23 and the space by 24, so the
    // number is added uncut.
    case 4: return Bounded(Bounded(dash + QStringLiteral("Relay"), 23) + u' ', 24) + QString::number(number);
    default: changed = false; return {};
    }
}
}  // namespace

// ---- The form filled for a channel or a panel point ------------------------------------------

bool TPointFill::FillIOChannel()
{
    // Works on the current channel, module and node records, which the caller must have positioned
    // first. A false result means no editor is to open; by then only the form's point marker may
    // have been set.
    TNetwork& net = Network();
    TNetNode& nodes = *net.FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    TfrmEdit& f = PointEditor();
    // A reference to the table's current record, while the module below is a copy. Moving the
    // channel table would change what this one refers to.
    RIOChannelRec& channel = channels.FRecord;
    const RIOModuleRec module = modules.FRecord;
    const int moduleType = module.ModuleType;
    const int number = channel.Number;
    // 1.
    if (moduleType == ModuleKind::IOModule && channel.IsOutput && number == 1)
        f.FPointMarker = 1;
    else if (number > 0)
        f.FPointMarker = 2;
    // 2. Half of a zone board's channels are the other half's fault lines.
    if (moduleType == ModuleKind::ZoneBoard && IsOneOf(number, {2, 4, 7, 8, 10, 12, 14, 16}))
        return false;
    // 3.
    f.ResetControls();
    f.SetupNonLoopPoint();
    f.SetZone(channel.Zone);
    f.SetLocationTexts(net.FLocationTexts);
    f.cmbLocation->setEditText(channel.Location.str());
    // 4.
    bool described = false;
    const QString description = ChannelDescription(module, channel, described);
    // A kind with no description of its own shows none, rather than the last point's.
    f.lblDescription->setText(described ? description : QString());
    if (IsMimicModule(moduleType)) {
        f.bevAckAlarm->hide();
        f.IOMimicAttributes(true);
    }
    if (moduleType == kNacModule) {
        // 5.
        f.ShowNacPage();
        // Channels 1 to 4 are filled as ordinary outputs, the same range that ChannelFields gives
        // the common pairing. Higher ones show only a message label for their direction and the
        // setup for their number.
        if (number > 4) {
            f.lblmsgoutput->setVisible(channel.IsOutput);
            f.lblmsginput->setVisible(!channel.IsOutput);
            f.lblmsg->hide();
        } else {
            f.ShowOutputPage();
            FillOutputPoint(f, channel, channel.ModuleSettings2);
            f.bevDelay->hide();
        }
        if (number >= 5 && number <= 8)
            f.SetupNacInput();
        if (number >= 10 && number <= 13)
            f.SetupNacOutput(number);
        // Both buttons of a pair are set because a checked button in an exclusive group cannot
        // simply be unchecked; checking its partner is what clears it.
        const bool option = channel.Latching;
        if (number == 10) {
            f.rad12A->setChecked(option);
            f.rad12B->setChecked(!option);
        } else if (number == 11) {
            f.chk12Temp->setChecked(channel.OutputDelayBypass);
        } else if (number == 12) {
            f.rad34A->setChecked(option);
            f.rad34B->setChecked(!option);
        } else if (number == 13) {
            f.chk34Temp->setChecked(channel.OutputDelayBypass);
        } else if (number == 14) {
            f.SetupNacCommon();
            f.radCommonYes->setChecked(option);
            f.radCommonNo->setChecked(!option);
        } else if (number == 15) {
            f.SetupNacAux();
            f.radAuxon->setChecked(option);
            f.radAuxoff->setChecked(!option);
        }
    } else {
        // 6.
        f.grbIncludeZonal->hide();
        // The page shown follows the same IsOutput test as PointFields, so the controls filled
        // here are the ones read back.
        if (channel.IsOutput) {
            f.ShowOutputPage();
            FillOutputPoint(f, channel, channel.ModuleSettings2);
        } else {
            f.ShowInputPage(false);
            FillInputPoint(f, channel, net.FUserMessages);
        }
    }
    // 7.
    nodes.FLocalIO->FindFirstOfNode(uint16_t(nodes.FRecNo));
    return true;
}

void TPointFill::FillLocalIO()
{
    TNetwork& net = Network();
    TNetNode& nodes = *net.FNodes;
    TLocalIO& localIO = *nodes.FLocalIO;
    TfrmEdit& f = PointEditor();
    RLocalIORec& point = localIO.FRecord;
    // Has to be the same test as in LocalIOFields, since it decides which set of controls is
    // filled and which is read.
    const bool single = GetProductMode() == 1;
    // 1.
    f.FPointMarker = 2;
    f.ResetControls();
    f.SetupNonLoopPoint();
    f.SetZone(point.Zone);
    f.SetLocationTexts(net.FLocationTexts);
    f.cmbLocation->setEditText(point.Location.str());
    // 2.
    const QString panelName = Bounded(nodes.FRecord.Name.str() + u' ', 16);
    // The prefix is held to 16 characters including its space, so a 16-character name runs
    // straight into the point's name. In single mode the type indexes a name table and is checked
    // first; a type beyond it shows the panel name alone.
    if (!single)
        f.lblDescription->setText(panelName + GetLocalIOName(point.LIOType, nodes.IsVariantPanel()));
    else if (point.LIOType < LocalOutputNames.size())
        f.lblDescription->setText(panelName + QLatin1String(LocalOutputNames[point.LIOType]));
    else
        f.lblDescription->setText(panelName);
    // 3.
    f.grbIncludeZonal->hide();
    if (point.IsOutput) {
        // 4.
        f.ShowOutputPage();
        if (single) {
            f.FillPanelDelayList(nodes.FRecord.ToneFire);
            f.ShowDevicePropertiesOutput(false);
            f.chkYorvEvac->setChecked(point.Evacuatable);
            f.chkYorvDefRM->setChecked(point.DefRingMode);
            // This tick does not come from the record and is not stored: in this mode the
            // evacuation flag is read from chkYorvEvac.
            f.chbEvacuatable->setChecked(true);
            f.radInputActClick();
            f.chbYorvSil->setChecked(point.Silenceable);
            SelectEntry(f.cmbDelay, point.OutputDelayBypass ? 1 : 0);
            f.chkyorvReset->setChecked(point.Resettable);
            // Zones count from 1 and the group's entries from 0, so zone 3 selects entry 2. The
            // field pairing adds the 1 back.
            f.radZone->SetItemIndex(point.Zone - 1);
            if (nodes.FRecord.Protocol == 'A') {
                f.chkYorvPulse->setChecked(point.PreAlarmOutput);
                f.chkYorvPulse->show();
            }
        } else {
            FillOutputPoint(f, point, point.OutputType);
            f.lblRelay1->setVisible(point.LIOType == 14);
            f.lblRelay2->setVisible(point.LIOType == 15);
            f.pnlnote->show();
            if (point.LedColour != 0) {
                if (IsOneOf(point.LIOType, {22, 23, 24})) {
                    f.pnlnote->hide();
                    f.SetLEDColour(point.LedColour);
                } else {
                    // A colour only the LED outputs have is cleared at once, whatever the user then does.
                    point.LedColour = 0;
                    // Posted while the form is still being filled, so cancelling the editor does
                    // not bring the colour back.
                    localIO.Post();
                    // Tells EditLocalIOPoint to mark the data as modified, which it does before
                    // the form is shown and so whatever its result.
                    Corrected = true;
                }
            }
        }
    } else {
        // 5.
        f.ShowInputPage(false);
        FillInputPoint(f, point, net.FUserMessages);
    }
}

void TPointFill::ChannelFields(TFieldMap& map, RIOChannelRec& channel, int moduleType)
{
    ::ChannelFields(map, PointEditor(), channel, moduleType);
}

void TPointFill::LocalIOFields(TFieldMap& map, RLocalIORec& point)
{
    ::LocalIOFields(map, PointEditor(), point);
}

// ---- The dispatcher's cases ----------------------------------------------------------------------

void TEditDispatcher::EditIOChannel(int n)
{
    TNetwork& net = Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return;
    TNetNode& nodes = *net.FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    // The key's records, checked: a channel whose module is gone opens nothing.
    if (!channels.GotoRecord(n) || !modules.FindRecNo(channels.FRecord.ModuleKey) || modules.FRecord.Deleted
        || !nodes.GotoRecord(modules.FRecord.NodeKey))
        return;
    TfrmEdit& f = PointEditor();
    TPointFill fill(f, net);
    if (!fill.FillIOChannel())
        return;
    // Kept by value so that the pairing after the dialog uses the same module type as the one
    // before it, wherever the module table then stands.
    const int moduleType = modules.FRecord.ModuleType;
    // 8.
    TakeFilledValues([&](TFieldMap& map) { fill.ChannelFields(map, channels.FRecord, moduleType); });
    const QString key = MakeKey('I', n);
    // Holds the key just while the form is open; it is cleared before the result is looked at, so
    // the early return below leaves none behind.
    m_editedKey = key;
    const int result = m_context.ShowForm(&f);
    m_editedKey.clear();
    // The channel is looked up again by number, so the values go to the right record even if the
    // table moved while the form was open. If it can no longer be found, nothing is written.
    if (result != mrOk || !channels.GotoRecord(n))
        return;

    // Write-back 1-3.
    RIOChannelRec& edited = channels.FRecord;
    // The pairing is built afresh on the record just found, with the same rules as when the filled
    // values were taken.
    WriteChangedValues(edited.Location, [&](TFieldMap& map) { fill.ChannelFields(map, edited, moduleType); });
    // 4.
    if (moduleType == kNacModule) {
        // Comes before both the caption and the post, so that the tree and the stored record get
        // the same substitute name.
        if (edited.Location.str().isEmpty())
            edited.Location = QStringLiteral("NAC Fault");
        // The caption changes only if the selected tree node is this channel's own; the selection
        // may be another node or none.
        if (TNavNode* node = m_context.SelectedNode(); node && node->Key() == key)
            m_context.Navigator().Model().SetCaption(node, edited.Location.str());
    }
    // 5, 6.
    channels.Post();
    RebuildListRow(key, m_listItem);
}

void TEditDispatcher::EditLocalIOPoint(int n)
{
    TNetwork& net = Network();
    if (!net.FNodes || !net.FNodes->IsOpen())
        return;
    TNetNode& nodes = *net.FNodes;
    TLocalIO& localIO = *nodes.FLocalIO;
    // The order matters: the node is found through the key in the point record that the first call
    // makes current. If either is missing, no editor opens.
    if (!localIO.GotoRecord(n) || !nodes.GotoRecord(localIO.FRecord.NodeKey))
        return;
    TfrmEdit& f = PointEditor();
    TPointFill fill(f, net);
    fill.FillLocalIO();
    if (fill.Corrected)
        MarkModified();
    // Taken after the fill, including any colour reset, so these values describe the form as the
    // user first sees it.
    TakeFilledValues([&](TFieldMap& map) { fill.LocalIOFields(map, localIO.FRecord); });
    const QString key = MakeKey('p', n);
    m_editedKey = key;
    const int result = m_context.ShowForm(&f);
    m_editedKey.clear();
    // 6.
    if (result != mrOk || !localIO.GotoRecord(n))
        return;
    // Write-back 1-6.
    RLocalIORec& edited = localIO.FRecord;
    // The point was looked up again after the dialog, and the same pairing now runs against that
    // record. The post that follows stores the result.
    WriteChangedValues(edited.Location, [&](TFieldMap& map) { fill.LocalIOFields(map, edited); });
    localIO.Post();
    // 7.
    RebuildListRow(key, m_listItem);
}
