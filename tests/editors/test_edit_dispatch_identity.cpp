// Opening a point through the edit dispatcher and pressing OK without a change leaves every record
// as it was, apart from the corrections the editor is there to make: a device of every offered
// type on 'A', 'H' and 'U' loops and in single-panel projects, I/O channels of every module kind
// and every panel I/O point.
#include <cstring>

#include <QPushButton>

#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpKeys.h"
#include "tests/editors/DispatchFixture.h"

namespace {

// The byte offsets at which two records differ, as text for a failure message.
template <typename Rec>
std::string Differences(const Rec& a, const Rec& b)
{
    std::string text;
    const auto* x = reinterpret_cast<const uint8_t*>(&a);
    const auto* y = reinterpret_cast<const uint8_t*>(&b);
    for (size_t i = 0; i < sizeof(Rec); ++i)
        if (x[i] != y[i])
            text += " @" + std::to_string(i) + ":" + std::to_string(x[i]) + "->" + std::to_string(y[i]);
    return text;
}

// What the editor puts right in a loop point merely by being opened and confirmed.
RSubDeviceRec Corrected(RSubDeviceRec point, int type, const RNodeRec& panel)
{
    RDeviceTemplateV2 tmpl;
    GetDeviceTemplate(type, tmpl);
    const bool input = point.Kind >= DeviceKindCallPoint && point.Kind <= DeviceKindInput;
    // Always latching.
    if ((input && tmpl.Code == 6) || (point.Kind >= DeviceKindSensor && point.Kind <= DeviceKindInput
                                      && (type == 3 || type == 4 || type == 48 || type == 95)))
        point.Latching = 1;
    // A threshold input's function past the list.
    if (input && (tmpl.Code == 26 || tmpl.Code == 253) && point.Data3 > 12)
        point.Data3 = 0;
    // Heat mode 2 of type 80 works at a fixed level.
    if (type == 80 && point.Kind == DeviceKindSensor && panel.Protocol != 'U') {
        if (point.Data1 == 2)
            point.DaySensitivity = 3000;
        if (point.Data2 == 2)
            point.NightSensitivity = 3000;
    }
    // The 'U' multi-mode sensors other than type 102 are set to their standard mode words by the
    // editor's own OK.
    const bool multiMode = type == 85 || type == 93 || (type >= 106 && type <= 111 && type != 108);
    if (panel.Protocol == 'U' && multiMode && tmpl.Family != 1) {
        point.DaySensitivity = 2;
        point.NightSensitivity = 2;
    }
    return point;
}

struct TIdentityCase {
    TProjectKind Kind;
    const char* Name;
};

class DispatchIdentity : public DispatchFixture, public ::testing::WithParamInterface<TIdentityCase> {};

TEST_P(DispatchIdentity, OpenAndOKLeavesEveryRecordAsItWas)
{
    const TProjectKind kind = GetParam().Kind;
    MakeProject(kind);
    AddEveryOfferedType();
    if (!kind.SinglePanel)
        AddModules({1, 2, 3, 4, 5, 7, 8, 9});
    const RNodeRec panel = nodes().FRecord;
    context->navigator->BuildNavigator();

    int opened = 0;
    for (int d = 0; d < devices().FCount; ++d) {
        const RDeviceRec device = devices().At(d);
        if (device.Deleted)
            continue;
        RDeviceTemplateV2 tmpl;
        GetDeviceTemplate(device.DeviceType, tmpl);
        for (int k = 0; k < tmpl.SubAddressCount; ++k) {
            const int recNo = device.FirstSubDevice + k;
            if (recNo >= subs().FCount || subs().At(recNo).DeviceKey != d || subs().At(recNo).Deleted)
                continue;
            const QByteArray devicesBefore = DeviceBytes();
            QByteArray expected = SubDeviceBytes();
            const RSubDeviceRec before = subs().At(recNo);
            const RSubDeviceRec corrected = Corrected(before, device.DeviceType, panel);
            expected.replace(recNo * int(sizeof(RSubDeviceRec)), int(sizeof(RSubDeviceRec)),
                             QByteArray(reinterpret_cast<const char*>(&corrected), sizeof corrected));
            const QString key = MakeKey('E', recNo);
            if (device.DeviceType == 79 && k > 0) {
                EditNothingOpens(key);
            } else {
                EXPECT_EQ(EditOK(key), mrOk) << "type " << device.DeviceType << " sub-address " << k;
                ++opened;
            }
            EXPECT_EQ(DeviceBytes(), devicesBefore);
            EXPECT_EQ(SubDeviceBytes(), expected)
                << "type " << device.DeviceType << " sub-address " << k
                << Differences(corrected, subs().At(recNo));
            // Put back what an error changed, so that the next point starts from its own state.
            if (SubDeviceBytes() != expected)
                std::memcpy(static_cast<void*>(subs().FRecords.get()), expected.constData(), size_t(expected.size()));
        }
    }
    EXPECT_GT(opened, 20);

    if (!kind.SinglePanel) {
        for (int c = 0; c < channels().RecordCount(); ++c) {
            RIOChannelRec channel;
            ASSERT_TRUE(channels().ReadRecord(c, channel));
            RIOModuleRec module;
            ASSERT_TRUE(nodes().FIOModules->ReadRecord(channel.ModuleKey, module));
            const QByteArray before = ChannelBytes();
            const QString key = MakeKey('I', c);
            const QList<int> faultLines = {2, 4, 7, 8, 10, 12, 14, 16};
            const bool zoneBoardFault = module.ModuleType == 5 && faultLines.contains(channel.Number);
            if (zoneBoardFault) {
                EditNothingOpens(key);
            } else {
                EXPECT_EQ(EditOK(key), mrOk) << "module " << module.ModuleType << " channel " << channel.Number;
            }
            RIOChannelRec after;
            ASSERT_TRUE(channels().ReadRecord(c, after));
            // An unnamed NAC channel is named on OK.
            if (module.ModuleType == 2 && channel.Location.str().isEmpty())
                channel.Location = QStringLiteral("NAC Fault");
            EXPECT_EQ(Differences(channel, after), "") << "module " << module.ModuleType << " channel " << channel.Number;
            (void)before;
        }
    }
    for (int p = 0; p < localIO().RecordCount(); ++p) {
        RLocalIORec point;
        ASSERT_TRUE(localIO().ReadRecord(p, point));
        EXPECT_EQ(EditOK(MakeKey('p', p)), mrOk) << "local I/O type " << point.LIOType;
        RLocalIORec after;
        ASSERT_TRUE(localIO().ReadRecord(p, after));
        if (point.IsOutput && point.LedColour != 0 && !(point.LIOType >= 22 && point.LIOType <= 24) && !kind.SinglePanel)
            point.LedColour = 0;
        EXPECT_EQ(Differences(point, after), "") << "local I/O type " << point.LIOType;
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, DispatchIdentity,
                         ::testing::Values(TIdentityCase{{'A', false}, "A"}, TIdentityCase{{'H', false}, "H"},
                                           TIdentityCase{{'U', false}, "U"}, TIdentityCase{{'A', true}, "SingleA"},
                                           TIdentityCase{{'H', true}, "SingleH"}),
                         [](const ::testing::TestParamInfo<TIdentityCase>& info) { return std::string(info.param.Name); });

}  // namespace
