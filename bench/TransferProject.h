#pragma once
// The full panel the transfer benchmarks send and read: four loops holding the most points a
// panel may have, 32 I/O modules, 500 actions, 100 disablements and 100 tests, on a line paced as
// 19,200 baud.
#include <QString>

#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"

namespace bench {

constexpr int kBaud = 19200;
constexpr double kLineBytesPerSecond = kBaud / 10.0;  // 8 data bits, a start and a stop bit
constexpr int kNode = 3;
constexpr int kLoops = 4;
constexpr int kLastAddress = 200;  // four loops of 200 one-point devices fill the panel's 800 points
constexpr int kModules = 32;
constexpr int kModuleType = 1;
constexpr int kDeviceType = 1;  // one point a device
constexpr int kActions = 500;
constexpr int kDisablements = 100;
constexpr int kTests = 100;

// The panel's first point, or -1 when the project could not be made.
inline int BuildPanel(TNetwork& net, const QString& folder)
{
    if (!net.CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), QStringLiteral("site.avl"), 0, QString()) ||
        !net.AddNode(QStringLiteral("Panel 3"), QStringLiteral("H"), false, false))
        return -1;
    TNetNode& nodes = *net.FNodes;
    const int recNo = nodes.FRecNo;
    nodes.FRecord.NodeNumber = kNode;
    nodes.FRecord.LoopCount = kLoops;
    nodes.Post();
    nodes.SetLoopCount(0, 'H');
    int first = -1;
    for (int l = 0; l < kLoops; ++l) {
        for (int a = 1; a <= kLastAddress; ++a) {
            if (!nodes.FLoops->FindLoop(recNo, l) ||
                !nodes.AddDevice({recNo}, {nodes.FLoops->FRecNo}, {kDeviceType}, a, 1, QStringLiteral("Hall")))
                return -1;
            if (first < 0)
                first = nodes.FLoops->FDevices->FRecord.FirstSubDevice;
        }
    }
    for (int m = 1; m <= kModules; ++m)
        if (!nodes.GotoRecord(recNo) || !nodes.AddIOModule(recNo, QStringLiteral("Module %1").arg(m), m, kModuleType, false))
            return -1;
    for (int i = 0; i < kActions; ++i) {
        if (!net.AddAction(QStringLiteral("Action %1").arg(i)))
            return -1;
        net.FActions->FRecord.InputDevices.Set(0, first);
        net.FActions->Post();
    }
    for (int i = 0; i < kDisablements; ++i) {
        if (!net.AddDisablement(QStringLiteral("Disablement %1").arg(i)))
            return -1;
        net.FDisablements->FRecord.InputDevices.Set(0, first);
        net.FDisablements->FRecord.DisabledLoopInputs.Set(0, first);
        net.FDisablements->Post();
    }
    for (int i = 0; i < kTests; ++i) {
        if (!net.AddTest(QStringLiteral("Test %1").arg(i)))
            return -1;
        net.FTests->FRecord.InputDevices.Set(0, first);
        net.FTests->Post();
    }
    return first;
}

}  // namespace bench
