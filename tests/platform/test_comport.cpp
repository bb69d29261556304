// The serial port over a pseudo-terminal: data-match triggers, flushing, speed changes on an open
// port, and the waits for input and for output room, each ending on its event, its time-out or a
// line that went away.
#include <QElapsedTimer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ComPort.h"
#include "tests/support/EventWait.h"
#include "tests/support/PseudoTerminal.h"

namespace {

class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.IsValid());
        qputenv("PELLORIN_COM5", line.SlavePath().toLocal8Bit());
        port.ComNumber = 5;
        ASSERT_TRUE(port.Open());
    }
    void TearDown() override { qunsetenv("PELLORIN_COM5"); }

    // Everything waiting on the program's side, once `count` bytes have come.
    QByteArray ReadAll(int count)
    {
        QByteArray out;
        RunUntil([&] { return port.BytesAvailable() >= count; });
        quint8 b;
        while (port.GetChar(b))
            out.append(char(b));
        return out;
    }

    QSerialPort* Device() { return port.findChild<QSerialPort*>(); }

    TPseudoTerminal line;
    TComPort port;
};

TEST_F(ComPortTest, TriggersFireInTheOrderTheirTextsCompleteAndLeaveTheBytesToRead)
{
    QList<int> fired;
    QObject::connect(&port, &TComPort::TriggerData, [&](int handle) { fired << handle; });
    const int mode = port.AddDataTrigger("WMon");
    const int reset = port.AddDataTrigger("WMulti");
    const int gone = port.AddDataTrigger("zz");
    EXPECT_GT(mode, 0);
    EXPECT_NE(mode, reset);
    port.RemoveTrigger(gone);

    // Split across writes, overlapping prefixes, noise between, a removed trigger's text, and two
    // texts in one batch, the later-added trigger's first.
    const QByteArray parts[] = {"xxWM", "uWMulti", "yzzWMo", "n", "WMultiWMon"};
    for (const QByteArray& part : parts) {
        ASSERT_TRUE(line.Write(part));
        EXPECT_EQ(ReadAll(int(part.size())), part);
    }
    EXPECT_EQ(fired, (QList<int>{reset, mode, reset, mode}));

    // Bytes that came before a trigger was added do not count towards it.
    ASSERT_TRUE(line.Write("WM"));
    ReadAll(2);
    const int late = port.AddDataTrigger("WMon");
    ASSERT_TRUE(line.Write("on"));
    ReadAll(2);
    EXPECT_FALSE(fired.contains(late));
    EXPECT_EQ(port.AddDataTrigger(QByteArray()), 0);
}

TEST_F(ComPortTest, FlushingDropsWhatWasReceivedAndWhatWaitsToBeSent)
{
    ASSERT_TRUE(line.Write("abc"));
    ASSERT_TRUE(RunUntil([&] { return port.BytesAvailable() == 3; }));
    port.FlushInBuffer();
    EXPECT_EQ(port.BytesAvailable(), 0);

    // Nobody reads the other end: what the line cannot take stays in the output buffer.
    ASSERT_TRUE(port.Write(QByteArray(1 << 20, 'a')));
    EXPECT_EQ(port.OutputFree(), 0);
    EXPECT_FALSE(port.WaitOutputRoom(1, 20));
    port.FlushOutBuffer();
    EXPECT_EQ(port.OutputFree(), TComPort::OutputBufferSize);
}

TEST_F(ComPortTest, SpeedChangesOnAnOpenPortAtOnceAndSurvivesAReopen)
{
    EXPECT_EQ(Device()->baudRate(), TComPort::DefaultBaud);
    EXPECT_TRUE(port.SetBaud(115200));
    EXPECT_EQ(Device()->baudRate(), 115200);
    port.Close();
    EXPECT_TRUE(port.SetBaud(19200));
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(Device()->baudRate(), 19200);
}

TEST_F(ComPortTest, OutputWaitEndsWhenTheLineMakesRoom)
{
    ASSERT_TRUE(port.Write(QByteArray(1 << 20, 'a')));
    ASSERT_EQ(port.OutputFree(), 0);
    // The other end starts reading only once the wait has begun.
    qint64 taken = 0;
    QSocketNotifier reader(line.MasterFd(), QSocketNotifier::Read);
    reader.setEnabled(false);
    QObject::connect(&reader, &QSocketNotifier::activated, [&] { taken += line.ReadAvailable().size(); });
    QTimer::singleShot(0, &reader, [&] { reader.setEnabled(true); });
    EXPECT_TRUE(port.WaitOutputRoom(TComPort::OutputBufferSize, 10000));
    EXPECT_TRUE(port.Drain(10000));
    EXPECT_TRUE(RunUntil([&] { return taken == 1 << 20; }));
}

TEST_F(ComPortTest, InputWaitEndsOnAByteOnItsTimeOutOrOnALineThatWentAway)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(port.WaitInput(30));
    EXPECT_GE(clock.elapsed(), 25);

    QTimer::singleShot(0, [&] { line.Write("+"); });
    EXPECT_TRUE(port.WaitInput(10000));
    EXPECT_EQ(port.BytesAvailable(), 1);
    port.FlushInBuffer();

    bool closed = false;
    QObject::connect(&port, &TPanelLine::LineClosed, [&] { closed = true; });
    QTimer::singleShot(0, [&] { line.CloseLine(); });
    clock.restart();
    EXPECT_FALSE(port.WaitInput(10000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(RunUntil([&] { return closed; }));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.WaitOutputRoom(1, 10000));
    EXPECT_FALSE(port.Write("x"));
}

}  // namespace
