/*
 * Remembers which items a project holds and later lists those that have been added. Take and
 * NewItems send two different visitors along the same walk: one stores a key for each item, the
 * other looks the key up and writes a report line when it is missing. Both must build the key from
 * the same four values, or unchanged items would be reported as new. Only additions are found; an
 * item removed since Take leaves no trace in the report.
 */
#include "comms/ZpChangeSnapshot.h"

#include <unordered_map>
#include <vector>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"

namespace {

// Counts the "C&E - " head together with the entry's name, but not the " : Added" that follows.
constexpr int kReportNameWidth = 46;

QString itemKey(const QString& text, const QString& key, int image, int second)
{
    // A separator no name or number holds keeps "1" + "23" apart from "12" + "3".
    const QChar sep(0x1F);
    return text + sep + key + sep + QString::number(image) + sep + QString::number(second);
}

// What the walk meets, in its order: a panel, then its loops, each followed by its devices, then
// its I/O modules; after every panel the cause-and-effect entries.
class TConfigVisitor {
public:
    virtual ~TConfigVisitor() = default;
    virtual void Panel(const RNodeRec& panel) = 0;
    virtual void Loop(const RNodeRec& panel, const RLoopRec& loop) = 0;
    virtual void Device(const RNodeRec& panel, const RLoopRec& loop, const RDeviceRec& device) = 0;
    virtual void Module(const RNodeRec& panel, const RIOModuleRec& module) = 0;
    virtual void Entry(const QString& name) = 0;
};

// Calls visit for each live record of an open table; a closed one counts as empty. The first
// failed read ends the scan without an error, so later records are not visited. The same record
// variable is refilled each time, so visit must copy whatever it wants to keep.
template <typename Table, typename Visit>
void forEachLive(Table& table, Visit visit)
{
    if (!table.IsOpen())
        return;
    typename std::remove_reference_t<decltype(table.FRecord)> r;
    const int count = table.RecordCount();
    for (int n = 0; n < count; ++n) {
        if (!table.ReadRecord(n, r))
            break;
        if (table.IsLive(r))
            visit(r);
    }
}

template <typename Table>
void visitEntries(Table* table, TConfigVisitor& v)
{
    // A table that does not exist is skipped like an empty one.
    if (table)
        forEachLive(*table, [&](const auto& r) { v.Entry(r.Name.str()); });
}

// One pass over each table: loops, devices and modules are sorted to their owners first, so a
// project at the limits is walked in time proportional to its size.
void walkConfiguration(TNetwork& network, TConfigVisitor& v)
{
    // Without an open panel table nothing is visited, not even the cause-and-effect entries.
    if (!network.FNodes || !network.FNodes->IsOpen())
        return;
    TNetNode& nodes = *network.FNodes;
    std::unordered_map<int, std::vector<RLoopRec>> loopsOf;
    // Devices are held as pointers into the device table, while loops and modules are copied
    // because forEachLive reuses its record. A visitor must therefore not change the device table
    // during the walk.
    std::unordered_map<int, std::vector<const RDeviceRec*>> devicesOf;
    std::unordered_map<int, std::vector<RIOModuleRec>> modulesOf;
    if (nodes.FLoops) {
        forEachLive(*nodes.FLoops, [&](const RLoopRec& r) { loopsOf[r.NodeKey].push_back(r); });
        const TDevice& devices = *nodes.FLoops->FDevices;
        for (int n = 0; n < devices.FCount; ++n) {
            const RDeviceRec& d = devices.At(n);
            if (TDevice::IsLive(d))
                devicesOf[d.LoopKey].push_back(&d);
        }
    }
    if (nodes.FIOModules)
        forEachLive(*nodes.FIOModules, [&](const RIOModuleRec& r) { modulesOf[r.NodeKey].push_back(r); });

    forEachLive(nodes, [&](const RNodeRec& panel) {
        // Leaving out such a panel also leaves out its loops, devices and modules, since they are
        // reached only through their panel.
        if (panel.VirtualNode() != 0)
            return;
        v.Panel(panel);
        // Owners are matched by record number, not by the node or loop number the user sees. A
        // loop whose panel is not visited is dropped along with its devices.
        if (const auto loops = loopsOf.find(panel.RecNo); loops != loopsOf.end())
            for (const RLoopRec& loop : loops->second) {
                v.Loop(panel, loop);
                if (const auto devs = devicesOf.find(loop.RecNo); devs != devicesOf.end())
                    for (const RDeviceRec* d : devs->second)
                        v.Device(panel, loop, *d);
            }
        if (const auto modules = modulesOf.find(panel.RecNo); modules != modulesOf.end())
            for (const RIOModuleRec& m : modules->second)
                v.Module(panel, m);
    });
    // This order of the tables is also the order of the entries in the report.
    visitEntries(network.FActions.get(), v);
    visitEntries(network.FDisablements.get(), v);
    visitEntries(network.FTests.get(), v);
    visitEntries(network.FGroups.get(), v);
    if (network.FModes)
        visitEntries(&network.FModes->FHeaders, v);
}

// The four values of each item, in one place for the snapshot and the report.
struct TItems {
    // The protocol is part of a panel's identity but its name is not: a changed protocol makes the
    // panel count as added, a new name does not.
    static QString PanelText(const RNodeRec& p) { return QString(QChar::fromLatin1(p.Protocol)); }
    static QString PanelKey(const RNodeRec& p) { return QLatin1Char('B') + QString::number(p.NodeNumber); }
    static QString LoopKey(const RLoopRec& l) { return QLatin1Char('C') + QString::number(l.LoopNumber); }
    // The leading letter keeps the kinds apart. Device 5 on node 3, loop number 0, has the text
    // "5", the key "D3" and the numbers 3 and 0. Its type is in none of them, so a different type
    // at the same address is not reported.
    static QString DeviceKey(const RNodeRec& p) { return QLatin1Char('D') + QString::number(p.NodeNumber); }
    // Here the type does count: a module of another type at the same address is reported as added.
    static QString ModuleKey(const RIOModuleRec& m) { return QLatin1Char('H') + QString::number(m.ModuleType); }
};

class TSnapshotFill : public TConfigVisitor {
public:
    explicit TSnapshotFill(QSet<QString>& items) : m_items(items) {}
    void Panel(const RNodeRec& p) override { add(TItems::PanelText(p), TItems::PanelKey(p), p.NodeNumber, 0); }
    void Loop(const RNodeRec& p, const RLoopRec& l) override
    {
        add(QString::number(p.NodeNumber), TItems::LoopKey(l), p.NodeNumber, l.LoopNumber);
    }
    void Device(const RNodeRec& p, const RLoopRec& l, const RDeviceRec& d) override
    {
        add(QString::number(d.Address), TItems::DeviceKey(p), p.NodeNumber, l.LoopNumber);
    }
    void Module(const RNodeRec& p, const RIOModuleRec& m) override
    {
        add(QString::number(m.Address), TItems::ModuleKey(m), p.NodeNumber, 0);
    }
    // Entries are known by name alone, so equal names in two tables make one item. The -1 keeps an
    // entry apart from the site name, which is stored with 0.
    void Entry(const QString& name) override { add(name, QString(), 0, -1); }

private:
    void add(const QString& text, const QString& key, int image, int second)
    {
        m_items.insert(itemKey(text, key, image, second));
    }
    QSet<QString>& m_items;
};

class TReportFill : public TConfigVisitor {
public:
    TReportFill(const TConfigSnapshot& snapshot, QStringList& lines) : m_snap(snapshot), m_lines(lines) {}
    void Panel(const RNodeRec& p) override
    {
        if (!m_snap.FindInSnapshot(TItems::PanelText(p), TItems::PanelKey(p), p.NodeNumber, 0))
            m_lines << QStringLiteral("Node %1 - %2 : Added").arg(p.NodeNumber).arg(p.Name.str());
    }
    void Loop(const RNodeRec& p, const RLoopRec& l) override
    {
        // The lookup uses the stored loop number, while the text adds one: loop number 0 is
        // printed as "Loop 1".
        if (!m_snap.FindInSnapshot(QString::number(p.NodeNumber), TItems::LoopKey(l), p.NodeNumber, l.LoopNumber))
            m_lines << QStringLiteral("Loop %1 (Node %2) : Added").arg(l.LoopNumber + 1).arg(p.NodeNumber);
    }
    void Device(const RNodeRec& p, const RLoopRec& l, const RDeviceRec& d) override
    {
        // Known devices leave here, so the type's name is fetched only for those that get a line.
        if (m_snap.FindInSnapshot(QString::number(d.Address), TItems::DeviceKey(p), p.NodeNumber, l.LoopNumber))
            return;
        RDeviceTemplateV2 type;
        GetDeviceTemplate(d.DeviceType, type);
        m_lines << QStringLiteral("Device %1.0 - %2 (Node %3, Loop %4) : Added")
                       .arg(d.Address)
                       .arg(type.LongName)
                       .arg(p.NodeNumber)
                       .arg(l.LoopNumber + 1);
    }
    void Module(const RNodeRec& p, const RIOModuleRec& m) override
    {
        if (!m_snap.FindInSnapshot(QString::number(m.Address), TItems::ModuleKey(m), p.NodeNumber, 0))
            m_lines << QStringLiteral("I/O Module %1 - %2 (Node %3) : Added").arg(m.Address).arg(m.Name.str()).arg(p.NodeNumber);
    }
    void Entry(const QString& name) override
    {
        if (m_snap.FindInSnapshot(name, QString(), 0, -1))
            return;
        const QString head = QStringLiteral("C&E - ");
        // The head takes 6 of the 46 characters, leaving 40 for the name. The lookup above used
        // the full name, so a cut name affects only the printed text.
        m_lines << head + name.left(kReportNameWidth - int(head.size())) + QStringLiteral(" : Added");
    }

private:
    const TConfigSnapshot& m_snap;
    QStringList& m_lines;
};

}  // namespace

void TConfigSnapshot::Take(TNetwork& network)
{
    // Each Take replaces the earlier snapshot instead of adding to it.
    m_items.clear();
    // The site name is stored with an empty key and two zeros. NewItems does not look it up;
    // FindInSnapshot finds it when given the same values.
    m_items.insert(itemKey(network.FSiteName, QString(), 0, 0));
    TSnapshotFill fill(m_items);
    walkConfiguration(network, fill);
}

bool TConfigSnapshot::FindInSnapshot(const QString& text, const QString& key, int image, int second) const
{
    // All four values must match exactly, including upper and lower case in the text.
    return m_items.contains(itemKey(text, key, image, second));
}

// Lines come in the order of the walk, each panel followed by its own parts. Before any Take the
// snapshot is empty, and every item visited is listed as added.
QStringList TConfigSnapshot::NewItems(TNetwork& network) const
{
    QStringList lines;
    TReportFill fill(*this, lines);
    walkConfiguration(network, fill);
    return lines;
}
