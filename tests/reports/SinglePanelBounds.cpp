#include "tests/reports/SinglePanelBounds.h"

#include <map>

#include "model/unBaseConsts.h"
#include "reports/SinglePanelFile.h"

namespace {
// Written out here rather than taken from the parser, so that a wrong bound there shows.
constexpr int kPoints = 200;
constexpr int kActions = 40;
constexpr int kDisablements = 24;
constexpr int kMembers = 750;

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

QStringList BrokenSinglePanelBounds(const TSinglePanelFile& f)
{
    QStringList broken;
    const auto check = [&broken](bool holds, const QString& what) {
        if (!holds)
            broken << what;
    };
    check(f.Protocol == 'H' || f.Protocol == 'A', "protocol");
    check(f.PanelText.size() <= 40 && f.AccessCode.size() <= 4, "panel texts");
    check(!f.DelayStep || Within(*f.DelayStep, 0, 10), "delay step");
    check(f.Times.size() <= 14, "time count");
    for (int t : f.Times)
        check(Within(t, 0, 1440), QStringLiteral("time %1").arg(t));
    check(Within(f.RingMode, 0, 2), "ring mode");
    check(f.DefaultVolume != 0 && Within(f.DefaultVolume, 70, 255), "default volume");
    for (const auto& z : f.Zones)
        check(z.Name.size() <= 40 && !z.Name.contains(u'~'), "zone name");
    for (const auto& p : f.Points)
        check(Within(p.Zone, 0, 16) && Within(p.Flags, 0, 255), "panel point");

    const int ownMax = f.Protocol == 'A' ? 126 : 127;
    std::map<int, int> typeAt;
    int points = 0;
    const auto take = [&](int address, int type, const QString& what) {
        check(Within(address, 1, 254) && !typeAt.count(address), what + QStringLiteral(" address %1").arg(address));
        typeAt[address] = type;
        points += PointsOf(type);
    };
    check(f.Devices.size() <= 127, "device count");
    for (const auto& d : f.Devices) {
        check(Within(d.Address, 1, ownMax), QStringLiteral("device address %1").arg(d.Address));
        check(Within(d.Type, 0, MaxDeviceType) && PointsOf(d.Type) > 0, QStringLiteral("device type %1").arg(d.Type));
        take(d.Address, d.Type, "device");
        check(int(d.SubAddresses.size()) == PointsOf(d.Type), "sub-address lines");
        if (d.BaseSounderAddress >= 0) {
            check(d.BaseSounderAddress == d.Address + 127 && d.Type != 6, "base sounder");
            take(d.BaseSounderAddress, 7, "base sounder");
        }
        for (const auto& s : d.SubAddresses) {
            check(Within(s.Zone, 0, 16) && Within(s.Flags, 0, 255), "sub-address");
            if (s.AttachedAddress >= 0) {
                check(f.Protocol == 'A' && s.AttachedAddress == d.Address + 126 && (s.Flags & 0x80), "attached base");
                take(s.AttachedAddress, 74, "attached base");
            }
        }
    }
    check(points <= kPoints, QStringLiteral("%1 points").arg(points));

    check(f.Actions.size() <= size_t(kActions), "action count");
    check(f.Disablements.size() <= size_t(kDisablements), "disablement count");
    int members = 0;
    const auto entry = [&](const TSinglePanelEntry& e, bool action) {
        check(!e.Inputs.empty() && !e.Outputs.empty(), "an empty entry side");
        check(e.Name.size() <= 40, "entry name");
        members += int(e.Inputs.size() + e.Outputs.size());
        const auto member = [&](const TSinglePanelConfig::TMember& m, bool cause) {
            if (m.Address == 0) {
                check(action || !cause, "a panel item as a disablement cause");
                if (cause)
                    check(Within(m.Sub, 1, 16), QStringLiteral("cause zone %1").arg(m.Sub));
                else
                    check(Within(m.Sub, action ? 17 : 1, 40), QStringLiteral("panel output %1").arg(m.Sub));
                return;
            }
            const auto at = typeAt.find(m.Address);
            check(at != typeAt.end() && Within(m.Sub, 0, PointsOf(at->second) - 1),
                  QStringLiteral("member %1~%2").arg(m.Address).arg(m.Sub));
        };
        for (const auto& m : e.Inputs)
            member(m, true);
        for (const auto& m : e.Outputs)
            member(m, false);
    };
    for (const auto& e : f.Actions)
        entry(e, true);
    for (const auto& e : f.Disablements)
        entry(e, false);
    check(members <= kMembers, QStringLiteral("%1 members").arg(members));
    return broken;
}
