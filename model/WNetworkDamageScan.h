#pragma once
// The damage scan of an open, shared by its three units: the record fields every table carries
// (WNetworkDamageRecords), the keys and numbering that tie the records together
// (WNetworkDamageOwners), and the counts and member lists derived from them (WNetworkDamage).
// Not part of the model's interface: TNetwork::FindDamage and TNetwork::RepairDamage are.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QList>
#include <QString>

#include "model/WNetwork.h"
#include "model/WTable.h"

class TNetNode;
class TLoop;
class TDevice;
class TSubDevice;
class TIOModule;
class TIOChannel;
class TLocalIO;
struct RSubDeviceRec;
struct RLoopRec;

namespace damage {

struct TMemberLimits;

// Every record of a file table, read without moving its cursor; `visit` gets the record number
// and a copy of the record. A record is read into the heap, as the entry records are tens of
// kilobytes.
template <typename Rec, typename Visit>
void ForEachRecord(TFileTable<Rec>& table, Visit visit)
{
    const auto r = std::make_unique<Rec>();
    const int count = table.RecordCount();
    for (int n = 0; n < count && table.ReadRecord(n, *r); ++n)
        visit(n, *r);
}

// The in-memory tables hand out the record itself.
template <typename Rec, typename Visit>
void ForEachRecord(TMemTable<Rec>& table, Visit visit)
{
    for (int n = 0; n < table.FCount; ++n)
        visit(n, table.At(n));
}

// Every record, looked at where the table holds it (no copy) as a const record. A file table
// without its file's copy in memory reads each into the heap.
template <typename Rec, typename Visit>
void ForEachRecordInPlace(TFileTable<Rec>& table, Visit visit)
{
    std::unique_ptr<Rec> scratch;
    const int count = table.RecordCount();
    for (int n = 0; n < count; ++n) {
        if (const Rec* r = table.InPlace(n)) {
            visit(n, *r);
            continue;
        }
        if (!scratch)
            scratch = std::make_unique<Rec>();
        if (!table.ReadRecord(n, *scratch))
            return;
        visit(n, std::as_const(*scratch));
    }
}

template <typename Rec, typename Visit>
void ForEachRecordInPlace(TMemTable<Rec>& table, Visit visit)
{
    for (int n = 0; n < table.FCount; ++n)
        visit(n, std::as_const(table.At(n)));
}

// Writes a changed copy of record n back in place (file tables) or marks the table changed
// (in-memory tables, whose records are changed where they lie).
template <typename Rec>
void PutBack(TFileTable<Rec>& table, int n, const Rec& r)
{
    if (!table.GotoRecordAt(n, false))
        return;
    table.FRecord = r;
    table.Post();
}

template <typename Rec>
void PutBack(TMemTable<Rec>& table, int n, const Rec& r)
{
    if (n < 0 || n >= table.FCount)
        return;
    table.At(n) = r;
    table.FDirty = true;
}

// A copy of record n, read without moving the cursor; a zero record when it cannot be read.
template <typename Rec>
Rec ReadCopy(TFileTable<Rec>& table, int n)
{
    Rec r{};
    table.ReadRecord(n, r);
    return r;
}

template <typename Rec>
Rec ReadCopy(TMemTable<Rec>& table, int n)
{
    return n >= 0 && n < table.FCount ? table.At(n) : Rec{};
}

}  // namespace damage

// Collects the findings and, when asked to, sets right what it finds. A fault that runs over
// consecutive records of a file is one finding. Each step trusts only what the steps before it
// have checked.
class TDamageScan {
public:
    TDamageScan(TNetwork& net, bool setRight) : m_net(net), m_setRight(setRight) {}

    void Run();

    QList<TDamageFinding> Findings;
    bool Changed = false;

private:
    TNetNode& Nodes();
    TLoop& Loops();
    TDevice& Devices();
    TSubDevice& SubDevices();
    TIOModule& Modules();
    TIOChannel& Channels();
    TLocalIO& LocalIO();

    void Add(const QString& file, int record, const QString& what);
    // Whether `look`, run with nothing set right, reports anything; it is told nothing. Run once a
    // record, hence a template rather than a function object.
    template <typename Look>
    bool WouldReport(const Look& look)
    {
        // With nothing set right the scan changes no record, so it may look at one it must not change.
        const bool setRight = std::exchange(m_setRight, false);
        m_looking = true;
        m_lookFound = false;
        look();
        m_looking = false;
        m_setRight = setRight;
        return m_lookFound;
    }

    // WNetworkDamageRecords: what one record holds, whoever owns it.
    void RecordsCutShort();
    void RecordFields();
    void RecordValues();
    std::vector<bool> ModesInUse();
    void Zones();

    // WNetworkDamageOwners: what ties the records together.
    void PanelProtocols();
    void PanelNumbers();
    void OwnerKeys();
    void ModuleChannels();
    void PanelLocalIO();
    void PanelLoops();
    void DeviceAddresses();
    void DevicePoints();
    void DeviceTypesAndBaseSounders();
    template <typename Table, typename Rules>
    void Adopt(Table& table, const QString& file, const Rules& rules);
    template <typename Table>
    int DeletedOwner(Table& owners);
    int DropLoop(int loop, RLoopRec& r);
    int LiveDevicesOn(int loop);

    // WNetworkDamage: what is derived from the records.
    void LoopDeviceCounts();
    void ModeRowCounts();
    void PanelCounts();
    void ZoneLedCounts();
    void HeaderCounts();
    void Members();

    // Shared by the steps.
    bool IsLivePoint(int64_t subDevice) const;
    template <typename Rec>
    void MembersOf(TFileTable<Rec>* table, const QString& file, const damage::TMemberLimits& limits);
    template <typename Rec>
    bool LiveMembers(Rec& r, int n, const QString& file, const damage::TMemberLimits& limits);

    TNetwork& m_net;
    bool m_setRight;
    // While WouldReport looks: findings are only noted as found.
    bool m_looking = false;
    bool m_lookFound = false;
    // The record numbers the devices carried before they were numbered by their place: points of
    // a device may name it by either.
    std::vector<uint16_t> m_storedDeviceNumbers;
    // Points moved to new records by DevicePoints: old record to new, for the member lists.
    std::unordered_map<int64_t, int64_t> m_movedPoints;
    // Which sub-device records are points of a live device, once DevicePoints has looked.
    std::vector<bool> m_livePoints;
    bool m_pointsKnown = false;
};
