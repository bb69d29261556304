// The damage scan's look at what one record holds, whoever owns it: a file cut inside a record,
// the record number each record carries, its deleted flag, the lengths of its texts, and zones.
#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/WAction.h"
#include "model/WArea.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WEntryMembers.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetworkDamageScan.h"
#include "model/WSubDev.h"
#include "model/WTest.h"

using damage::ForEachRecord;
using damage::PutBack;

namespace {

// The texts of each record, with the name the list gives them.
template <typename Visit>
void Texts(RNodeRec& r, Visit visit)
{
    visit(r.Name, "name");
    visit(r.PanelText, "panel text");
    visit(r.AccessCode2, "level 2 access code");
    visit(r.AccessCode3, "level 3 access code");
    visit(r.SiteNumber, "site number");
    for (ShortString<24>& phone : r.DialerPhone)
        visit(phone, "dialer phone number");
    for (ShortString<6>& account : r.DialerAccount)
        visit(account, "dialer account");
    visit(r.Reserved1074, "spare text");
}

template <typename Rec, typename Visit>
void Texts(Rec& r, Visit visit)
{
    if constexpr (requires { r.Name; })
        visit(r.Name, "name");
    if constexpr (requires { r.Location; })
        visit(r.Location, "text");
}

// A stored length above the capacity is read as the capacity, so that is what the user has seen:
// the length byte is made to say so.
template <typename Rec, typename Report>
bool MendTexts(Rec& r, bool setRight, Report report)
{
    bool mended = false;
    Texts(r, [&](auto& text, const char* name) {
        constexpr int capacity = int(sizeof(std::remove_reference_t<decltype(text)>::Data));
        if (text.Len <= capacity)
            return;
        report(QStringLiteral("%1 longer than its %2 characters; cut to %2").arg(QLatin1String(name)).arg(capacity));
        if (setRight) {
            text.Len = uint8_t(capacity);
            mended = true;
        }
    });
    return mended;
}

// The number a record carries, its deleted flag and its texts. Points leave their deleted flag to
// the look at the devices' points, which knows whose they are. `inUse`: the record has live
// records of its own (a loop with devices on it), so a flag that is neither 0 nor 1 was 0.
template <typename Rec, typename Report>
bool MendFields(Rec& r, int n, bool inUse, bool setRight, Report report)
{
    bool mended = false;
    if constexpr (requires { r.RecNo; }) {
        using Number = decltype(r.RecNo);
        if (int64_t(r.RecNo) != n) {
            report(QStringLiteral("stored as another record number; numbered by its place"));
            if (setRight) {
                r.RecNo = Number(n);
                mended = true;
            }
        }
    }
    if constexpr (HasDeletedFlag<Rec> && !std::is_same_v<Rec, RSubDeviceRec>) {
        // The tables take any flag but 0 for deleted, and so has the user seen the record.
        if (r.Deleted > 1) {
            report(inUse ? QStringLiteral("deleted flag neither 0 nor 1; taken as live, as records stand on it")
                         : QStringLiteral("deleted flag neither 0 nor 1; taken as deleted"));
            if (setRight) {
                r.Deleted = inUse ? 0 : 1;
                mended = true;
            }
        }
    }
    return MendTexts(r, setRight, report) || mended;
}

}  // namespace

void TDamageScan::RecordsCutShort()
{
    TNetwork& n = m_net;
    const auto cutShort = [this](const QString& file, TRecordFile& f) {
        const qint64 extra = f.TrailingBytes();
        if (extra == 0)
            return;
        const TDamageFinding cut = TDamageFinding::CutShort(file, f.Count(), extra, f.RecordSize());
        Add(cut.File, cut.Record, cut.What);
        // Nothing ever reads those bytes; dropping them leaves the file whole records.
        if (m_setRight && f.Truncate(f.Count()))
            Changed = true;
    };
    cutShort(n.FNodeFile, Nodes().FFile);
    cutShort(n.FLoopFile, Loops().FFile);
    cutShort(n.FDeviceFile, Devices().FFile);
    cutShort(n.FSubDevFile, SubDevices().FFile);
    cutShort(n.FIOModFile, Modules().FFile);
    cutShort(n.FIOChanFile, Channels().FFile);
    cutShort(n.FLIOFile, LocalIO().FFile);
    const auto cutShortIn = [&cutShort](const QString& file, auto& table) {
        if (table)
            cutShort(file, table->FFile);
    };
    cutShortIn(n.FActionFile, n.FActions);
    cutShortIn(n.FDisabFile, n.FDisablements);
    cutShortIn(n.FTestFile, n.FTests);
    cutShortIn(n.FGroupFile, n.FGroups);
    cutShortIn(n.FAreaFile, n.FAreas);
    if (n.FModes) {
        cutShort(n.FModeHdrFile, n.FModes->FHeaders.FFile);
        cutShort(n.FModeDevFile, n.FModes->FEntries.FFile);
    }
}

void TDamageScan::RecordFields()
{
    const auto check = [this](auto* table, const QString& file, const std::vector<bool>& inUse) {
        if (!table || !table->IsOpen())
            return;
        // Records are looked at where they lie, the entries' being tens of kilobytes; only one
        // with something to mend is copied.
        damage::ForEachRecordInPlace(*table, [&](int n, const auto& seen) {
            using Rec = std::remove_cvref_t<decltype(seen)>;
            const bool used = n < int(inUse.size()) && inUse[size_t(n)];
            const auto mend = [&](Rec& r) {
                return MendFields(r, n, used, m_setRight, [&](const QString& what) { Add(file, n, what); });
            };
            if (!WouldReport([&] { mend(const_cast<Rec&>(seen)); }))
                return;
            const auto r = std::make_unique<Rec>(seen);
            if (mend(*r)) {
                PutBack(*table, n, *r);
                Changed = true;
            }
        });
    };
    TNetwork& n = m_net;
    TDevice& devices = Devices();
    std::vector<bool> loopsInUse(size_t(std::max(Loops().RecordCount(), 0)), false);
    m_storedDeviceNumbers.resize(size_t(devices.FCount));
    for (int d = 0; d < devices.FCount; ++d) {
        const RDeviceRec& r = devices.At(d);
        m_storedDeviceNumbers[size_t(d)] = r.RecNo;
        if (r.Deleted == 0 && r.LoopKey < loopsInUse.size())
            loopsInUse[r.LoopKey] = true;
    }
    const std::vector<bool> none;
    check(&Nodes(), n.FNodeFile, none);
    check(&Loops(), n.FLoopFile, loopsInUse);
    check(&devices, n.FDeviceFile, none);
    check(&SubDevices(), n.FSubDevFile, none);
    check(&Modules(), n.FIOModFile, none);
    check(&Channels(), n.FIOChanFile, none);
    check(&LocalIO(), n.FLIOFile, none);
    check(n.FActions.get(), n.FActionFile, none);
    check(n.FDisablements.get(), n.FDisabFile, none);
    check(n.FTests.get(), n.FTestFile, none);
    check(n.FGroups.get(), n.FGroupFile, none);
    check(n.FAreas.get(), n.FAreaFile, none);
    if (n.FModes) {
        const std::vector<bool> modesInUse = ModesInUse();
        check(&n.FModes->FHeaders, n.FModeHdrFile, modesInUse);
        check(&n.FModes->FEntries, n.FModeDevFile, none);
        // Deleting a mode change clears its header before flagging it and drops its rows, so a
        // header flagged deleted that still holds any of them lost its flag to damage.
        damage::ForEachRecordInPlace(n.FModes->FHeaders, [&](int h, const RModeHeaderRec& seen) {
            if (seen.Deleted != 1 || h >= int(modesInUse.size()) || !modesInUse[size_t(h)])
                return;
            Add(n.FModeHdrFile, h,
                QStringLiteral("flagged deleted, yet keeps its name, causes or rows, as no deleted mode change "
                               "does; taken as live"));
            if (m_setRight) {
                const auto r = std::make_unique<RModeHeaderRec>(seen);
                r->Deleted = 0;
                PutBack(n.FModes->FHeaders, h, *r);
                Changed = true;
            }
        });
    }
}

// Values no record of the kind has, in records otherwise whole: a live module's type and the
// addresses of a live mode change row. What a new record holds takes their place.
void TDamageScan::RecordValues()
{
    TIOModule& modules = Modules();
    const IOTemplate& plain = IOTemplateOf(ModuleKind::IOModule);
    ForEachRecord(modules, [&](int n, RIOModuleRec& r) {
        if (r.Deleted != 0 || IsCatalogueModuleType(r.ModuleType))
            return;
        Add(m_net.FIOModFile, n,
            QStringLiteral("module type %1, which no module has; set to %2, %3: check it against the module fitted")
                .arg(r.ModuleType)
                .arg(plain.Number)
                .arg(QLatin1String(plain.Name.data(), qsizetype(plain.Name.size()))));
        if (m_setRight) {
            r.ModuleType = uint16_t(plain.Number);
            PutBack(modules, n, r);
            Changed = true;
        }
    });
    if (!m_net.FModes)
        return;
    const int highest =
        std::max({TLoop::HighestAddressOf('A'), TLoop::HighestAddressOf('H'), TLoop::HighestAddressOf('U')});
    TModeEntryFile& rows = m_net.FModes->FEntries;
    ForEachRecord(rows, [&](int n, RModeEntryRec& r) {
        if (r.Deleted != 0)
            return;
        bool mended = false;
        for (auto [address, name] : {std::pair{&r.FirstAddress, "first"}, std::pair{&r.LastAddress, "last"}}) {
            if (*address >= 0 && *address <= highest)
                continue;
            Add(m_net.FModeDevFile, n,
                QStringLiteral("%1 address %2, which no loop has; set to 0").arg(QLatin1String(name)).arg(*address));
            if (m_setRight) {
                *address = 0;
                mended = true;
            }
        }
        if (mended) {
            PutBack(rows, n, r);
            Changed = true;
        }
    });
}

// Mode headers holding a name, a cause or a live row.
std::vector<bool> TDamageScan::ModesInUse()
{
    TCEMode& modes = *m_net.FModes;
    std::vector<bool> inUse(size_t(std::max(modes.FHeaders.RecordCount(), 0)), false);
    damage::ForEachRecordInPlace(modes.FHeaders, [&inUse](int h, const RModeHeaderRec& r) {
        bool held = r.Name.Len > 0;
        MemberLists(r, [&held](const auto& list, const TMemberListInfo&) {
            for (int i = 0; i < list.SlotCount && !held; ++i)
                if constexpr (IsZoneWordList<std::remove_cvref_t<decltype(list)>>)
                    held = list.GetZone(i) != -1;
                else
                    held = !list.IsEmpty(i);
        });
        inUse[size_t(h)] = held;
    });
    ForEachRecord(modes.FEntries, [&inUse](int, const RModeEntryRec& row) {
        if (row.Deleted == 0 && row.ModeKey < inUse.size())
            inUse[row.ModeKey] = true;
    });
    return inUse;
}

// Zones outside what a panel takes are no zone: the program cannot know the one meant.
void TDamageScan::Zones()
{
    const auto check = [&](auto& table, const QString& file, int maxZone, auto counts) {
        const QString what = QStringLiteral("zone outside 0 to %1; set to 0: give it its zone again").arg(maxZone);
        ForEachRecord(table, [&](int n, auto& r) {
            if (r.Zone <= maxZone || !counts(n))
                return;
            Add(file, n, what);
            if (m_setRight) {
                r.Zone = 0;
                PutBack(table, n, r);
                Changed = true;
            }
        });
    };
    const int pointZones = Nodes().MaxZoneNumber();
    const auto always = [](int) { return true; };
    // Only the points of live devices: the others are never read.
    check(SubDevices(), m_net.FSubDevFile, pointZones, [this](int n) { return IsLivePoint(n); });
    check(Channels(), m_net.FIOChanFile, TIOChannel::MaxZone, always);
    check(LocalIO(), m_net.FLIOFile, pointZones, always);
}
