// The event log of a panel read into the event list: 500 events with two-byte indexes (protocol
// version 5.0) from the panel emulator over a pseudo-terminal paced as a 19,200 baud line. The
// read should cost little more than its bytes on the line plus the emulator's replies. Run by
// hand: build/bench/bench_events (about a minute: that is the line). The ratio printed at the end
// is the figure to keep low (1.2 at the most).
#include <QComboBox>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include "bench/BenchLink.h"
#include "bench/LineBenchmark.h"
#include "platform/ListView.h"

namespace {

constexpr int kNode = 3;
constexpr double kLineBytesPerSecond = 19200 / 10.0;  // 8 data bits, a start and a stop bit
constexpr int kEvents = 500;
double g_ratio = 0;

QByteArray eventRecord(int i)
{
    QByteArray r(253, ' ');
    auto put = [&](int at, const QByteArray& text) { r.replace(at - 1, text.size(), text); };
    put(1, "FIRE ALARM " + QByteArray::number(i));
    put(41, "Fire");
    put(81, " 3");
    put(83, " 0");
    put(85, QByteArray::number(i % 250 + 1).rightJustified(3, '0'));
    put(88, "00");
    put(90, " 0");
    put(92, "001");
    put(95, "255");
    put(98, "Sounders");
    put(113, "Corridor " + QByteArray::number(i));
    put(153, "203103091405");
    return r;
}

void eventsAt19200(benchmark::State& state)
{
    for (auto _ : state) {
        TPanelEmulator emu;
        TEmuPanel& panel = emu.AddPanel(kNode);
        panel.ProtocolVersion = "5.0";
        for (int i = 0; i < kEvents; ++i)
            panel.Events.push_back(eventRecord(i));
        emu.SetBaud(19200);
        TBenchLink link(emu);
        TfrmPC& pc = link.pc;
        if (!link.Open()) {
            state.SkipWithError("the line did not open");
            break;
        }
        pc.cmbEventPanel->addItem(QStringLiteral("03 Panel"));
        QElapsedTimer clock;
        clock.start();
        pc.cmdGetEventsClick();
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (pc.lsvEvent->topLevelItemCount() != kEvents) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 events read").arg(pc.lsvEvent->topLevelItemCount())));
            break;
        }
        const double lineBytes = double(emu.ReceivedBytes + emu.SentBytes);
        const double replySeconds = double(emu.ReplyTimeNs + emu.TimerRoundingNs) / 1e9;
        g_ratio = seconds / (lineBytes / kLineBytesPerSecond + replySeconds);
        state.SetIterationTime(seconds);
        state.counters["line_bytes"] = lineBytes;
        state.counters["line_s"] = lineBytes / kLineBytesPerSecond;
        state.counters["emulator_s"] = replySeconds;
        state.counters["ratio"] = g_ratio;
    }
}

}  // namespace

BENCHMARK(eventsAt19200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return RunLineBenchmark(argc, argv, "event log read / (line time + emulator's replies)", g_ratio);
}
