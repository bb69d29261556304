// The check every deletion, clear and copy test ends with: it passes a sound project and names each
// kind of damage those commands could leave.
#include <functional>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/ProjectInvariants.h"

namespace {

// Builds a small sound project for each case, damages it in one way and checks that
// ProjectInvariantsHold fails with a message naming that damage. Damage gets the open network with
// the record numbers of the loop and of the device added last. An empty Named turns the case
// round: the project must then pass. Each case has its own folder and network, so no damage
// reaches the next one.
TEST(ProjectInvariants, PassASoundProjectAndNameEachDamage)
{
    struct Case {
        const char* What;
        std::function<void(TNetwork&, int loop, int device)> Damage;
        const char* Named;  // part of the failure text; empty: the project stays sound
    };
    const Case cases[] = {
        {"nothing", [](TNetwork&, int, int) {}, ""},
        {"an action naming a deleted device's point",
         [](TNetwork& net, int, int device) {
             TDevice& devices = *net.FNodes->FLoops->FDevices;
             ASSERT_TRUE(net.AddAction(QStringLiteral("Stairs")));
             net.FActions->FRecord.InputDevices.Set(0, devices.At(device).FirstSubDevice);
             ASSERT_TRUE(net.FActions->Post());
             net.FNodes->GotoRecord(0);
             // The action still names the point after this call, which is the damage wanted. The
             // loop number comes from the loop table's current record, as the lambda leaves its
             // loop argument unnamed.
             ASSERT_FALSE(net.FNodes->DeleteDevice({0}, {net.FNodes->FLoops->FRecNo}, {device}));
         },
         "action \"Stairs\""},
        {"the points of a device deleted alone",
         [](TNetwork& net, int loop, int device) {
             net.FNodes->GotoRecord(0);
             ASSERT_FALSE(net.FNodes->DeleteDevice({0}, {loop}, {device}));
         },
         "its device"},
        {"a host naming no base sounder",
         [](TNetwork& net, int, int device) {
             TDevice& devices = *net.FNodes->FLoops->FDevices;
             ASSERT_TRUE(devices.GotoRecord(device));
             devices.FRecord.HasBaseSounder = 1;
             // The project holds three devices, so record 99 names none of them.
             devices.FRecord.BaseSounderRecNo = 99;
             devices.Post();
         },
         "base sounder 99"},
        {"a loop's stored current off its recount",
         [](TNetwork& net, int loop, int) {
             TLoop& loops = *net.FNodes->FLoops;
             ASSERT_TRUE(loops.GotoRecord(loop));
             // The figure is written with no change to the devices, so it no longer agrees with a
             // recount.
             loops.FRecord.SounderLoad = 123.0f;
             loops.Post();
         },
         "stored current 123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir;
        TNetwork net;
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ASSERT_TRUE(net.AddNode(QStringLiteral("Panel 1"), QStringLiteral("H"), false, false));
        TNetNode& nodes = *net.FNodes;
        nodes.FRecord.NodeNumber = 1;
        nodes.FRecord.LoopCount = 2;
        nodes.Post();
        nodes.SetLoopCount(0, 'H');
        ASSERT_TRUE(nodes.FLoops->FindLoop(0, 0));
        const int loop = nodes.FLoops->FRecNo;
        for (int address : {1, 2, 3})
            ASSERT_TRUE(nodes.AddDevice({0}, {loop}, {12}, address, 1, QString()));
        // The device table still stands on the last device added, the one at address 3.
        const int device = nodes.FLoops->FDevices->FRecNo;

        c.Damage(net, loop, device);

        const testing::AssertionResult held = ProjectInvariantsHold(net);
        if (*c.Named == 0) {
            EXPECT_TRUE(held);
        } else {
            // The message is searched after this stop, since it describes damage once the check
            // has failed.
            ASSERT_FALSE(held);
            EXPECT_NE(std::string(held.message()).find(c.Named), std::string::npos) << held.message();
        }
        net.CloseProject();
    }
}

}  // namespace
