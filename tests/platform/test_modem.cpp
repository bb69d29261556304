// The modem layer against the scripted modem on a pseudo-terminal: the initialisation, each dial
// result as its event, the hang-up's escape, and nothing read past the CONNECT line.
#include <gtest/gtest.h>

#include "platform/ComPort.h"
#include "platform/Modem.h"
#include "tests/support/EventWait.h"
#include "tests/support/PanelEmulator.h"

namespace {

// A wait for an answer that the scripted modem gives: it ends on the answer, so it can be as long
// as a loaded machine needs.
constexpr int kAnsweredMs = 10000;
// A wait for an answer that never comes, meant to run out.
constexpr int kSilentMs = 50;

class ModemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.IsValid());
        qputenv("PELLORIN_COM6", emu.DevicePath().toLocal8Bit());
        port.ComNumber = 6;
        ASSERT_TRUE(port.Open());
        modem.Times = {kAnsweredMs, kAnsweredMs, 20, 50};
    }
    void TearDown() override { qunsetenv("PELLORIN_COM6"); }
    // What the modem said last, as the name of its event.
    QString Event() const { return events.isEmpty() ? QString() : events.last(); }
    void Record()
    {
        const std::pair<void (TModem::*)(), const char*> plain[] = {
            {&TModem::ModemOK, "ok"},          {&TModem::Connect, "connect"},        {&TModem::Busy, "busy"},
            {&TModem::NoCarrier, "no carrier"}, {&TModem::NoDialTone, "no dial tone"}, {&TModem::Error, "error"},
            {&TModem::ConnectFailed, "connect failed"}, {&TModem::DialTimedOut, "dial timed out"},
        };
        for (const auto& [signal, name] : plain)
            QObject::connect(&modem, signal, [this, name = QString::fromLatin1(name)] { events << name; });
        QObject::connect(&modem, &TModem::LineSpeed, [this](int bps) { events << QStringLiteral("speed %1").arg(bps); });
        QObject::connect(&modem, &TModem::CommandProcessed, [this](TModem::TResult r) {
            events << (r == TModem::TResult::ModemError ? QStringLiteral("modem error") : QStringLiteral("no response"));
        });
    }

    TPanelEmulator emu;
    TComPort port;
    TModem modem{&port};
    QStringList events;
};

TEST_F(ModemTest, InitialisesWithOrWithoutEcho)
{
    for (bool echo : {false, true}) {
        SCOPED_TRACE(echo);
        emu.AttachModem({.Echo = echo});
        events.clear();
        Record();
        ASSERT_TRUE(modem.Initialize());
        EXPECT_TRUE(modem.IsActive());
        ASSERT_TRUE(RunUntil([&] { return !events.isEmpty(); }));
        EXPECT_EQ(events, QStringList{"ok"});
        EXPECT_EQ(emu.Modem()->Commands, (QList<QByteArray>{"ATZ", "ATE0V1"}));
        QObject::disconnect(&modem, nullptr, nullptr, nullptr);
    }
}

TEST_F(ModemTest, CommandErrorsAndSilence)
{
    Record();
    emu.AttachModem({.CommandAnswer = "ERROR"});
    ASSERT_TRUE(modem.Initialize());
    ASSERT_TRUE(RunUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{"modem error"});
    events.clear();
    emu.AttachModem({.CommandAnswer = ""});
    modem.Times.Command = kSilentMs;
    ASSERT_TRUE(modem.Initialize());
    ASSERT_TRUE(RunUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{"no response"});
}

TEST_F(ModemTest, EachDialResultIsItsEvent)
{
    Record();
    const struct {
        QByteArray result;
        bool ring;
        QStringList events;
    } cases[] = {
        {"CONNECT 9600", false, {"connect", "speed 9600"}},
        {"CONNECT 14400/ARQ", true, {"connect", "speed 14400"}},
        {"CONNECT", false, {"connect", "speed 0"}},
        {"BUSY", false, {"busy"}},
        {"NO CARRIER", false, {"no carrier"}},
        {"NO DIALTONE", false, {"no dial tone"}},
        {"ERROR", false, {"error"}},
        {"NO ANSWER", false, {"connect failed"}},
        {"", false, {"dial timed out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.toStdString());
        emu.AttachModem({.DialResult = c.result, .RingBeforeResult = c.ring});
        modem.Times.Dial = c.result.isEmpty() ? kSilentMs : kAnsweredMs;
        events.clear();
        ASSERT_TRUE(modem.Dial("0161 496,0000"));
        ASSERT_TRUE(RunUntil([&] { return events.size() >= c.events.size(); }));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(emu.Modem()->Dialled, QStringList{"0161 496,0000"});
        EXPECT_EQ(modem.IsConnected(), c.result.startsWith("CONNECT"));
    }
}

TEST_F(ModemTest, OnlyDigitsCommasAndBlanksAreDialled)
{
    emu.AttachModem({});
    for (const char* number : {"", "12-34", "+441234", "12;H", "٣٤"})
        EXPECT_FALSE(modem.Dial(QString::fromUtf8(number))) << number;
    EXPECT_TRUE(modem.Sent.isEmpty());
    EXPECT_TRUE(TModem::IsDiallable("9,0161 4960000"));
}

TEST_F(ModemTest, TheDialCountsItsSeconds)
{
    modem.Times.Dial = 1500;
    modem.Times.Tick = 200;
    emu.AttachModem({.DialResult = ""});
    QList<int> counts;
    QObject::connect(&modem, &TModem::DialCount, [&](int s) { counts << s; });
    int timedOut = 0;
    QObject::connect(&modem, &TModem::DialTimedOut, [&] { ++timedOut; });
    ASSERT_TRUE(modem.Dial("123"));
    ASSERT_TRUE(RunUntil([&] { return timedOut > 0; }));
    ASSERT_GE(counts.size(), 4);
    EXPECT_EQ(counts.first(), 0);
    EXPECT_EQ(counts.last(), 1);
}

// What follows the CONNECT line is the panel's: the modem leaves it in the port.
TEST_F(ModemTest, NothingIsReadPastTheConnectLine)
{
    emu.AttachModem({.DialResult = "CONNECT 2400\r\nDATA"});
    int speed = 0;
    QObject::connect(&modem, &TModem::LineSpeed, [&] { ++speed; });
    ASSERT_TRUE(modem.Dial("123"));
    ASSERT_TRUE(RunUntil([&] { return speed > 0; }));
    ASSERT_TRUE(RunUntil([&] { return port.BytesAvailable() >= 5; }));
    // The line's own end may be left behind; the panel's frame reader skips it.
    QByteArray rest;
    for (quint8 b = 0; port.GetChar(b);)
        rest += char(b);
    EXPECT_TRUE(rest.startsWith("\nDATA") || rest.startsWith("DATA")) << rest.toStdString();
}

TEST_F(ModemTest, HangUpEscapesThenHangsUp)
{
    emu.AttachModem({});
    int speed = 0;
    QObject::connect(&modem, &TModem::LineSpeed, [&] { ++speed; });
    ASSERT_TRUE(modem.Dial("123"));
    ASSERT_TRUE(RunUntil([&] { return speed > 0; }));
    modem.HangUp();
    EXPECT_FALSE(modem.IsActive());
    EXPECT_FALSE(modem.IsConnected());
    EXPECT_EQ(emu.Modem()->Escapes, 1);
    EXPECT_EQ(emu.Modem()->Commands.last(), "ATH0");
    EXPECT_EQ(modem.Sent, (QList<QByteArray>{"ATDT123", "+++", "ATH0"}));
    // A line that went away ends a hang-up at once.
    port.Close();
    modem.HangUp();
    EXPECT_EQ(modem.Sent.size(), 3);
}

// The modem's "OK" to the hang-up ends the wait for it; only a modem that stays silent is waited
// out to the command time. The answered hang-up has a command time no run reaches: it returns on
// the answer, or, were the answer not to end it, when the test takes the line away after a minute.
TEST_F(ModemTest, TheAnswerToTheHangUpEndsItsWait)
{
    constexpr int kNeverRunsOutMs = 3600 * 1000;
    constexpr int kGivenUpMs = 60 * 1000;
    for (const QByteArray& answer : {QByteArray("OK"), QByteArray()}) {
        SCOPED_TRACE(answer.toStdString());
        emu.AttachModem({.CommandAnswer = answer});
        int speed = 0;
        const auto c = QObject::connect(&modem, &TModem::LineSpeed, [&] { ++speed; });
        ASSERT_TRUE(modem.Dial("123"));
        ASSERT_TRUE(RunUntil([&] { return speed > 0; }));
        QObject::disconnect(c);
        modem.Times.Command = answer.isEmpty() ? kSilentMs : kNeverRunsOutMs;
        QElapsedTimer clock;
        clock.start();
        bool givenUp = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            givenUp = true;
            emu.HangUp();
        });
        if (!answer.isEmpty())
            guard.start(kGivenUpMs);
        modem.HangUp();
        EXPECT_FALSE(givenUp) << "the answer did not end the wait";
        if (answer.isEmpty()) {
            EXPECT_GE(clock.elapsed(), kSilentMs);
        }
        EXPECT_EQ(emu.Modem()->Commands.last(), "ATH0");
        EXPECT_FALSE(modem.IsActive());
    }
}

}  // namespace
