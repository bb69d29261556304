// The wizards' lists show each text whole, however long: the action wizard's point types, and every
// column of the disablement wizard's lists (panel names, point types, module names).
#include <memory>

#include <QApplication>
#include <QHeaderView>

#include <gtest/gtest.h>

#include "cause_effect/CEWizardKit.h"
#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/CECauseInputs.h"
#include "model/DeviceKinds.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/WIOMod.h"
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

TEST_F(CEActionColumns, EveryColumnOfTheDisablementWizardShowsItsTextsWhole)
{
    MakeProject();
    const int panel = AddPanel(QStringLiteral("H"), 1);
    ASSERT_TRUE(net.FNodes->GotoRecord(panel));
    net.FNodes->FRecord.Name = QStringLiteral("Main Building 2");  // a panel name of the full 15
    net.FNodes->Post();
    // "KMV-S/KMV-DIM" and "QPE/QPG/QPK": short type names that outgrow their heading.
    SetType(AddPoint(panel, 0, 5, DeviceKindInput, 0), 5);
    SetType(AddPoint(panel, 0, 6, DeviceKindSensor, InputActionDisablement), 11);
    SetType(AddPoint(panel, 0, 7, DeviceKindSounder, 0, 2, QString(40, u'W')), 11);
    const int module = AddModule(panel, 3, 4);
    ASSERT_TRUE(net.FNodes->FIOModules->FindRecNo(module));
    net.FNodes->FIOModules->FRecord.Name = QStringLiteral("Plant Room Relays");
    net.FNodes->FIOModules->Post();
    SetChannel(module, 8, true, 0);
    auto w = std::make_unique<TfrmCEDis>();
    w->resize(800, 600);
    w->show();
    w->FillLists(&net, false);
    QApplication::processEvents();
    for (TCheckList* list : {w->Cause->lsvLoopInputs, w->lsvDisabLoopInputs, w->lsvDisabLoopOutputs,
                             w->lsvDisabIOOutputs, w->lsvDisabLoops, w->lsvLocalIODisab}) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_GT(list->topLevelItemCount(), 0);
        ExpectColumnsWhole(*list, *list->header(), false);
    }
}

}  // namespace
