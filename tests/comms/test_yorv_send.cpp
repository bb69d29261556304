// The single-loop panel's send, decided before a byte goes: the lines of a small project in each
// form against their golden transcripts, and the projects the panel could not take whole refused
// with the message in force and nothing to send.
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include "comms/YorvSend.h"
#include "tests/comms/YorvProject.h"

#ifndef COMMS_FIXTURE_DIR
#error "COMMS_FIXTURE_DIR names the folder of the golden files"
#endif

namespace {

// A transcript: one payload a line, as the panel receives it less its framing; "#" lines are notes.
QStringList Transcript(const QString& fileName)
{
    QFile file(QStringLiteral(COMMS_FIXTURE_DIR "/") + fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines << line;
    return lines;
}

QStringList Payloads(const TYorvSendPlan& plan)
{
    QStringList lines;
    for (const TYorvSendLine& line : plan.Lines)
        lines << line.Payload;
    return lines;
}

TEST(YorvSend, SmallProjectGoesAsItsTranscriptInEachForm)
{
    const struct {
        char Protocol;
        bool V19;
        const char* File;
    } forms[] = {{'H', true, "yorv_19H.txt"}, {'A', true, "yorv_19A.txt"}, {'H', false, "yorv_18H.txt"}};
    for (const auto& form : forms) {
        TYorvProject p;
        p.BuildSmall(form.Protocol, form.V19);
        const TYorvSendPlan plan = BuildYorvSend(p.Net);
        EXPECT_TRUE(plan.Failure.isEmpty()) << form.File;
        EXPECT_EQ(plan.Version, form.V19 ? QStringLiteral("1.9") : QStringLiteral("1.8")) << form.File;
        EXPECT_EQ(plan.Protocol, form.Protocol) << form.File;
        const QStringList want = Transcript(QString::fromLatin1(form.File));
        EXPECT_EQ(Payloads(plan), want) << form.File << ":\n" << Payloads(plan).join(u'\n').toStdString();
        // The gauge climbs by tens through the panel settings, stays through the records and ends at 100.
        ASSERT_GE(plan.Lines.size(), 8u);
        EXPECT_EQ(plan.Lines[1].GaugeAfter, 20) << form.File;  // after "O"
        EXPECT_EQ(plan.Lines[7].GaugeAfter, 70) << form.File;  // after "U" or "Z"
        EXPECT_EQ(plan.Lines[plan.Lines.size() - 2].GaugeAfter, 70) << form.File;
        EXPECT_EQ(plan.Lines.back().GaugeAfter, 100) << form.File;
    }
}

TEST(YorvSend, AProjectThePanelCannotTakeWholeSendsNothing)
{
    {
        TYorvProject p;  // no panel: nothing to do, and nothing to say
        const TYorvSendPlan plan = BuildYorvSend(p.Net);
        EXPECT_TRUE(plan.Failure.isEmpty());
        EXPECT_TRUE(plan.Lines.empty());
    }
    {
        TYorvProject p;
        p.BuildSmall('A', true);
        ASSERT_TRUE(p.Nodes().First());
        p.Nodes().FRecord.IntrinsicallySafe = 2;
        ASSERT_TRUE(p.Nodes().Post());
        const TYorvSendPlan plan = BuildYorvSend(p.Net);
        EXPECT_EQ(plan.Failure, kYorvSendErrorMessage);
        EXPECT_TRUE(plan.Lines.empty());
    }
    {
        TYorvProject p;
        p.BuildSmall('H', true);
        ASSERT_TRUE(p.Nodes().First());
        p.Nodes().DeleteIOModule(0);
        const TYorvSendPlan plan = BuildYorvSend(p.Net);
        EXPECT_EQ(plan.Failure, kYorvSendErrorMessage);
        EXPECT_TRUE(plan.Lines.empty());
    }
}

// On a 1.8 line a sensor's code is its value with the extended setting in the high bit: a value of
// 128 or more would reach the panel as a smaller one with the extended setting, so such a project
// sends nothing. Where the value has a field of its own, or the code is fixed, it goes.
TEST(YorvSend, ASensorValueThatA18LineCannotCarryIsRefused)
{
    const struct {
        char Protocol;
        bool V19;
        int Type;
        int Sensitivity;
        bool Refused;
    } cases[] = {
        {'H', false, 11, 1270, false}, {'H', false, 11, 1280, true}, {'H', true, 11, 1280, false},
        {'H', false, 80, 6000, true},  {'A', false, 34, 12700, false}, {'A', false, 34, 12800, true},
        {'A', false, 38, 12800, false},  // a beam detector's code is fixed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Protocol << (c.V19 ? " 1.9" : " 1.8") << " type " << c.Type << " at "
                                        << c.Sensitivity);
        TYorvProject p;
        p.BuildSmall(c.Protocol, c.V19);
        ASSERT_GE(p.AddToLoop(c.Type, 20, 1, QStringLiteral("Hall")), 0);
        p.Point(20, 0).DaySensitivity = uint16_t(c.Sensitivity);
        p.Subs().Post();
        const TYorvSendPlan plan = BuildYorvSend(p.Net);
        EXPECT_EQ(plan.Failure, c.Refused ? kYorvSendErrorMessage : QString());
        EXPECT_EQ(plan.Lines.empty(), c.Refused);
    }
}

// A sensor's day sensitivity is kept times 100 and goes out in the units each type counts in:
// tenths for types 11, 125 and 135, whole units for type 12. A multi-sensor counts in tenths in
// its smoke modes (0 and 1) and in whole degrees in its heat mode (2), its first mode word, which
// goes out in the sixth field with the second in the seventh; other types send 0 in both.
TEST(YorvSend, SensorSensitivityGoesInEachTypesUnits)
{
    const struct {
        int Type;
        int Mode;    // the first mode word; the second is 1
        int Stored;  // the day sensitivity
        int Sent;    // the line's value field
    } cases[] = {{11, 0, 250, 25},  {125, 0, 250, 25}, {135, 0, 250, 25}, {12, 0, 250, 2},
                 {14, 0, 250, 25},  {14, 1, 250, 25},  {14, 2, 6000, 60}, {167, 0, 250, 25},
                 {167, 1, 250, 25}, {167, 2, 6000, 60}};
    TYorvProject p;
    p.BuildSmall('H', true);
    ASSERT_TRUE(p.Nodes().First());
    const int panel = p.Nodes().FRecNo;
    ASSERT_TRUE(p.Nodes().FLoops->FindFirstOfNode(uint16_t(panel)));
    const int loop = p.Nodes().FLoops->FRecNo;
    int address = 10;
    for (const auto& c : cases) {
        ASSERT_TRUE(p.Nodes().AddDevice(TPanelRecNo{panel}, TLoopRecNo{loop}, TDeviceType{c.Type}, address, 1,
                                        QStringLiteral("Type %1").arg(c.Type)));
        RSubDeviceRec& s = p.Point(address, 0);
        s.DaySensitivity = uint16_t(c.Stored);
        s.Data1 = uint16_t(c.Mode);
        s.Data2 = 1;
        p.Subs().Post();
        ++address;
    }
    const QStringList lines = Payloads(BuildYorvSend(p.Net));
    address = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type << " mode " << c.Mode);
        RDeviceTemplateV2 t;
        GetDeviceTemplate(c.Type, t);
        const qsizetype at = lines.indexOf(QStringLiteral("D%1~%2").arg(address++).arg(t.Code));
        ASSERT_GE(at, 0);
        ASSERT_LT(at + 1, lines.size());
        const QStringList fields = lines[at + 1].split(u'~');
        EXPECT_EQ(fields.value(3), QString::number(c.Sent)) << lines[at + 1].toStdString();
        const bool multiSensor = c.Type == 14 || c.Type == 167;
        EXPECT_EQ(fields.value(5), QString::number(multiSensor ? c.Mode : 0)) << lines[at + 1].toStdString();
        EXPECT_EQ(fields.value(6), QString::number(multiSensor ? 1 : 0)) << lines[at + 1].toStdString();
    }
}

}  // namespace
