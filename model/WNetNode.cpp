/*
 * Keeps a network's panel records and owns the loop, I/O module and local point tables whose
 * records belong to those panels. Edits work on the record under each table's cursor: the panel is
 * positioned first, then its loop and device, the child table is changed, and the panel's counters
 * are adjusted in FRecord and posted. Because these calls move shared cursors, several methods
 * save a position and return to it. Appending a panel marks the tables beforehand so that a
 * failure can be undone in all of them. The upgrade functions convert older record sizes by
 * copying byte ranges to their new offsets and filling in what the old layout did not have.
 */
#include "model/WNetNode.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "model/PanelServices.h"
#include "model/TimeStamp.h"
#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"

namespace {
// A borrowed pointer that is not deleted here. It stays null until SetPanelServices is called, so
// the calls below test it first.
IPanelServices* g_services = nullptr;

bool singlePanelMode()
{
    return GetProductMode() == 1;
}

void setDefaultDayHours(RNodeRec& r)
{
    for (auto& day : r.DayHours) {
        // Each byte covers eight hours, lowest bit first: 128 is bit 7 of the first byte for hour
        // 7, 255 is hours 8 to 15, and 1 is bit 0 of the third byte for hour 16.
        day[0] = 128;  // hours 7 to 16
        day[1] = 255;
        day[2] = 1;
    }
}

void fillWords(uint16_t* words, int count, uint16_t value)
{
    for (int i = 0; i < count; ++i)
        words[i] = value;
}

// Byte-level helpers for the old panel layouts, which exist only as offsets.
void copyBytes(const char* from, int fromOffset, char* to, int toOffset, int size)
{
    std::memcpy(to + toOffset, from + fromOffset, size_t(size));
}

void setWords(char* to, int offset, int count, uint16_t value)
{
    // Copied bytewise because the offset may be odd, as 155 and 667 are, where a uint16_t pointer
    // would be misaligned.
    for (int i = 0; i < count; ++i)
        std::memcpy(to + offset + 2 * i, &value, 2);
}

// Every upgrade keeps RecNo to IntrinsicallySafe and the three counters.
void copyCommonHead(const char* o, char* n)
{
    // Bytes 147 and 148, the pattern, are left out because the callers differ: some copy it and
    // startFromEventTables sets it to 0.
    copyBytes(o, 0, n, 0, 147);
    copyBytes(o, 149, n, 149, 6);
}

RNodeRec& asNode(char* n)
{
    // Meant for converters whose target is the current record layout. The steps that end at 681 or
    // 809 bytes must write by offset alone, since their buffers are shorter than RNodeRec.
    return *reinterpret_cast<RNodeRec*>(n);
}

// The start the 809- and 823-byte layouts share: the common head, no pattern, the four event
// tables they had and a new buzzer table.
RNodeRec& startFromEventTables(const char* o, char* n)
{
    copyCommonHead(o, n);
    RNodeRec& r = asNode(n);
    r.Pattern = 0;
    // Each table is 64 words or 128 bytes, so this fills bytes 155 to 666 and the fifth table
    // begins at 667.
    copyBytes(o, 155, n, 155, 4 * 128);
    fillWords(r.NetworkEvents[4], 64, 7);
    return r;
}

// The values the 823-byte step sets, beyond what it copies or leaves clear: a tone of 0 becomes 1,
// the day period and standby hours of a new panel.
void set823StepValues(RNodeRec& r)
{
    // Walks the tones as one run of words, which relies on the fields from ToneFire to
    // ToneSecurity lying next to each other. A field of another kind put between them would be
    // changed as well.
    for (uint16_t* tone = &r.ToneFire; tone <= &r.ToneSecurity; ++tone)
        if (*tone == 0)
            *tone = 1;
    r.AlarmVerification = NewPanelAlarmVerification;
    setDefaultDayHours(r);
    r.StandbyHours = 24;
}

// The values the 838-byte step sets, beyond what it copies or leaves clear.
void set838StepValues(RNodeRec& r)
{
    r.AlarmVerification = NewPanelAlarmVerification;
    r.RingsBeforeAnswer = 5;
    setDefaultDayHours(r);
    r.StandbyHours = 24;
}
}  // namespace

void SetPanelServices(IPanelServices* services)
{
    g_services = services;
}

IPanelServices* PanelServices()
{
    return g_services;
}

TNetNode::TNetNode() = default;
TNetNode::~TNetNode() = default;

bool TNetNode::CreateFile(const TNodeFileNames& files)
{
    FChanged = 0;
    if (!CreateOwnFile(files.Node))
        return false;
    // A new object replaces an earlier one, so pointers into the old loop table do not outlive
    // this call. OpenFile keeps the tables it already has.
    FLoops = std::make_unique<TLoop>();
    if (!FLoops->CreateFile(files.Loop, files.Device, files.SubDevice))
        return false;
    FIOModules = std::make_unique<TIOModule>();
    if (!FIOModules->CreateFile(files.IOModule, files.IOChannel))
        return false;
    FLocalIO = std::make_unique<TLocalIO>();
    return FLocalIO->CreateFile(files.LocalIO);
}

bool TNetNode::OpenFile(const TNodeFileNames& files)
{
    if (!OpenOwnFile(files.Node))
        return false;
    if (!FLoops)
        FLoops = std::make_unique<TLoop>();
    if (!FLoops->OpenFile(files.Loop, files.Device, files.SubDevice))
        return false;
    if (!FIOModules)
        FIOModules = std::make_unique<TIOModule>();
    if (!FIOModules->OpenFile(files.IOModule, files.IOChannel))
        return false;
    if (!FLocalIO)
        FLocalIO = std::make_unique<TLocalIO>();
    return FLocalIO->OpenFile(files.LocalIO);
}

void TNetNode::SetDefaultTimes(RNodeRec& r)
{
    for (auto& day : r.DayNightTimes) {
        day[0] = 8;
        day[1] = 0;
        day[2] = 18;
        day[3] = 0;
    }
    r.CalibrationHour = 7;
    r.CalibrationMinute = 0;
}

void TNetNode::ClearDialerSettings(RNodeRec& r)
{
    r.DialerFitted = 0;
    for (auto& phone : r.DialerPhone)
        phone = QString();
    for (auto& account : r.DialerAccount)
        account = QString();
    r.LineMonitor1 = 1;
    r.LineMonitor2 = 1;
    std::memset(r.AccountContactId, 0, sizeof r.AccountContactId);
    std::memset(r.DialerReportFlags, 0, sizeof r.DialerReportFlags);
}

// Fills FRecord without writing it; the caller posts. Three of the tones follow the global
// gProtocolUEnabled and not the arguments, so the protocol switches must be set for the project
// before a panel is appended.
void TNetNode::SetNewPanelDefaults(const QString& name, const QString& protocol, bool Variant)
{
    RNodeRec& r = FRecord;
    // An empty protocol gives a zero character, which LoopRangeOf counts as no range.
    const char letter = protocol.isEmpty() ? '\0' : char(protocol.at(0).toLatin1());
    r.Protocol = Variant ? 'U' : letter;
    r.PanelText = QString();
    r.Name = name.left(15);
    r.ChangeTime = CurrentStamp();
    r.NodeNumber = 1;
    SetDefaultTimes(r);
    r.DefaultVolume = protocol == QStringLiteral("A") ? 86 : 85;
    r.DefaultTone = singlePanelMode() ? 0 : 1;
    r.DefaultRingMode = 0;
    r.AccessCode2 = QString::fromLatin1(kDefaultAccessCode2);
    r.AccessCode3 = QString::fromLatin1(singlePanelMode() ? kDefaultSingleAccessCode3 : kDefaultAccessCode3);
    r.IntrinsicallySafe = 0;
    r.Pattern = 2;
    r.LoopCount = 2;
    r.IOModuleCount = 0;
    r.PointCount = 0;

    r.ToneFire = singlePanelMode() ? 0 : 1;
    r.ToneEvacuate = 1;
    r.ToneAlert = 1;
    r.TonePreAlarm = gProtocolUEnabled ? 1 : 2;
    r.ToneTechAlarm = 1;
    r.ToneFault = gProtocolUEnabled ? 1 : 4;
    r.ToneSecurity = gProtocolUEnabled ? 1 : 5;
    r.Deleted = 0;
    r.SiteNumber = QString();
    r.NumericAccessCode2 = 0;
    r.NumericAccessCode3 = 0;
    r.LoopOffset = 0;
    r.AlarmVerification = NewPanelAlarmVerification;
    r.ModemAttached = 0;
    r.GraphicsSystem = 0;
    r.LoopOffsetEnabled = 0;
    ClearDialerSettings(r);
    r.RingsBeforeAnswer = 5;
    r.NetworkStartNode = 0;
    r.NetworkEndNode = 0;
    r.RecalcNeeded = 0;
    std::memset(r.BackupReport, 0, sizeof r.BackupReport);
    static const uint8_t daylight[9] = {3, 1, 14, 2, 11, 1, 7, 2, 0};
    std::memcpy(r.DaylightSaving, daylight, sizeof daylight);
    r.Reserved1074 = QString();
    r.ACFailDelay = 0;
    // IsVariantPanel compares with this same literal, so the two must stay equal.
    r.VariantMarker = Variant ? 0.1 : 0.0;

    // The five tables lie behind one another in a single array, so one run of 320 words fills them
    // all.
    fillWords(&r.NetworkEvents[0][0], 5 * 64, 1023);

    setDefaultDayHours(r);
    r.StandbyHours = 24;
    r.QuiescentAuxLoad = 0;
    r.AlarmAuxLoad = 0;
    r.DialerTestHour = 0;
    r.DialerTestMinute = 0;
    r.DialType = 0;
    r.StandbyCurrent = 0;
    r.AlarmCurrent = 0;
}

bool TNetNode::AppendRecord(const QString& name, const QString& protocol, bool SinglePanel, bool Variant, bool, bool)
{
    // A panel is its record with its points (and a single-panel project's module): when any of
    // them cannot be written, what was written goes again, so no half panel stays in the files
    // with counts that do not know it.
    const auto panelMark = MarkAppend();
    const auto localMark = FLocalIO->MarkAppend();
    const auto moduleMark = FIOModules->MarkAppend();
    // The channel table may be absent, and the optional remembers whether there is a mark to go
    // back to. All marks are taken before the append, while the counts are still the old ones.
    std::optional<TIOChannel::TAppendMark> channelMark;
    if (FIOModules->FChannels)
        channelMark = FIOModules->FChannels->MarkAppend();
    if (AppendWholePanel(name, protocol, SinglePanel, Variant))
        return true;
    if (channelMark)
        FIOModules->FChannels->TakeBackAppends(*channelMark);
    FIOModules->TakeBackAppends(moduleMark);
    FLocalIO->TakeBackAppends(localMark);
    TakeBackAppends(panelMark);
    return false;
}

TPanelAppendMark TNetNode::MarkPanelAppend() const
{
    // For the panel table the mark holds its cursor and record too; for the other three a record
    // count is enough, and 0 stands for an absent channel table.
    return {MarkAppend(), FLocalIO->RecordCount(), FIOModules->RecordCount(),
            FIOModules->FChannels ? FIOModules->FChannels->RecordCount() : 0};
}

void TNetNode::TakeBackPanelAppend(const TPanelAppendMark& mark)
{
    // The points' cursors go on from whatever record their next positioning makes current.
    const auto cut = [](auto& table, int count) { table.TakeBackAppends({count, table.FRecNo, table.FRecord}); };
    if (FIOModules->FChannels)
        cut(*FIOModules->FChannels, mark.Channels);
    cut(*FIOModules, mark.Modules);
    cut(*FLocalIO, mark.LocalIO);
    TakeBackAppends(mark.Panel);
}

bool TNetNode::AppendWholePanel(const QString& name, const QString& protocol, bool SinglePanel, bool Variant)
{
    // The new record starts zero-filled, so the reserved bytes and ReportByPoint are 0.
    BeginAppend();
    SetNewPanelDefaults(name, protocol, Variant);
    // Written before the points, which need the panel's record number.
    if (!Touch())
        return false;
    const int panel = FRecNo;
    if (protocol != QStringLiteral("L")) {
        // Types 0 to 24 give 25 local points; a panel of protocol 'L' gets none.
        for (int type = 0; type <= 24; ++type)
            if (!FLocalIO->AppendRecord(type, panel, SinglePanel, Variant))
                return false;
    }
    // In single-panel mode the panel also gets one module at address 1, and AddIOModule raises the
    // count from 0 to 1.
    return !singlePanelMode() || AddIOModule(panel, QString(), 1, 1, true);
}

bool TNetNode::First()
{
    // The dial-up-only program shows no panels of the network.
    if (gDialerMode)
        return false;
    return TFileTable::First();
}

bool TNetNode::Next(int from)
{
    return ScanFrom(from + 1, true, [](const RNodeRec&) { return true; }, OnMiss::LeaveLastRead);
}

bool TNetNode::GotoRecord(int n)
{
    return GotoRecordAt(n, true);
}

bool TNetNode::FindNode(int nodeNumber)
{
    return ScanFrom(0, true, [nodeNumber](const RNodeRec& r) { return r.NodeNumber == nodeNumber; });
}

int TNetNode::RecNoOfNode(int nodeNumber)
{
    // A match leaves the panel cursor on the found panel. Callers that must keep their place have
    // to save it, as ProtocolOfNode does.
    return FindNode(nodeNumber) ? FRecord.RecNo : -1;
}

char TNetNode::ProtocolOfNode(int nodeNumber)
{
    const int savedRecNo = FRecNo;
    // The record is saved along with its number, so edits not yet posted survive the search. Going
    // back by number alone would read the record from the file again.
    const RNodeRec saved = FRecord;
    const char protocol = FindNode(nodeNumber) ? FRecord.Protocol : ' ';
    FRecNo = savedRecNo;
    FRecord = saved;
    return protocol;
}

bool TNetNode::Touch()
{
    // Stamped before the post, so the time and the changes it stands for go out in one write.
    FRecord.ChangeTime = CurrentStamp();
    return Post();
}

bool TNetNode::Delete()
{
    FRecord.Deleted = 1;
    if (Touch())
        return true;
    // The flag is lowered again so that the record in memory matches the live one in the file; the
    // new ChangeTime stays in memory.
    FRecord.Deleted = 0;
    return false;
}

void TNetNode::DeleteLoop(int loopRecNo)
{
    if (!FLoops->GotoRecord(loopRecNo))
        return;
    const int panel = FRecNo;
    TDevice& devices = *FLoops->FDevices;
    // The whole loop goes, its radio devices with their interfaces, so the radio check that
    // guards a single removal does not apply here.
    while (devices.FindFirstOfLoop(loopRecNo)) {
        // Each round asks for the first device again, so the loop ends only because RemoveDevice
        // takes the found device out of that search.
        const int device = devices.FRecNo;
        RDeviceTemplateV2 t;
        GetDeviceTemplate(devices.FRecord.DeviceType, t);
        // The panel must be current before its points are lowered, because RemoveDevicePoints
        // works on whichever panel FRecord holds.
        if (!GotoRecord(panel))
            return;
        RemoveDevicePoints(device, t.SubAddressCount);
        if (!FLoops->GotoRecord(loopRecNo))
            return;
        FLoops->RemoveDevice(device);
        FRecord.RecalcNeeded = 1;
        Post();
    }
    // The loop record goes last, after its devices; an early return above leaves it live with the
    // devices not yet removed.
    if (FLoops->GotoRecord(loopRecNo))
        FLoops->Delete();
}

// Expects the new count already in FRecord.LoopCount, with oldCount telling how many loops the
// files hold. Names count from 1 and loop numbers from 0: going from 2 to 4 appends "Loop 3" as
// number 2 and "Loop 4" as number 3.
bool TNetNode::SetLoopCount(int oldCount, char protocol)
{
    const int panel = FRecNo;
    const int newCount = FRecord.LoopCount;
    const auto mark = FLoops->MarkAppend();
    for (int n = oldCount + 1; n <= newCount; ++n)
        if (!FLoops->AppendRecord(uint16_t(panel), QStringLiteral("Loop %1").arg(n), TProtocolLetter(protocol),
                                  TLoopNumber(n - 1))) {
            // The panel keeps the loops it had, and its count says so.
            FLoops->TakeBackAppends(mark);
            FRecord.LoopCount = uint16_t(oldCount);
            Post();
            return false;
        }
    // Going from 4 to 2 deletes loop numbers 2 and 3, the highest ones; loops 0 and 1 keep their
    // numbers.
    for (int number = newCount; number < oldCount; ++number) {
        if (FLoops->FindLoop(panel, number))
            DeleteLoop(FLoops->FRecNo);
        GotoRecord(panel);
    }
    return true;
}

bool TNetNode::SaveFile()
{
    return FLoops ? FLoops->SaveFile() : true;
}

void TNetNode::CloseFile()
{
    if (FLoops)
        FLoops->CloseFile();
    if (FIOModules)
        FIOModules->CloseFile();
    if (FLocalIO)
        FLocalIO->CloseFile();
    CloseOwnFile();
    // The record stays in memory after the files are closed, so its node number is cleared and it
    // no longer passes for a panel of the network.
    FRecord.NodeNumber = 0;
}

bool TNetNode::IsVariantPanel()
{
    // A marker of 1.0 is turned into 0.1 in memory and not posted here. The exact comparison works
    // because the stored value comes from the same literal; a marker of 1.1 does not match.
    if (FRecord.VariantMarker == 1.0)
        FRecord.VariantMarker = 0.1;
    return FRecord.VariantMarker == 0.1;
}

void TNetNode::SetVariantMarker()
{
    // nearbyint rounds half to even under the default rounding mode.
    FRecord.VariantMarker = std::nearbyint(FRecord.VariantMarker) + 0.1;
    // A marker of 0.0 or 0.1 rounds to 0 and becomes exactly 0.1. The change is just noted here,
    // and the caller has to post the record.
    FChanged = 1;
}

int TNetNode::MaxZoneNumber()
{
    return singlePanelMode() ? 16 : 500;
}

// ---- Devices, modules, capacity and power ----

bool TNetNode::AddIOModule(int nodeRecNo, const QString& name, int address, int moduleType, bool unnamedChannels)
{
    // The module count is raised on the current record, so FRecord must already be the panel that
    // nodeRecNo names.
    if (!FIOModules->AppendRecord(uint16_t(nodeRecNo), name, IOModuleAddress(address), IOModuleType(moduleType),
                                  unnamedChannels))
        return false;
    // The append leaves the channel cursor on the new module's last channel.
    FIOModules->FChannels->ApplyTemplate(moduleType);
    // Counted only once the module is really there.
    FRecord.IOModuleCount = uint16_t(FRecord.IOModuleCount + 1);
    Post();
    if (moduleType == ModuleKind::Mimic16)
        ShowMimicSetupFor(FIOModules->FRecNo);
    return true;
}

void TNetNode::ShowMimicSetupFor(int moduleRecNo)
{
    if (!g_services)
        return;
    TMimicSetup setup;
    setup.ModuleRecNo = moduleRecNo;
    const int panel = FRecord.RecNo;
    TIOModule& modules = *FIOModules;
    // The walk below moves the module cursor, which must be back on the caller's module when the
    // set-up is shown.
    const int savedModule = modules.FRecNo;
    for (bool found = modules.FindFirstOfNode(panel); found; found = modules.FindNextOfNode(panel)) {
        const int address = modules.FRecord.Address;
        if (modules.FRecord.ModuleType == ModuleKind::Mimic8 && !setup.MimicAddresses.contains(address))
            setup.MimicAddresses << address;
    }
    modules.GotoRecordAt(savedModule, false);
    TIOChannel& channels = *modules.FChannels;
    if (channels.FindChannel(moduleRecNo, 1)) {
        const int ledMode = channels.FRecord.ModuleSettings;
        // The stored mode counts from 1 and the index from 0: mode 1 gives index 0 and mode 3
        // gives index 2, while a mode of 0 or less gives index 3.
        setup.LedModeIndex = ledMode > 0 ? ledMode - 1 : 3;
        const double address = std::round(double(channels.FRecord.DelayStage2));
        // For this module the channel's DelayStage2 holds the address of a Mimic8 module. It is
        // preselected when the panel still has a module of that kind there; otherwise
        // SelectedAddress keeps its initial value.
        if (setup.MimicAddresses.contains(int(address)))
            setup.SelectedAddress = int(address);
    }
    g_services->ShowMimicModuleSetup(setup);
}

void TNetNode::DeleteIOModule(int moduleRecNo)
{
    // The deleted flag is tested as well, so a second call for the same module does not lower the
    // count twice. The panel owning the module must be current.
    if (!FIOModules->FindRecNo(moduleRecNo) || FIOModules->FRecord.Deleted)
        return;
    // Lowered only for a live module, so the count stays equal to the modules there are.
    if (FRecord.IOModuleCount > 0)
        FRecord.IOModuleCount = uint16_t(FRecord.IOModuleCount - 1);
    Touch();
    FIOModules->Delete();
}

bool TNetNode::AddDevice(TPanelRecNo panel, TLoopRecNo loop, TDeviceType type, int address, int zone,
                         const QString& location)
{
    const int limit = singlePanelMode() ? kSinglePanelPointLimit : kPointLimit;
    if (!GotoRecord(panel.Value))
        return false;
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type.Value, t);
    bool added = false;
    // The capacity test stands first, so a device that does not fit never reaches the loop table.
    // Reaching the limit exactly is allowed: a device of 4 points still fits when PointCount is
    // limit - 4.
    if (FRecord.PointCount + t.SubAddressCount <= limit
        && FLoops->AddDevice(loop.Value, type.Value, address, zone, location)) {
        FRecord.PointCount = int16_t(FRecord.PointCount + t.SubAddressCount);
        Post();
        added = true;
    }
    // The flag makes CurrentTotals walk the devices again. When it is already set, a second write
    // of the panel is spared.
    if (FRecord.RecalcNeeded == 0) {
        FRecord.RecalcNeeded = 1;
        Post();
    }
    return added;
}

bool TNetNode::PositionDevice(TPanelRecNo panel, TLoopRecNo loop, TDeviceRecNo device)
{
    // Stops at the first miss, so after a False the panel or loop cursor may already have moved.
    return GotoRecord(panel.Value) && FLoops->GotoRecord(loop.Value) && FLoops->FDevices->GotoRecord(device.Value);
}

void TNetNode::ChangeDeviceType(TPanelRecNo panel, TLoopRecNo loop, TDeviceType newType, TDeviceRecNo device)
{
    if (newType.Value == -1 || !PositionDevice(panel, loop, device))
        return;
    TDevice& devices = *FLoops->FDevices;
    // Read before ChangeType, because afterwards the old type and its number of points could no
    // longer be looked up.
    const int oldType = devices.FRecord.DeviceType;
    // A true answer from the service keeps the device as it is.
    if (g_services && g_services->CheckRadioRemoval(FRecord.RecNo, devices.FRecord.LoopKey, oldType))
        return;
    RDeviceTemplateV2 oldT, newT;
    GetDeviceTemplate(oldType, oldT);
    GetDeviceTemplate(newType.Value, newT);
    // The points are counted only once the device really has its new type (the sub-device table
    // may have no room for it). No capacity check: the user is changing what is already there.
    if (!devices.ChangeType(device.Value, newType.Value))
        return;
    if (FRecord.PointCount < 0)
        FRecord.PointCount = 0;
    // The old type's points go and the new type's come: 100 points with a change from a 1-point to
    // a 4-point device give 103.
    FRecord.PointCount = int16_t(FRecord.PointCount - oldT.SubAddressCount + newT.SubAddressCount);
    FRecord.RecalcNeeded = 1;
    Post();
}

void TNetNode::RemoveDevicePoints(int, int points)
{
    // A negative count is first raised to the points being removed, so that the subtraction ends
    // at 0: a count of -5 with 3 points becomes 3 and then 0.
    if (FRecord.PointCount < 0)
        FRecord.PointCount = int16_t(points);
    FRecord.PointCount = int16_t(FRecord.PointCount - points);
    Touch();
}

// True means that the radio check stopped the removal. A device that could not be positioned and
// one that was removed both give False, so the result does not tell those two apart.
bool TNetNode::DeleteDevice(TPanelRecNo panel, TLoopRecNo loop, TDeviceRecNo device)
{
    if (!PositionDevice(panel, loop, device))
        return false;
    TDevice& devices = *FLoops->FDevices;
    if (g_services
        && g_services->CheckRadioRemoval(FRecord.RecNo, devices.FRecord.LoopKey, devices.FRecord.DeviceType))
        return true;
    RDeviceTemplateV2 t;
    // Looked up while the device record is still current, since the number of points is known from
    // its type alone.
    GetDeviceTemplate(devices.FRecord.DeviceType, t);
    RemoveDevicePoints(device.Value, t.SubAddressCount);
    FLoops->RemoveDevice(device.Value);
    FRecord.RecalcNeeded = 1;
    Post();
    return false;
}

void TNetNode::CurrentTotals(int BaseLoops, bool Networked, bool ModemFitted, bool GraphicsFitted, int StandbyHours,
                             double QuiescentAux, double AlarmAux, TCurrentTotals& result)
{
    // In single-panel mode result is left as the caller passed it.
    if (singlePanelMode())
        return;
    RNodeRec& r = FRecord;
    double q = 0, a = 0;
    // A stored 0 is taken as not yet worked out, so a panel without devices walks its loops on
    // every call.
    if (r.StandbyCurrent == 0 || r.AlarmCurrent == 0)
        r.RecalcNeeded = 1;
    if (r.RecalcNeeded) {
        TLoop& loops = *FLoops;
        TDevice& devices = *loops.FDevices;
        TSubDevice& subs = *devices.FSubDevices;
        for (bool l = loops.FindFirstOfNode(r.RecNo); l; l = loops.FindNextOfNode(r.RecNo)) {
            const int loop = loops.FRecNo;
            for (bool d = devices.FindFirstOfLoop(loop); d; d = devices.FindNextOfLoop(loop)) {
                // The level comes from the device's sub-address 0, and a device without one counts
                // with level 0.
                const int level = subs.FindSubAddress(devices.FRecNo, 0) ? subs.FRecord.Data1 : 0;
                RDeviceTemplateV2 t;
                SounderCurrent(devices.FRecord.DeviceType, level, r.DefaultVolume, t);
                q += t.QuiescentCurrent;
                a += t.AlarmCurrent;
            }
        }
        r.RecalcNeeded = 0;
        // The sums of the devices alone are stored. Loops, base, modules and options are added
        // below on each call, so a change to those needs no RecalcNeeded.
        r.StandbyCurrent = float(q);
        r.AlarmCurrent = float(a);
        Post();
    } else {
        q = r.StandbyCurrent;
        a = r.AlarmCurrent;
    }

    // Loop current is added to the alarm side alone: two loops add 112.8 on an 'H' panel and 64 on
    // an 'A' panel. Other protocols add nothing.
    if (r.Protocol == 'H')
        a += r.LoopCount * 56.4;
    else if (r.Protocol == 'A')
        a += r.LoopCount * 32.0;

    // Loop counts other than 0, 2 and 4 add no base current.
    switch (BaseLoops) {
    case 0: q += 183; a += 213; break;
    case 2: q += 255; a += 540; break;
    case 4: q += 355; a += 650; break;
    default: break;
    }

    TIOModule& modules = *FIOModules;
    for (bool m = modules.FindFirstOfNode(r.RecNo); m; m = modules.FindNextOfNode(r.RecNo)) {
        switch (modules.FRecord.ModuleType) {
        case 1: q += 20; a += 20; break;
        case 3: case 5: case 8: case 9: q += 30; a += 30; break;
        case 4: q += 10; a += 10; break;
        case 6: q += 11; a += 71; break;
        case 7: q += 1; a += 1; break;
        case 32: q += 5; a += 5; break;
        default: break;
        }
    }

    if (ModemFitted) {
        q += 50;
        a += 50;
    }
    if (GraphicsFitted) {
        q += 65;
        a += 70;
    }
    if (Networked) {
        q += 40;
        a += 40;
    }
    result.QuiescentCurrent = q + QuiescentAux;
    result.AlarmCurrent = a + AlarmAux;
    // The standby hours are the argument, not the record's field. With 24 hours, a quiescent total
    // of 100 and an alarm total of 200, the sum is 2400 + 175 = 2575, times 1.25 and divided by
    // 1000 gives a capacity of about 3.22, and the recharge current comes to about 124.4.
    result.BatteryCapacity = (StandbyHours * result.QuiescentCurrent + result.AlarmCurrent * 1.75 * 0.5) * 1.25 / 1000.0;
    result.RechargeCurrent = result.BatteryCapacity * 1.15 / 29.76 * 1000.0;
}

// ---- Record-size upgrades ----

bool TNetNode::Upgrade169(const QString& nodeFile, const QString& ioModuleFile)
{
    const bool ok = UpgradeRecordFile(nodeFile, 169, 681, [](const char* o, char* n, int) {
        copyCommonHead(o, n);
        copyBytes(o, 147, n, 147, 2);        // Pattern
        // Four tables of 128 bytes are put in at 155, which moves the tail up by 512: the deleted
        // flag goes from 155 to 667, and the record grows from 169 to 681 bytes.
        setWords(n, 155, 4 * 64, 7);         // process, display, log and print tables
        copyBytes(o, 155, n, 667, 1);        // deleted flag
        copyBytes(o, 156, n, 668, 10);       // five words
        copyBytes(o, 166, n, 678, 3);
    });
    // The module file is converted only after the panel file succeeded, so a failure here can
    // leave the panel file already in the new layout.
    return ok && TIOModule::Upgrade23(ioModuleFile);
}

bool TNetNode::Upgrade681(const QString& nodeFile)
{
    return UpgradeRecordFile(nodeFile, 681, 809, [](const char* o, char* n, int) {
        copyBytes(o, 0, n, 0, 667);          // up to and with the four event tables
        // The new table takes 128 bytes, so the 14 bytes behind it move from 667 to 795 and the
        // record ends at 809.
        setWords(n, 667, 64, 7);             // the new buzzer table
        copyBytes(o, 667, n, 795, 1);
        copyBytes(o, 668, n, 796, 10);
        copyBytes(o, 678, n, 806, 3);
    });
}

bool TNetNode::Upgrade809(const QString& nodeFile, const QString& localIOFile, const QString& ioChannelFile,
                          const QString& subDeviceFile)
{
    const bool ok = UpgradeRecordFile(nodeFile, 809, 1155, [](const char* o, char* n, int) {
        // The tones at 795 are not filled from the old record, whose bytes there hold the deleted
        // flag and what follows it. GiveLaterStepValues later turns tones of 0 into 1.
        RNodeRec& r = startFromEventTables(o, n);
        copyBytes(o, 795, n, 809, 1);        // Deleted
        copyBytes(o, 798, n, 827, 2);        // NumericAccessCode2
        copyBytes(o, 800, n, 829, 2);        // NumericAccessCode3
        copyBytes(o, 808, n, 838, 1);        // LoopOffsetEnabled
        r.AlarmVerification = NewPanelAlarmVerification;
    });
    if (!ok || !TLocalIO::Upgrade90(localIOFile))
        return false;
    TIOModule modules;
    if (!modules.UpgradeChannelFile(ioChannelFile))
        return false;
    return TDevice::UpgradeSubDevices(subDeviceFile);
}

bool TNetNode::Upgrade823(const QString& nodeFile, const QString& deviceFile, bool SkipNodes, bool Step)
{
    // With SkipNodes the panel file is left alone and just the device types are renumbered.
    if (!SkipNodes) {
        const bool ok = UpgradeRecordFile(nodeFile, 823, 1155, [](const char* o, char* n, int) {
            RNodeRec& r = startFromEventTables(o, n);
            copyBytes(o, 795, n, 795, 14);   // the seven tones
            copyBytes(o, 809, n, 809, 1);    // Deleted
            copyBytes(o, 812, n, 827, 2);
            copyBytes(o, 814, n, 829, 2);
            // Comes after the tones are copied, so a tone the old file held is kept and just a 0
            // becomes 1.
            set823StepValues(r);
        });
        if (!ok)
            return false;
    }
    return TDevice::RenumberTypes(deviceFile, SkipNodes, Step);
}

bool TNetNode::Upgrade838(const QString& nodeFile)
{
    return UpgradeRecordFile(nodeFile, 838, 1155, [](const char* o, char* n, int) {
        copyCommonHead(o, n);
        RNodeRec& r = asNode(n);
        copyBytes(o, 147, n, 147, 2);        // Pattern
        copyBytes(o, 155, n, 155, 5 * 128);  // all five event tables
        copyBytes(o, 795, n, 795, 14);       // tones
        copyBytes(o, 809, n, 809, 18);       // Deleted and SiteNumber
        copyBytes(o, 827, n, 827, 6);        // the words at 827, 829 and 831
        copyBytes(o, 835, n, 835, 1);        // ModemAttached
        // The new layout has one more byte after ModemAttached, so these two flags move up by one,
        // and byte 836 is not taken from the old record.
        copyBytes(o, 836, n, 837, 1);        // GraphicsSystem
        copyBytes(o, 837, n, 838, 1);        // LoopOffsetEnabled
        set838StepValues(r);
    });
}

bool TNetNode::Upgrade1102(const QString& nodeFile)
{
    return UpgradeRecordFile(nodeFile, 1102, 1155, [](const char* o, char* n, int) {
        copyBytes(o, 0, n, 0, 969);
        RNodeRec& r = asNode(n);
        // This and the next field are set after the bulk copy, which could otherwise put old bytes
        // over them.
        r.DialerFitted = 0;
        r.AlarmVerification = NewPanelAlarmVerification;
        copyBytes(o, 993, n, 993, 12);       // rings before answer, class B range
        // The 65 bytes are a length byte and 64 characters. The fields behind the string move down
        // by the same one byte, from 1075 to 1074 and from 1092 to 1091.
        copyBytes(o, 1010, n, 1009, 65);     // the 64-character string moves down a byte
        copyBytes(o, 1075, n, 1074, 17);
        copyBytes(o, 1092, n, 1091, 2);      // ACFailDelay
        setDefaultDayHours(r);
        r.StandbyHours = 24;
    });
}

bool TNetNode::GiveLaterStepValues(const QString& nodeFile, int convertedSize)
{
    // Each file is converted once, from the size its version wrote, so the later steps never see
    // it; what they would have set is set here by field. What the user chose stays: the 809-byte
    // step copies the loop offset choice, which the 823-byte step would clear.
    return UpgradeRecordFile(nodeFile, int(sizeof(RNodeRec)), int(sizeof(RNodeRec)),
                             [convertedSize](const char* o, char* n, int) {
                                 // Source and target have the same size, so the record is copied
                                 // whole and then corrected by field. Converting the file must
                                 // come first, as this expects records already in the current
                                 // layout.
                                 std::memcpy(n, o, sizeof(RNodeRec));
                                 RNodeRec& r = asNode(n);
                                 // A file converted from 809 bytes takes both sets of values, one
                                 // from 823 just the second, and one from 838 or more neither.
                                 if (convertedSize < 823)
                                     set823StepValues(r);
                                 if (convertedSize < 838)
                                     set838StepValues(r);
                             });
}

bool TNetNode::UpgradeLoopFile(const QString& loopFile)
{
    return TLoop::Upgrade51(loopFile);
}

bool TNetNode::UpgradeDeviceFile(const QString& deviceFile)
{
    return TDevice::Upgrade29(deviceFile);
}
