/*
 * Holds a single-panel description against fixed limits and gathers one text for each check that
 * fails. Panel-wide settings come first; then the devices and base sounders are walked, which
 * fills a map from address to type and adds up the points. Actions and disablements come last,
 * because their members are looked up in that map. A failed check does not end the run, so one
 * call reports the breaks together.
 */
#include "tests/reports/SinglePanelBounds.h"

#include <algorithm>
#include <map>

#include "model/SinglePanelApply.h"
#include "model/unBaseConsts.h"

namespace {
// Written out here rather than taken from the parser, so that a wrong bound there shows.
constexpr int kPoints = 200;
constexpr int kActions = 40;
constexpr int kDisablements = 24;
constexpr int kMembers = 750;

// A type's points are its template's sub-address count; the device check takes a count of 0 as a
// type that cannot be used.
int PointsOf(int type)
{
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    return t.SubAddressCount;
}

bool Within(int v, int low, int high)
{
    return v >= low && v <= high;
}
}  // namespace

QStringList BrokenSinglePanelBounds(const TSinglePanelConfig& f)
{
    QStringList broken;
    const auto check = [&broken](bool holds, const QString& what) {
        if (!holds)
            broken << what;
    };
    // The flags of a line kept whole: its second field.
    const auto flagsOf = [](const QString& line) { return line.section(u'~', 1, 1).toInt(); };
    check(f.Protocol == 'H' || f.Protocol == 'A', "protocol");
    check(f.Text.size() <= 40 && f.AccessCode.size() <= 4, "panel texts");
    // The optional is tested before it is read. A missing value is a break here, while a missing
    // delay step is accepted.
    check(f.IntrinsicallySafe && Within(*f.IntrinsicallySafe, 0, 1), "intrinsically safe");
    check(!f.DelayStep || Within(*f.DelayStep, 0, 10), "delay step");
    check(f.Times.size() <= 14, "time count");
    // Hours and minutes are checked together: 24:00 gives 1440 and passes, 24:01 gives 1441 and
    // fails.
    for (const auto& t : f.Times)
        check(Within(t.Minute, 0, 59) && Within(t.Hour * 60 + t.Minute, 0, 1440),
              QStringLiteral("time %1:%2").arg(t.Hour).arg(t.Minute));
    check(Within(f.RingMode, 0, 2), "ring mode");
    check(f.DefaultVolume && *f.DefaultVolume != 0 && Within(*f.DefaultVolume, 70, 255), "default volume");
    for (const auto& z : f.Repeaters)
        check(z.Text.size() <= 40 && !z.Text.contains(u'~'), "zone name");
    for (const auto& p : f.PanelPoints)
        check(Within(p.Zone, 0, 16) && Within(flagsOf(p.Line), 0, 255), "panel point");

    // An A device's attached base stands 126 above it, so own addresses end at 126 and attached
    // bases begin at 127. Other devices may go up to 127, where a base sounder 127 above begins at
    // 128.
    const int ownMax = f.Protocol == 'A' ? 126 : 127;
    std::map<int, int> typeAt;
    int points = 0;
    // Claims an address and counts its points. A second claim of the same address is reported, and
    // the later type replaces the earlier one in the map.
    const auto take = [&](int address, int type, const QString& what) {
        check(Within(address, 1, 254) && !typeAt.count(address), what + QStringLiteral(" address %1").arg(address));
        typeAt[address] = type;
        points += PointsOf(type);
    };
    check(f.Devices.size() <= 127, "device count");
    for (const auto& d : f.Devices) {
        check(Within(d.Address, 1, ownMax), QStringLiteral("device address %1").arg(d.Address));
        check(Within(d.Type, 0, MaxDeviceType) && PointsOf(d.Type) > 0, QStringLiteral("device type %1").arg(d.Type));
        check(d.ExtendedType == -1 && d.ExtendedBaseType == -1, "a file's device changes its type");
        take(d.Address, d.Type, "device");
        check(int(d.Points.size()) == PointsOf(d.Type), "sub-address lines");
        for (const auto& s : d.Points) {
            check(Within(s.Zone, 0, 16) && Within(flagsOf(s.Line), 0, 255), "sub-address");
            if (s.AttachedAddress >= 0) {
                // Bit 0x80 of the flags goes with an attached base: a sensor at address 7 with
                // flags 128 has its base at 133.
                check(f.Protocol == 'A' && s.AttachedAddress == d.Address + 126 && (flagsOf(s.Line) & 0x80),
                      "attached base");
                take(s.AttachedAddress, 74, "attached base");
            }
        }
    }
    for (const auto& b : f.BaseSounders) {
        const auto host = std::ranges::find(f.Devices, b.HostAddress, &TSinglePanelConfig::TDevice::Address);
        // The search result is compared with the end before the host's type is read, so a sounder
        // without a host is reported and not followed.
        check(host != f.Devices.end() && host->Type != 6 && b.Address == b.HostAddress + 127, "base sounder");
        take(b.Address, 7, "base sounder");
    }
    check(points <= kPoints, QStringLiteral("%1 points").arg(points));

    check(f.Actions.size() <= size_t(kActions), "action count");
    check(f.Disablements.size() <= size_t(kDisablements), "disablement count");
    int members = 0;
    const auto entry = [&](const TSinglePanelConfig::TEntry& e, bool action) {
        check(!e.Causes.empty() && !e.Effects.empty(), "an empty entry side");
        check(e.InputCount == int(e.Causes.size()) && e.OutputCount == int(e.Effects.size()), "entry counts");
        check(e.Name.size() <= 40, "entry name");
        members += int(e.Causes.size() + e.Effects.size());
        const auto member = [&](const TSinglePanelConfig::TMember& m, bool cause) {
            // Address 0 stands for the panel itself: a cause is a zone from 1 to 16, an action's
            // effect an output from 17 to 40, a disablement's effect any number from 1 to 40.
            if (m.Address == 0) {
                check(action || !cause, "a panel item as a disablement cause");
                if (cause)
                    check(Within(m.Sub, 1, 16), QStringLiteral("cause zone %1").arg(m.Sub));
                else
                    check(Within(m.Sub, action ? 17 : 1, 40), QStringLiteral("panel output %1").arg(m.Sub));
                return;
            }
            const auto at = typeAt.find(m.Address);
            // Sub-addresses count from 0, so a type with three points accepts 0 to 2.
            check(at != typeAt.end() && Within(m.Sub, 0, PointsOf(at->second) - 1),
                  QStringLiteral("member %1~%2").arg(m.Address).arg(m.Sub));
        };
        for (const auto& m : e.Causes)
            member(m, true);
        for (const auto& m : e.Effects)
            member(m, false);
    };
    for (const auto& e : f.Actions)
        entry(e, true);
    for (const auto& e : f.Disablements)
        entry(e, false);
    // Causes and effects of both actions and disablements count towards this one total.
    check(members <= kMembers, QStringLiteral("%1 members").arg(members));
    return broken;
}
