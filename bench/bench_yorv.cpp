// A single-loop panel at its limits (genproject --single: 200 points with base sounders, 40 actions,
// 24 disablements), sent through the Yorv window to the single-loop panel emulator on a line paced
// at 19,200 baud, then read back into an empty project. Each should cost little more than its
// bytes on the line plus the emulator's answers. Run by hand: build/bench/bench_yorv (it runs
// build/bench/genproject beside it). The ratios printed at the end are the figures to keep low
// (1.2 at the most).
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/LineBenchmark.h"

#include "comms/YorvSend.h"
#include "comms/ZpYorv.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "tests/support/SingleLoopEmulator.h"

namespace {

constexpr int kBaud = 19200;
constexpr double kLineBytesPerSecond = kBaud / 10.0;  // 8 data bits, a start and a stop bit

// Every box is answered OK and kept: a good run shows only the two success messages.
class Boxes : public IDialogHook {
public:
    QStringList Shown;
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        Shown << text;
        return mrOk;
    }
    int OnModal(QDialog*) override { return mrCancel; }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }
};

double g_sendRatio = 0;
double g_retrieveRatio = 0;

// Runs `press` on the window against `panel` and times it; the wait divided by the line time of
// what crossed the line plus the emulator's own time.
double timed(TSingleLoopEmulator& panel, const std::function<void()>& press, benchmark::State& state, const char* name)
{
    const qint64 bytesBefore = panel.ReceivedBytes + panel.SentBytes;
    const qint64 replyBefore = panel.ReplyTimeNs + panel.TimerRoundingNs;
    QElapsedTimer clock;
    clock.start();
    press();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double lineBytes = double(panel.ReceivedBytes + panel.SentBytes - bytesBefore);
    const double budget = lineBytes / kLineBytesPerSecond + (panel.ReplyTimeNs + panel.TimerRoundingNs - replyBefore) / 1e9;
    state.counters[std::string(name) + "_line_bytes"] = lineBytes;
    state.counters[std::string(name) + "_s"] = seconds;
    state.counters[std::string(name) + "_line_s"] = lineBytes / kLineBytesPerSecond;
    return seconds / budget;
}

void sendThenRetrieveAt19200(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString sentFolder = dir.filePath(QStringLiteral("sent"));
    const QString genproject = QCoreApplication::applicationDirPath() + QStringLiteral("/genproject");
    if (QProcess::execute(genproject, {QStringLiteral("--single"), QStringLiteral("--out"), sentFolder}) != 0) {
        state.SkipWithError("genproject --single failed");
        return;
    }
    PrepareBenchmarkProgram();
    SetProductMode(1);
    Boxes boxes;
    SetDialogHook(&boxes);
    for (auto _ : state) {
        TNetwork sent;
        TNetwork read;
        if (sent.OpenProjectFiles(sentFolder + QStringLiteral("/Generated.qzp"), sentFolder + QStringLiteral("/Generated.avl"),
                                  sentFolder + QStringLiteral("/Notes.txt"), false) != orOpen ||
            !read.CreateProjectFiles(dir.filePath(QStringLiteral("Read.qzp")), QStringLiteral("read.yrv"), 0, QString())) {
            state.SkipWithError("the projects could not be opened");
            break;
        }
        TSingleLoopEmulator panel;
        panel.Baud = kBaud;
        // The panel speaks the line protocol the project was made for.
        panel.Version = BuildYorvSend(sent).Version.toLatin1();
        qputenv("PELLORIN_COM1", panel.DevicePath().toLocal8Bit());
        TfrmYorv form;
        form.SetupConnection(&sent, 0, TCommandLine{false});
        form.show();
        g_sendRatio = timed(panel, [&] { form.cmdSend->click(); }, state, "send");
        const bool sentWhole = form.ErrorText().isEmpty() && panel.Stored.endsWith(QStringLiteral("X"));
        form.SetupConnection(&read, 0, TCommandLine{false});
        form.show();
        g_retrieveRatio = timed(panel, [&] { form.cmdretireve->click(); }, state, "retrieve");
        if (!sentWhole || !form.ErrorText().isEmpty() || read.NodeCount() != 1) {
            state.SkipWithError(qPrintable(QStringLiteral("the transfer failed: ") + boxes.Shown.join(QStringLiteral("; "))));
            g_sendRatio = g_retrieveRatio = 0;
            break;
        }
        state.counters["stored_lines"] = double(panel.Stored.size());
        state.counters["send_ratio"] = g_sendRatio;
        state.counters["retrieve_ratio"] = g_retrieveRatio;
        state.SetIterationTime(0);
        sent.CloseProject();
        read.CloseProject();
    }
    SetDialogHook(nullptr);
    qunsetenv("PELLORIN_COM1");
    SetProductMode(0);
}

}  // namespace

BENCHMARK(sendThenRetrieveAt19200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return RunLineBenchmark(argc, argv,
                            {TLineFigure{"send / (line time + emulator's answers)", &g_sendRatio},
                             TLineFigure{"retrieve / (line time + emulator's answers)", &g_retrieveRatio}});
}
