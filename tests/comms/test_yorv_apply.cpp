// A single-loop panel's collected configuration written into a project: the example panel field by
// field, a retrieval replacing what the project held, and the send's lines read back through a
// store that answers the retrieval as the panel would, into an empty project, field by field.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include <QStringList>

#include "comms/YorvRetrieve.h"
#include "comms/YorvSend.h"
#include "model/SinglePanelCodes.h"
#include "tests/comms/YorvDialogues.h"
#include "tests/comms/YorvProject.h"

namespace {

// Applies the replies to `project`; the message of a failed apply.
QString Retrieve(TYorvProject& project, const QStringList& replies)
{
    TYorvRetrieval retrieval;
    EXPECT_EQ(Answer(retrieval, replies), replies.size());
    EXPECT_TRUE(retrieval.Done()) << retrieval.Message().toStdString();
    QString message;
    EXPECT_TRUE(ApplyYorvConfig(project.Net, retrieval.Config(), message));
    return message;
}

TEST(YorvApply, ExamplePanelLandsInAnEmptyProjectFieldByField)
{
    TYorvProject p;
    EXPECT_EQ(Retrieve(p, ExampleDialogue()), QString());

    ASSERT_EQ(p.Net.NodeCount(), 1);
    ASSERT_TRUE(p.Nodes().First());
    const RNodeRec panel = p.Nodes().FRecord;
    EXPECT_EQ(panel.Name.str(), QStringLiteral("Yorv"));
    EXPECT_EQ(panel.NodeNumber, 1);
    EXPECT_EQ(panel.LoopCount, 1);
    EXPECT_EQ(panel.Protocol, 'H');
    EXPECT_EQ(panel.SinglePanelProtocol19(), 1);
    EXPECT_EQ(panel.PanelText.str(), QStringLiteral("Main entrance"));
    EXPECT_EQ(panel.AccessCode3.str(), QStringLiteral("1234"));
    EXPECT_EQ(panel.ToneFire, 3);
    EXPECT_EQ(panel.DefaultTone, 1);
    const uint16_t monday[4] = {8, 0, 18, 0};
    const uint16_t friday[4] = {0, 0, 0, 0};  // midnight, both ways
    const uint16_t saturday[4] = {23, 59, 0, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(panel.DayNightTimes[0][k], monday[k]) << k;
        EXPECT_EQ(panel.DayNightTimes[5][k], friday[k]) << k;
        EXPECT_EQ(panel.DayNightTimes[6][k], saturday[k]) << k;
    }
    EXPECT_EQ(panel.DefaultRingMode, 2);
    EXPECT_EQ(panel.DefaultVolume, 85);
    EXPECT_EQ(panel.PointCount, 2 * SubAddressCountOf(kSensorType) + 1);

    TIOModule& modules = *p.Nodes().FIOModules;
    ASSERT_TRUE(modules.FindFirstOfNode(0));
    ASSERT_TRUE(modules.FChannels->FindChannel(modules.FRecord.RecNo, 1));
    EXPECT_EQ(modules.FChannels->FRecord.RepeaterFitted, 1);
    EXPECT_EQ(modules.FChannels->FRecord.Location.str(), QStringLiteral("Repeater"));  // fitted, no text
    ASSERT_TRUE(modules.FChannels->FindChannel(modules.FRecord.RecNo, 16));
    EXPECT_EQ(modules.FChannels->FRecord.RepeaterFitted, 0);
    EXPECT_EQ(modules.FChannels->FRecord.Location.str(), QStringLiteral("Spare"));
    ASSERT_TRUE(p.Nodes().FLocalIO->FindType(0, 23));
    EXPECT_EQ(p.Nodes().FLocalIO->FRecord.Zone, 3);
    EXPECT_EQ(p.Nodes().FLocalIO->FRecord.Location.str(), QStringLiteral("Input"));

    ASSERT_TRUE(p.Nodes().FLoops->FindFirstOfNode(0));
    const RLoopRec loop = p.Nodes().FLoops->FRecord;
    EXPECT_EQ(loop.Name.str(), QStringLiteral("Loop"));
    EXPECT_EQ(loop.LoopNumber, 0);
    EXPECT_EQ(loop.Protocol, 'H');
    EXPECT_EQ(loop.DeviceCount, 3);
    for (int address : {1, 3}) {
        const RSubDeviceRec s = p.Point(address, 0);
        EXPECT_EQ(p.Devices().FRecord.DeviceType, kSensorType);
        EXPECT_EQ(s.Zone, 2);
        EXPECT_EQ(s.DayNight, 1);               // flags 16
        EXPECT_EQ(s.DaySensitivity, 750);       // 75 at ten to the unit
        EXPECT_EQ(s.Location.str(), QStringLiteral("Office"));
        EXPECT_EQ(s.FlashPollLed, 0);
    }
    const RSubDeviceRec base = p.Point(130, 0);
    const int baseRecNo = p.Devices().FRecNo;
    EXPECT_EQ(p.Devices().FRecord.DeviceType, kYorvBaseSounderType);
    EXPECT_EQ(base.Data1, 85);  // volume code 10
    EXPECT_EQ(base.OutputDelayBypass, 1);
    EXPECT_EQ(base.Location.str(), QStringLiteral("Attatched to Address 3"));
    p.Point(3, 0);
    EXPECT_EQ(p.Devices().FRecord.HasBaseSounder, 1);
    EXPECT_EQ(p.Devices().FRecord.BaseSounderRecNo, baseRecNo);
    p.Point(1, 0);
    EXPECT_EQ(p.Devices().FRecord.HasBaseSounder, 0);
    EXPECT_EQ(p.Net.ActionCount(), 0);
    EXPECT_EQ(p.Net.DisablementCount(), 0);
}

// A retrieval replaces the loop and the entries; the entries come in through the project's own add
// operations, so its counters follow the tables.
TEST(YorvApply, RetrievalReplacesTheProjectsLoopAndEntries)
{
    TYorvProject p;
    p.BuildSmall('H', true);
    const QStringList tail = {QStringLiteral("b2~1"), QStringLiteral("k9~2~2~Doors"), QStringLiteral("c1~0"),
                              QStringLiteral("c0~5"), QStringLiteral("c0~18"), QStringLiteral("c130~0"),
                              QStringLiteral("k1~0~0~Doors"), QStringLiteral("j1~1~2~Doors"), QStringLiteral("c3~0"), QStringLiteral("c0~7"),
                              QStringLiteral("c0~20")};
    EXPECT_EQ(Retrieve(p, ExampleDialogue(tail)), QString());

    EXPECT_EQ(p.PointRecNo(2, 0), -1);  // the old sounder is gone
    EXPECT_EQ(p.PointRecNo(128, 0), -1);
    ASSERT_TRUE(p.Nodes().First());
    EXPECT_EQ(p.Nodes().FRecord.PointCount, 2 * SubAddressCountOf(kSensorType) + 1);
    EXPECT_EQ(p.Net.ActionCount(), 2);
    EXPECT_EQ(p.Net.DisablementCount(), 1);
    // Names stay as the panel has them, even when another entry has the same.
    ASSERT_TRUE(p.Net.FActions->Next(0));
    EXPECT_EQ(p.Net.FActions->FRecord.Name.str(), QStringLiteral("Doors"));

    ASSERT_TRUE(p.Net.FActions->First());
    const RActionRec& a = p.Net.FActions->FRecord;
    EXPECT_EQ(a.Name.str(), QStringLiteral("Doors"));
    EXPECT_EQ(a.Operator, 1);
    EXPECT_EQ(a.OutputType, OutputModeContinuous());
    EXPECT_EQ(a.InputCount, 2);
    EXPECT_EQ(a.OutputCount, 2);
    EXPECT_TRUE(a.InputDevices.IsEmpty(0));  // members start at slot 1
    EXPECT_EQ(a.InputDevices.Get(1), p.PointRecNo(1, 0));
    EXPECT_EQ(a.InputZones.GetZone(2), 5);
    ASSERT_TRUE(p.Nodes().FLocalIO->FindType(0, 1));
    EXPECT_EQ(a.OutputLocalIO.Get(1), p.Nodes().FLocalIO->FRecNo);
    EXPECT_EQ(a.OutputDevices.Get(2), p.PointRecNo(130, 0));

    ASSERT_TRUE(p.Net.FDisablements->First());
    const RDisableRec& d = p.Net.FDisablements->FRecord;
    EXPECT_EQ(d.Name.str(), QStringLiteral("Doors"));  // as the panel has it, though an action has it too
    EXPECT_EQ(d.InputDevices.Get(1), p.PointRecNo(3, 0));
    EXPECT_EQ(d.DisabledZones.Get(1), 7.0);
    ASSERT_TRUE(p.Nodes().FLocalIO->FindType(0, 3));
    EXPECT_EQ(d.DisabledLocalIO.Get(2), p.Nodes().FLocalIO->FRecNo);
    EXPECT_EQ(p.Point(3, 0).InputAction, InputActionDisablement);
}

// The point limit holds a base sounder to the points read before it, as the panel orders its lines;
// loop devices after it are taken whatever the count, and the base sounder stays with them.
TEST(YorvApply, BaseSounderCountedWhereItsLineCameKeepsItsPlace)
{
    constexpr int kMultiIO = 9;  // panel code 122, 17 points
    const int devices = 1 + 12;
    QStringList replies = PanelSettings(QStringLiteral("e1.9H~%1").arg(devices + 1)) + SensorAt(1)
                          + QStringList{QStringLiteral("d128~0"), QStringLiteral("s4~1~10")};
    for (int address = 2; address <= devices; ++address)
        replies << QStringLiteral("d%1~122").arg(address)
                << Repeat(QStringLiteral("s1~0~0~0~0~0~0~Plant"), SubAddressCountOf(kMultiIO));
    replies << QStringLiteral("b0~0");
    TYorvProject p;
    EXPECT_EQ(Retrieve(p, replies), QString());
    ASSERT_TRUE(p.Nodes().First());
    EXPECT_EQ(p.Nodes().FRecord.PointCount, SubAddressCountOf(kSensorType) + 1 + 12 * SubAddressCountOf(kMultiIO));
    const int base = p.PointRecNo(128, 0) >= 0 ? p.Devices().FRecNo : -1;
    ASSERT_GE(base, 0);
    p.Point(1, 0);
    EXPECT_EQ(p.Devices().FRecord.HasBaseSounder, 1);
    EXPECT_EQ(p.Devices().FRecord.BaseSounderRecNo, base);
}

// Into an open project the retrieval writes over the project's own panel, which keeps its name and
// node number; into an empty one it makes the panel. Either way the base sounders come after every
// device, as the panel lists them, whichever device is their host.
TEST(YorvApply, OpenProjectKeepsItsPanelAndBaseSoundersComeAfterTheDevices)
{
    const QStringList replies = PanelSettings() + SensorAt(1) + SensorAt(3)
                                + QStringList{QStringLiteral("d128~0"), QStringLiteral("s4~1~10"), QStringLiteral("b0~0")};
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "empty");
        TYorvProject p;
        if (open) {
            p.BuildSmall('H', true);
            ASSERT_TRUE(p.Nodes().First());
            p.Nodes().FRecord.Name = QStringLiteral("Plant room");
            p.Nodes().FRecord.NodeNumber = 5;
            ASSERT_TRUE(p.Nodes().Post());
        }
        EXPECT_EQ(Retrieve(p, replies), QString());
        ASSERT_EQ(p.Net.NodeCount(), 1);
        ASSERT_TRUE(p.Nodes().First());
        EXPECT_EQ(p.Nodes().FRecord.Name.str(), open ? QStringLiteral("Plant room") : QStringLiteral("Yorv"));
        EXPECT_EQ(p.Nodes().FRecord.NodeNumber, open ? 5 : 1);
        EXPECT_EQ(p.Nodes().FRecord.PointCount, 2 * SubAddressCountOf(kSensorType) + 1);
        if (open)
            continue;  // the old devices' records may be taken again
        p.Point(1, 0);
        const int host = p.Devices().FRecNo;
        EXPECT_EQ(p.Devices().FRecord.BaseSounderRecNo, host + 2);
        p.Point(3, 0);
        EXPECT_EQ(p.Devices().FRecNo, host + 1);
        p.Point(128, 0);
        EXPECT_EQ(p.Devices().FRecNo, host + 2);
    }
}

// Answers the retrieval's requests from the lines a send stored, as the panel keeps them.
class TLineStore {
public:
    TLineStore(const TYorvSendPlan& plan) : m_version(plan.Version), m_protocol(plan.Protocol)
    {
        for (const TYorvSendLine& line : plan.Lines)
            m_lines[line.Payload.at(0).toLatin1()] << line.Payload;
    }
    QString Reply(char request)
    {
        if (request == 'e')
            return QStringLiteral("e%1%2~%3").arg(m_version, QChar::fromLatin1(m_protocol)).arg(m_lines['D'].size());
        if (request == 'b')
            return QStringLiteral("b%1~%2").arg(m_lines['K'].size()).arg(m_lines['J'].size());
        const char upper = char(QChar::fromLatin1(request).toUpper().toLatin1());
        int& next = m_next[upper];
        if (next >= m_lines[upper].size())
            return QString();
        return QChar::fromLatin1(request) + m_lines[upper].at(next++).mid(1);
    }

private:
    QString m_version;
    char m_protocol;
    std::map<char, QStringList> m_lines;
    std::map<char, int> m_next;
};

// One send of `from`, read back into `into` through a store that answers as the panel keeps the
// lines; the send's plan.
TYorvSendPlan Trip(TYorvProject& from, TYorvProject& into)
{
    const TYorvSendPlan plan = BuildYorvSend(from.Net);
    EXPECT_TRUE(plan.Failure.isEmpty()) << plan.Failure.toStdString();
    TLineStore store(plan);
    TYorvRetrieval retrieval;
    while (!retrieval.Done()) {
        const char request = retrieval.NextRequest();
        if (!retrieval.Take(store.Reply(request))) {
            ADD_FAILURE() << request << " " << retrieval.Message().toStdString();
            return plan;
        }
    }
    QString message;
    EXPECT_TRUE(ApplyYorvConfig(into.Net, retrieval.Config(), message)) << message.toStdString();
    return plan;
}

// What a point is read as, in the words of the panel's line.
struct TPointFacts {
    int Type, Zone, InputAction, Flags, Pulsed, Sensitivity, Data1, Data2, Extended, HasBase;
    QString Location;
    bool operator==(const TPointFacts&) const = default;
};

std::map<std::pair<int, int>, TPointFacts> PointsOf(TYorvProject& p)
{
    std::map<std::pair<int, int>, TPointFacts> out;
    EXPECT_TRUE(p.Nodes().FLoops->FindFirstOfNode(0));
    const int loop = p.Nodes().FLoops->FRecNo;
    for (bool d = p.Devices().FindFirstOfLoop(loop); d; d = p.Devices().FindNextOfLoop(loop)) {
        const RDeviceRec device = p.Devices().FRecord;
        for (int k = 0; k < SubAddressCountOf(device.DeviceType); ++k) {
            EXPECT_TRUE(p.Subs().FindSubAddress(device.RecNo, k));
            const RSubDeviceRec& s = p.Subs().FRecord;
            TPointFacts f{device.DeviceType, s.Zone, s.InputAction, SubDeviceFlags(s), s.PulsedOutput,
                          s.DaySensitivity, s.Data1, s.Data2, s.FlashPollLed, device.HasBaseSounder,
                          s.Location.str()};
            // Not carried by the lines: a base sounder's text (a retrieval names it after its host).
            if (device.Address > 127)
                f.Location.clear();
            out[{device.Address, k}] = f;
        }
        EXPECT_TRUE(p.Devices().GotoRecord(device.RecNo));
    }
    return out;
}

// The members of an entry as the lines name them: "address.sub", "zone n" or "output n".
QStringList MembersOf(TYorvProject& p, const QString& kind, const auto& list)
{
    QStringList out;
    for (int i = 0; i < list.SlotCount; ++i) {
        if (list.Get(i) <= -1)
            continue;
        if (kind == u"point") {
            EXPECT_TRUE(p.Subs().GotoRecord(int(list.Get(i))));
            const int sub = p.Subs().FRecord.SubAddress;
            EXPECT_TRUE(p.Devices().GotoRecord(p.Subs().FRecord.DeviceKey));
            out << QStringLiteral("%1.%2").arg(p.Devices().FRecord.Address).arg(sub);
        } else if (kind == u"output") {
            EXPECT_TRUE(p.Nodes().FLocalIO->GotoRecord(int(list.Get(i))));
            out << QStringLiteral("output %1").arg(p.Nodes().FLocalIO->FRecord.LIOType);
        } else {
            out << QStringLiteral("zone %1").arg(int(list.Get(i)));
        }
    }
    out.sort();
    return out;
}

QStringList EntriesOf(TYorvProject& p)
{
    QStringList out;
    for (bool a = p.Net.FActions->First(); a; a = p.Net.FActions->Next(p.Net.FActions->FRecNo)) {
        const RActionRec r = p.Net.FActions->FRecord;
        QStringList zones;
        for (int i = 0; i < r.InputZones.SlotCount; ++i)
            if (r.InputZones.GetZone(i) > -1)
                zones << QStringLiteral("zone %1").arg(r.InputZones.GetZone(i));
        out << QStringLiteral("action %1 op %2 type %3 counts %4/%5: %6 | %7 | %8 | %9")
                   .arg(r.Name.str())
                   .arg(r.Operator)
                   .arg(r.OutputType)
                   .arg(r.InputCount)
                   .arg(r.OutputCount)
                   .arg(MembersOf(p, QStringLiteral("point"), r.InputDevices).join(u','), zones.join(u','),
                        MembersOf(p, QStringLiteral("point"), r.OutputDevices).join(u','),
                        MembersOf(p, QStringLiteral("output"), r.OutputLocalIO).join(u','));
    }
    for (bool d = p.Net.FDisablements->First(); d; d = p.Net.FDisablements->Next(p.Net.FDisablements->FRecNo)) {
        const RDisableRec r = p.Net.FDisablements->FRecord;
        out << QStringLiteral("disablement %1 op %2 counts %3/%4: %5 | %6 | %7 | %8 | %9")
                   .arg(r.Name.str())
                   .arg(r.Operator)
                   .arg(r.InputCount)
                   .arg(r.OutputCount)
                   .arg(MembersOf(p, QStringLiteral("point"), r.InputDevices).join(u','),
                        MembersOf(p, QStringLiteral("point"), r.DisabledLoopInputs).join(u','),
                        MembersOf(p, QStringLiteral("point"), r.DisabledLoopOutputs).join(u','),
                        MembersOf(p, QStringLiteral("zone"), r.DisabledZones).join(u','),
                        MembersOf(p, QStringLiteral("output"), r.DisabledLocalIO).join(u','));
    }
    return out;
}

QStringList PanelOf(TYorvProject& p)
{
    EXPECT_TRUE(p.Nodes().First());
    const RNodeRec r = p.Nodes().FRecord;
    QStringList out{QStringLiteral("letter %1 v19 %2 count %3").arg(QChar::fromLatin1(r.Protocol)).arg(r.SinglePanelProtocol19()).arg(r.PointCount),
                    QStringLiteral("text %1 code %2").arg(r.PanelText.str(), r.AccessCode3.str()),
                    QStringLiteral("delay %1 delayed %2 ring %3").arg(r.ToneFire).arg(r.DefaultTone).arg(r.DefaultRingMode)};
    // The times go as minutes after midnight: a minute past 59 comes back folded into the hour.
    for (const auto& day : r.DayNightTimes)
        out << QStringLiteral("%1 %2").arg(day[0] * 60 + day[1] % 60).arg(day[2] * 60 + day[3] % 60);
    if (r.Protocol == 'H')
        out << QStringLiteral("volume %1").arg(r.DefaultVolume);
    else
        out << QStringLiteral("safe %1").arg(r.IntrinsicallySafe);
    TIOModule& modules = *p.Nodes().FIOModules;
    EXPECT_TRUE(modules.FindFirstOfNode(0));
    for (int n = 1; n <= 16; ++n) {
        EXPECT_TRUE(modules.FChannels->FindChannel(modules.FRecord.RecNo, n));
        out << QStringLiteral("repeater %1 %2 %3").arg(n).arg(modules.FChannels->FRecord.RepeaterFitted).arg(modules.FChannels->FRecord.Location.str());
    }
    for (int n = 0; n < 24; ++n) {
        EXPECT_TRUE(p.Nodes().FLocalIO->FindType(0, n));
        const RLocalIORec& l = p.Nodes().FLocalIO->FRecord;
        out << QStringLiteral("point %1 %2 %3 %4").arg(n).arg(l.Zone).arg(LocalIOFlags(l)).arg(l.Location.str());
    }
    return out;
}

struct TForm {
    char Protocol;
    bool V19;
    bool BaseSounder = false;      // the "A" project's sounder at 10 with a base sounder at 137
    bool ModeWords = false;        // the "H" project's multi-sensor at 5 with its mode words
    bool ExtendedTwin = false;     // the "A" project's two-point extended twins at 64 and 65
    bool ExtendedOutputs = false;  // the "H" project's relay modules at 6 and 7 with the extended setting
    bool ExtendedSensors = false;  // sensors at 8 to 10 whose 1.8 code carries value and extended setting
};

class YorvRoundTrip : public ::testing::TestWithParam<TForm> {};

// Lossy by the lines themselves, and so left out above: a base sounder's text (a retrieval gives it
// the panel's own, naming the host); a minute past 59. The small project holds nothing else the
// lines cannot carry (no sensitivity that is not a whole number of units, no input action past 5,
// no names made unique, no mode words on a 1.8 line). A sounder's volume comes back from the code
// field it was sent in, in every form. Each trip sends what the last one read back, and every trip
// gives back what was first sent: the pulsed output and the extended setting, which share the
// flags' high bit, do not drift into each other, and a 1.8 sensor's value comes back without the
// extended code its line's code carries beside it.
TEST_P(YorvRoundTrip, SentLinesReadBackFieldByField)
{
    const TForm form = GetParam();
    TYorvProject first;
    first.BuildSmall(form.Protocol, form.V19, form.ModeWords);
    if (form.BaseSounder)
        first.AddBaseSounderA();
    if (form.ExtendedTwin)
        first.AddExtendedTwinA();
    if (form.ExtendedOutputs)
        first.AddExtendedOutputsH();
    if (form.ExtendedSensors)
        first.AddExtendedSensors(form.Protocol);
    const QStringList panel = PanelOf(first);
    const auto sentPoints = PointsOf(first);
    const QStringList entries = EntriesOf(first);

    TYorvProject reads[3];
    TYorvProject* from = &first;
    for (TYorvProject& read : reads) {
        SCOPED_TRACE(testing::Message() << "trip " << (&read - reads) + 1);
        const TYorvSendPlan plan = Trip(*from, read);
        from = &read;
        ASSERT_FALSE(plan.Lines.empty());
        ASSERT_EQ(plan.Lines.back().Payload, QStringLiteral("X"));
        if (form.BaseSounder) {
            EXPECT_TRUE(std::ranges::any_of(plan.Lines, [](const TYorvSendLine& line) {
                return line.Payload.startsWith(QStringLiteral("D137~"));
            }));
        }
        EXPECT_EQ(PanelOf(read), panel);
        const auto readPoints = PointsOf(read);
        EXPECT_EQ(readPoints.size(), sentPoints.size());
        for (const auto& [at, facts] : sentPoints) {
            ASSERT_TRUE(readPoints.count(at)) << at.first << "." << at.second;
            const TPointFacts& back = readPoints.at(at);
            EXPECT_EQ(back, facts) << at.first << "." << at.second << ": type " << back.Type << " zone " << back.Zone
                                   << " action " << back.InputAction << " flags " << back.Flags << " pulsed "
                                   << back.Pulsed << " sens " << back.Sensitivity << " data " << back.Data1 << "/"
                                   << back.Data2 << " ext " << back.Extended << " base " << back.HasBase << " "
                                   << back.Location.toStdString();
        }
        EXPECT_EQ(EntriesOf(read), entries);
    }
}

// A multi-sensor's value counts tenths of its sensitivity in its smoke modes (0 and 1) and whole
// degrees in its heat mode (2), its first mode word, which travels in the sixth field with the
// second in the seventh: a reply line is read in those units, the send gives back the very line it
// was read from, and another trip reads the same again.
TEST(YorvApply, AMultiSensorsValueTravelsInItsModesUnitsBothWays)
{
    const struct {
        int Type;
        const char* Line;  // the point's line less its letter, as the panel gives it and takes it
        int Sensitivity;
        int Mode;
        int Second;
    } cases[] = {
        {14, "1~0~0~25~0~0~1~Hall", 250, 0, 1},  {14, "2~0~0~30~0~1~2~Hall", 300, 1, 2},
        {14, "3~0~0~60~0~2~0~Hall", 6000, 2, 0}, {167, "4~0~0~45~0~0~2~Lab", 450, 0, 2},
        {167, "5~0~0~88~0~2~2~Lab", 8800, 2, 2}, {168, "6~0~0~12~0~2~1~Store", 1200, 2, 1},
    };
    const auto codeOf = [](int type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        return t.Code;
    };
    QStringList replies = PanelSettings(QStringLiteral("e1.9H~%1").arg(std::size(cases)));
    int address = 1;
    for (const auto& c : cases)
        replies << QStringLiteral("d%1~%2").arg(address++).arg(codeOf(c.Type)) << u's' + QString::fromLatin1(c.Line);
    replies << QStringLiteral("b0~0");
    TYorvProject read;
    EXPECT_EQ(Retrieve(read, replies), QString());
    const TYorvSendPlan plan = BuildYorvSend(read.Net);
    address = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const RSubDeviceRec s = read.Point(address, 0);
        EXPECT_EQ(read.Devices().FRecord.DeviceType, c.Type);
        EXPECT_EQ(s.DaySensitivity, c.Sensitivity);
        EXPECT_EQ(s.Data1, c.Mode);
        EXPECT_EQ(s.Data2, c.Second);
        const auto device = std::ranges::find(plan.Lines, QStringLiteral("D%1~%2").arg(address++).arg(codeOf(c.Type)),
                                              &TYorvSendLine::Payload);
        ASSERT_LT(device + 1, plan.Lines.end());
        EXPECT_EQ(device[1].Payload.toStdString(), 'S' + std::string(c.Line));
    }
    TYorvProject again;
    Trip(read, again);
    EXPECT_EQ(PointsOf(again), PointsOf(read));
}

// An RA95 device whose point carries the extended setting goes out as its VEriviv twin's lines and
// so comes back as the twin, the setting left to the twin's type; later trips change nothing more.
TEST(YorvApply, AnExtendedRA95DeviceComesBackAsItsTwinOnceAndThenStays)
{
    const struct {
        int Type;
        int Twin;
    } devices[] = {{35, 65}, {36, 66}, {37, 67}, {33, 68}};
    TYorvProject sent;
    sent.BuildSmall('A', true);
    int address = 20;
    for (const auto& d : devices) {
        ASSERT_GE(sent.AddToLoop(d.Type, address, 9, QStringLiteral("Plant")), 0);
        sent.Point(address++, 0).FlashPollLed = 1;
        sent.Subs().Post();
    }
    TYorvProject reads[3];
    TYorvProject* from = &sent;
    for (TYorvProject& read : reads) {
        Trip(*from, read);
        from = &read;
    }
    address = 20;
    for (const auto& d : devices) {
        SCOPED_TRACE(d.Type);
        EXPECT_EQ(reads[0].Point(address++, 0).FlashPollLed, 0);
        EXPECT_EQ(reads[0].Devices().FRecord.DeviceType, d.Twin);
    }
    const auto once = PointsOf(reads[0]);
    EXPECT_EQ(PointsOf(reads[1]), once);
    EXPECT_EQ(PointsOf(reads[2]), once);
}

// The four-point unit's extended twin has two points: a unit whose point carries the extended
// setting goes without the extended code, which would make its lines read back as the twin, and
// comes back as the unit with its four points.
TEST(YorvApply, AUnitWhoseTwinHasOtherPointsGoesWithoutTheExtendedCode)
{
    TYorvProject sent;
    sent.BuildSmall('A', true);
    ASSERT_GE(sent.AddToLoop(kYorvFourPointUnitA, 20, 9, QStringLiteral("Plant")), 0);
    sent.Point(20, 0).FlashPollLed = 1;
    sent.Subs().Post();
    TYorvProject read;
    const TYorvSendPlan plan = Trip(sent, read);
    const auto unit = std::ranges::find(plan.Lines, QStringLiteral("D20~130"), &TYorvSendLine::Payload);
    ASSERT_NE(unit, plan.Lines.end());
    for (int k = 1; k <= SubAddressCountOf(kYorvFourPointUnitA); ++k)
        EXPECT_LT(unit[k].Payload.section(u'~', 2, 2).toInt(), TSinglePanelBounds::ExtendedCode) << unit[k].Payload.toStdString();
    for (int k = 0; k < SubAddressCountOf(kYorvFourPointUnitA); ++k)
        EXPECT_EQ(read.Point(20, k).Location.str(), sent.Point(20, k).Location.str()) << k;
    EXPECT_EQ(read.Devices().FRecord.DeviceType, kYorvFourPointUnitA);
}

// A retrieval that ends at any line leaves the project as it was; one that runs to the end closes
// with "x" and replaces it.
TEST(YorvApply, FailedRetrievalLeavesTheProjectAsItWas)
{
    const QString none;  // no line comes
    const struct {
        const char* Name;
        QString From;  // the good reply replaced
        QString By;
        QString Message;
    } cases[] = {
        {"no reply to e", QStringLiteral("e1.9H~3"), none, kYorvNoLinkMessage},
        {"unknown version", QStringLiteral("e1.9H~3"), QStringLiteral("e2.0H~3"), kYorvIncompatibleMessage},
        {"no devices", QStringLiteral("e1.9H~3"), QStringLiteral("e1.9H~0"), kYorvNoDevicesMessage},
        {"257 devices", QStringLiteral("e1.9H~3"), QStringLiteral("e1.9H~257"), kYorvCorruptMessage},
        {"41 actions, after every device", QStringLiteral("b0~0"), QStringLiteral("b41~0"), kYorvTransferErrorMessage},
        {"no reply to b", QStringLiteral("b0~0"), none, kYorvTransferErrorMessage},
        {"good", QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        TYorvProject p;
        p.BuildSmall('H', true);
        const QStringList panel = PanelOf(p);
        const auto points = PointsOf(p);
        const QStringList entries = EntriesOf(p);

        QStringList replies = ExampleDialogue();
        if (!c.From.isNull())
            replies[replies.indexOf(c.From)] = c.By;
        QString requests;
        int next = 0;
        const TYorvExchange exchange = [&](char request, QString& reply) {
            requests += QChar::fromLatin1(request);
            reply = next < replies.size() ? replies[next++] : QString();
            return !reply.isEmpty();
        };
        QString message;
        const bool done = RunYorvRetrieval(p.Net, exchange, {}, message);
        EXPECT_EQ(done, c.From.isNull()) << c.Name;
        EXPECT_EQ(message, c.Message) << c.Name;
        if (done) {
            EXPECT_TRUE(requests.endsWith(QStringLiteral("bx"))) << requests.toStdString();
            EXPECT_NE(PanelOf(p), panel);
            EXPECT_EQ(p.PointRecNo(2, 0), -1);
            continue;
        }
        EXPECT_FALSE(requests.contains(u'x')) << c.Name;
        EXPECT_EQ(PanelOf(p), panel) << c.Name;
        EXPECT_EQ(PointsOf(p), points) << c.Name;
        EXPECT_EQ(EntriesOf(p), entries) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, YorvRoundTrip,
                         ::testing::Values(TForm{'H', true}, TForm{'A', true}, TForm{'H', false},
                                           TForm{'A', true, true}, TForm{'A', false, true},
                                           TForm{.Protocol = 'H', .V19 = true, .ModeWords = true},
                                           TForm{.Protocol = 'A', .V19 = true, .ExtendedTwin = true},
                                           TForm{.Protocol = 'A', .V19 = false, .ExtendedTwin = true},
                                           TForm{.Protocol = 'H', .V19 = true, .ExtendedOutputs = true},
                                           TForm{.Protocol = 'H', .V19 = false, .ExtendedSensors = true},
                                           TForm{.Protocol = 'A', .V19 = false, .ExtendedSensors = true},
                                           TForm{.Protocol = 'A', .V19 = true, .ExtendedSensors = true}),
                         [](const auto& info) {
                             return std::string(1, info.param.Protocol) + (info.param.V19 ? "19" : "18")
                                    + (info.param.BaseSounder ? "BaseSounder" : "")
                                    + (info.param.ModeWords ? "ModeWords" : "")
                                    + (info.param.ExtendedTwin ? "ExtendedTwin" : "")
                                    + (info.param.ExtendedOutputs ? "ExtendedOutputs" : "")
                                    + (info.param.ExtendedSensors ? "ExtendedSensors" : "");
                         });

}  // namespace
