/*
 * Lays out a module's channel records with the settings its type calls for, and finds, edits and
 * upgrades those records. ApplyTemplate chooses input or output defaults for a channel from the
 * module type's template; the chosen setter finds the channel, fills in FRecord and posts it, and
 * ApplyTemplate then finds it again to add the caption. Every step shares the table's one cursor
 * and FRecord, so a lookup must succeed before fields are written, and a caller's position is
 * lost.
 */
#include "model/WIOChan.h"

#include "model/WIOMod.h"
#include "model/unBaseConsts.h"

namespace {

// Input action numbers the channel defaults use.
constexpr uint16_t ActionNone = 0;
constexpr uint16_t ActionFire = 1;
constexpr uint16_t ActionFault = 2;

// Keeps both action fields alike. Where they must differ, as on channel 14 of type 32, they are
// assigned one by one.
void SetAction(RIOChannelRec& r, uint16_t action)
{
    r.InputAction = action;
    r.InputActionMsg = action;
}

// The four flags a sounder-like output follows together.
void SetSounderFlags(RIOChannelRec& r, uint8_t on)
{
    r.DefRingMode = on;
    r.Evacuatable = on;
    r.Silenceable = on;
    r.AlertAlarmOutput = on;
}

// Resets the common input settings, with fault as the starting action, then lets the type's case
// change what differs. Zone and Location keep their old values unless a case sets them.
void InputDefaults(RIOChannelRec& r, int type, int n)
{
    r.IsOutput = 0;
    SetAction(r, ActionFault);
    r.InputDelay = 0;
    // Every flag from Latching to BeamReset: eleven one-byte fields in a row.
    std::memset(&r.Latching, 0, offsetof(RIOChannelRec, BeamReset) - offsetof(RIOChannelRec, Latching) + 1);
    r.PulseTime = 0;
    r.DelayStage1 = 0;
    r.DelayStage2 = 0;
    r.NoChannel = 0;
    r.RepeaterFitted = 0;

    switch (type) {
    case 16:
        SetAction(r, ActionNone);
        r.ModuleSettings = 0;
        r.ModuleSettings2 = 0;
        r.DischargeTime = 0;
        r.ReleaseDelay = 0;
        r.ReleaseTime = 0;
        r.Location = QStringLiteral("Zorvik");
        r.Latching = 1;
        break;
    case 7:
        SetAction(r, ActionFire);
        r.Location = QStringLiteral("Tobric Channel");
        r.Latching = 1;
        break;
    case 5:
        // Agrees with the captions in ZoneBoardChannelName: odd channels from 9 to 15 report fire,
        // while the even ones keep the fault action set above.
        if (n == 9 || n == 11 || n == 13 || n == 15)
            SetAction(r, ActionFire);
        else if (n == 10 || n == 12)
            r.Latching = 1;
        break;
    case 3:
        if (n >= 9 && n <= 14)
            r.Latching = 1;
        break;
    case 15:
        // The channel number doubles as the zone: channel 7 reports for zone 7.
        r.Zone = uint16_t(n);
        SetAction(r, 6);
        break;
    case 32:
        switch (n) {
        case 12:
            r.Latching = 1;
            break;
        case 13:
            SetAction(r, 17);
            r.Latching = 1;
            break;
        case 14:
            r.InputAction = uint16_t(InputActionDisablement);
            r.InputActionMsg = 12;
            break;
        case 15:
            SetAction(r, 13);
            r.Latching = 1;
            break;
        case 16:
            SetAction(r, 14);
            break;
        }
        break;
    case 8:
        // Channel 14 gets action 15, channel 15 gets 9 and channel 16 gets 8. These inputs belong
        // to no zone, unlike the outputs of the same type, whose zone is their channel number.
        if (n >= 14 && n <= 16) {
            SetAction(r, n == 14 ? 15 : n == 15 ? 9 : 8);
            r.Latching = 0;
            r.Zone = 0;
        }
        break;
    }
}

bool HasOutputDefaults(int type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 9: case 32:
        return true;
    default:
        return false;
    }
}

// Clears the common output settings first; the type branches after that override them, so they
// must stay below. Location is not touched.
void OutputDefaults(RIOChannelRec& r, int type, int n)
{
    r.IsOutput = 1;
    r.InputAction = 0;
    r.InputActionMsg = 0;
    r.InputDelay = 0;
    r.Latching = 0;
    r.OutputDelayBypass = 0;
    r.PreAlarmOutput = 0;
    r.FaultOutput = 0;
    r.AlertAlarmOutput = 0;
    r.TechAlarmOutput = 0;
    r.SecurityAlarmOutput = 0;
    r.BeamReset = 0;
    r.PulseTime = 0;
    r.DelayStage1 = 0;
    r.NoChannel = 0;
    r.RepeaterFitted = 0;

    // Sets three flags directly instead of calling SetSounderFlags, which would also turn on
    // AlertAlarmOutput. The return keeps the general values below from undoing them.
    if (type == 2) {
        r.Evacuatable = 1;
        r.DefRingMode = 1;
        r.Silenceable = 1;
        r.DelayStage2 = 0;
        return;
    }
    r.Evacuatable = 0;
    r.Silenceable = 0;
    r.DefRingMode = (type == 3 || type == 4) ? 0 : 1;
    if (type == 8) {
        // Mimic outputs light their zone. The mimics keep DelayStage2: on a 16-zone mimic's
        // channel 1 it holds the address of the 8-zone mimic it follows.
        r.Zone = uint16_t(n);
        // Replaces the ring mode set just above: channels 1 to 9 keep it, those from 10 on lose
        // it, and channel 10 signals faults.
        r.DefRingMode = n <= 9 ? 1 : 0;
        if (n == 10)
            r.FaultOutput = 1;
    } else if (type == 9) {
        r.Zone = uint16_t(n);
    } else {
        r.DelayStage2 = 0;
    }
    // Channels 1 to 6 act as sounders, 7 and 8 are outputs without the sounder flags, and 9 to 16
    // are turned back into inputs.
    if (type == 3) {
        if (n >= 1 && n <= 6)
            SetSounderFlags(r, 1);
        else if (n == 7 || n == 8)
            SetSounderFlags(r, 0);
        else if (n >= 9 && n <= 16)
            r.IsOutput = 0;
    } else if (type == 5) {
        // By the captions in ZoneBoardChannelName these are the two sounders and the fire relay;
        // channel 6, the fault relay, loses the ring mode given above.
        if (n == 1 || n == 3 || n == 5) {
            SetSounderFlags(r, 1);
        } else if (n == 6) {
            r.FaultOutput = 1;
            SetSounderFlags(r, 0);
        }
    }
}

}  // namespace

bool TIOChannel::AppendRecord(uint16_t ModuleKey, const QString& Text, int Zone, int Number)
{
    // Comes before the assignments because it readies the blank record they fill.
    BeginAppend();
    FRecord.ModuleKey = ModuleKey;
    FRecord.Location = Text;
    FRecord.Zone = StoredZone(Zone);
    FRecord.Number = uint16_t(Number);
    return Post();
}

// The start record is included in the search, so a continued search has to pass the one after the
// current record.
bool TIOChannel::ScanModule(int start, uint16_t ModuleKey)
{
    return ScanFrom(start, false, [ModuleKey](const RIOChannelRec& r) { return r.ModuleKey == ModuleKey; });
}

bool TIOChannel::FindFirstOfModule(uint16_t ModuleKey)
{
    return ScanModule(0, ModuleKey);
}

// Continues from the cursor, so the loop body must not leave it on another record between calls.
bool TIOChannel::FindNextOfModule(uint16_t ModuleKey)
{
    return ScanModule(FRecNo + 1, ModuleKey);
}

// Compares as int, so a negative Number matches nothing instead of wrapping to a large 16-bit
// value.
bool TIOChannel::FindChannel(uint16_t ModuleKey, int Number)
{
    return ScanFrom(0, false, [ModuleKey, Number](const RIOChannelRec& r) {
        return r.ModuleKey == ModuleKey && int(r.Number) == Number;
    });
}

void TIOChannel::SetInputDefaults(int ModuleType, uint16_t ModuleKey, int Number)
{
    if (!FindChannel(ModuleKey, Number))
        return;
    InputDefaults(FRecord, ModuleType, Number);
    Post();
}

void TIOChannel::SetOutputDefaults(int ModuleType, uint16_t ModuleKey, int Number)
{
    // The type is tested first, so a type without output defaults neither moves the cursor nor
    // writes.
    if (!HasOutputDefaults(ModuleType) || !FindChannel(ModuleKey, Number))
        return;
    OutputDefaults(FRecord, ModuleType, Number);
    Post();
}

void TIOChannel::ApplyTemplate(int ModuleType)
{
    // Copied before the loop, since each pass moves the cursor and reloads FRecord.
    const uint16_t key = FRecord.ModuleKey;
    for (int n = 1; n <= ChannelsPerModule; ++n)
        ApplyTemplate(ModuleType, key, n);
}

void TIOChannel::ApplyTemplate(int ModuleType, uint16_t ModuleKey, int Number)
{
    // All channels of these two kinds are inputs. Returning here skips the template caption, so a
    // Location set by InputDefaults stays.
    if (ModuleType == ModuleKind::Tobric || ModuleType == ModuleKind::Zorvik) {
        SetInputDefaults(ModuleType, ModuleKey, Number);
        return;
    }
    // The zone board's channels without a template kind are still inputs.
    if (ModuleType == ModuleKind::ZoneBoard && (Number == 2 || Number == 4 || Number == 7 || Number == 8 || Number == 10
                            || Number == 12 || Number == 14 || Number == 16))
        SetInputDefaults(5, ModuleKey, Number);
    // The entry's own kinds, not TemplateChannelKind: channels 9 to 14 of the sounder board are
    // inputs here.
    const IOTemplate& entry = IOTemplateOf(ModuleType);
    // Channel numbers start at 1 and the arrays at 0; Number is not checked before it is used as
    // an index.
    const int kind = entry.Kind[size_t(Number - 1)];
    if (kind == IOChannelOutput)
        SetOutputDefaults(ModuleType, ModuleKey, Number);
    else if (kind == IOChannelInput)
        SetInputDefaults(ModuleType, ModuleKey, Number);
    // Needed even after a setter: a channel of kind none may not have been loaded yet, and a
    // missing one must not be written.
    if (!FindChannel(ModuleKey, Number))
        return;
    // Must follow the defaults, which reset this flag to 0.
    if (kind == IOChannelNone)
        FRecord.NoChannel = 1;
    const std::string_view name = entry.ChannelName[size_t(Number - 1)];
    // The length goes along with the bytes because a string_view need not end in a zero.
    FRecord.Location.setBytes(QByteArray(name.data(), qsizetype(name.size())));
    Post();
}

void TIOChannel::SetNameAndZone(uint16_t ModuleKey, int Number, int Zone, const QString& Text)
{
    if (!FindChannel(ModuleKey, Number))
        return;
    FRecord.Location = Text;
    FRecord.Zone = StoredZone(Zone);
    Post();
}

void TIOChannel::ZoneBoardChannelName(int Number, bool LongForm, QString& Text)
{
    static const char* const first[8] = {"Sounder 01", "Sounder Fault 01", "Sounder 02", "Sounder Fault 02",
                                         "Fire Relay", "Fault Relay",      "Reset",      "Power Fault"};
    if (Number >= 1 && Number <= 8) {
        Text = QString::fromLatin1(first[Number - 1]);
    } else if (Number >= 9 && Number <= 16) {
        // Two channels share a zone: 11 and 12 both give (2 or 3) / 2 + 1 = 2, hence "Detection
        // Zone 02", with " - Fire" for 11 and " - Fault" for 12 in the long form.
        const int zone = (Number - 9) / 2 + 1;
        Text = QStringLiteral("Detection Zone %1").arg(zone, 2, 10, QLatin1Char('0'));
        if (LongForm)
            Text += (Number % 2 == 1) ? QStringLiteral(" - Fire") : QStringLiteral(" - Fault");
    }
}

bool TIOChannel::Upgrade88(const QString& channelFile)
{
    return UpgradeRecords<RIOChannelRec88, RIOChannelRec>(channelFile, [](const RIOChannelRec88& o, RIOChannelRec& n, int) {
        // Covers everything up to the delay stages. The later fields are copied singly because
        // they moved up three bytes, ModuleSettings from 75 to 78 for instance; NoChannel starts
        // at 0 as the old byte 85 is dropped.
        UpgradePointSettings(o, n);
        n.Reserved77 = o.Reserved74;
        n.ModuleSettings = o.ModuleSettings;
        n.ModuleSettings2 = o.ModuleSettings2;
        n.DischargeTime = o.DischargeTime;
        n.ReleaseDelay = o.ReleaseDelay;
        n.ReleaseTime = o.ReleaseTime;
        n.NoChannel = 0;
        n.RepeaterFitted = o.RepeaterFitted;
        n.Reserved90 = o.Reserved87;
    });
}
