// The action wizard's loop lists show each point's type whole, however long its name.
#include <memory>

#include <QApplication>
#include <QHeaderView>

#include <gtest/gtest.h>

#include "cause_effect/CEWizardKit.h"
#include "cause_effect/ZpCEAction.h"
#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "tests/support/WholeText.h"

namespace {

class CEActionColumns : public CEProjectFixture {
protected:
    // The point's device made of that type, whose name the lists show.
    void SetType(int subRecNo, int type)
    {
        TDevice& devices = *net.FNodes->FLoops->FDevices;
        ASSERT_TRUE(devices.FSubDevices->GotoRecord(subRecNo));
        ASSERT_TRUE(devices.GotoRecord(devices.FSubDevices->FRecord.DeviceKey));
        devices.FRecord.DeviceType = uint8_t(type);
        devices.Post();
    }
};

TEST_F(CEActionColumns, TheTypeColumnShowsTheLongestTypeWhole)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    // "QPE/QPG/QPK Photo Sensor": one of the longest type names a loop's list shows.
    SetType(AddPoint(panel, 0, 5, DeviceKindSensor, 0), 11);
    SetType(AddPoint(panel, 0, 6, DeviceKindSounder, 0), 11);
    auto w = std::make_unique<TfrmCEActionWiz>();
    w->FillLists(&net, true, false);
    for (TCheckList* list : {w->lsvLoopInputs, w->lsvLoopOutputs}) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_GT(list->topLevelItemCount(), 0);
        ExpectColumnsWhole(*list, *list->header(), false);
    }
}

}  // namespace
