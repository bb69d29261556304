// The snapshot the panel connection command takes of a project at the limits before its window
// opens, against the report of new items built afterwards when a read has added one panel with a
// loop, devices and modules. Both are timed in the same run; the figure to hold is the report within twice
// the snapshot. Run by hand: build/test/bench/bench_snapshot; it ends with 2 when the figure is over.
#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "comms/ZpChangeSnapshot.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"

namespace {

constexpr int kRounds = 7;
constexpr double kLimit = 2.0;

// A project at the limits holds 64 panels already: the last one is kept out of the snapshot (a
// virtual node is never in it) and then brought back, so the report finds it, with its loops,
// devices and modules, as a read that added it would leave it.
bool setLastPanelVirtual(TNetwork& net, bool on)
{
    TNetNode& nodes = *net.FNodes;
    int last = -1;
    for (bool more = nodes.First(); more; more = nodes.Next(nodes.FRecNo))
        last = nodes.FRecNo;
    if (last < 0 || !nodes.GotoRecord(last))
        return false;
    nodes.FRecord.VirtualNode() = on ? 1 : 0;
    return nodes.Post();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrepareBenchmarkProgram();
    QTemporaryDir dir;
    const QString header = dir.filePath("folder/Generated.qzp");
    if (!GenerateProject("bench_snapshot", dir.filePath("folder")) ||
        !OpensWithoutRepair("bench_snapshot", header, "Generated.avl"))
        return 1;
    TNetwork net;
    if (net.OpenProjectFiles(header, "Generated.avl", "", false) != 0) {
        std::fprintf(stderr, "bench_snapshot: the generated project did not open\n");
        return 1;
    }
    TConfigSnapshot snapshot;
    if (!setLastPanelVirtual(net, true))
        return 1;
    const double take = BestMilliseconds(kRounds, [&] { snapshot.Take(net); });
    if (!setLastPanelVirtual(net, false))
        return 1;
    QStringList lines;
    const double report = BestMilliseconds(kRounds, [&] { lines = snapshot.NewItems(net); });
    net.CloseProject();
    if (lines.isEmpty() || !lines.first().startsWith(QStringLiteral("Node "))) {
        std::fprintf(stderr, "bench_snapshot: the report does not list the panel\n");
        return 1;
    }
    std::printf("snapshot %.1f ms, report %.1f ms (%lld lines; best of %d)\n", take, report,
                static_cast<long long>(lines.size()), kRounds);
    TBenchLimits limits;
    limits.HoldTimes("report / snapshot", report, take, kLimit);
    return limits.Verdict();
}
