// The memory the panel connection window takes on while an engineer leaves its services polling a
// panel: the Virtual Panel polling the display and LEDs of the panel on the cable, then Analogue
// Values fetched again and again, against the panel emulator on a pseudo-terminal, with the window
// shown and painted as it is on the desk, at its smallest size (all of it still shows; a larger
// window only paints more pixels a poll). Polls follow each other as fast as the line answers.
// Each figure is the heap the process grew by per 1,000 polls (an Analogue Values poll is one
// fetch of the loop's eight blocks) from the end of the warm-up to the last poll; the warm-up
// fills what is made once (fonts, glyphs, pictures, the allocator's own pools).
//   virtual panel  = KB grown per 1,000 display polls, after the first 500 of 1,500 (<= 64)
//   analogue values = KB grown per 1,000 fetches, after the first 100 of 500 (<= 64)
// The limit: a panel left open for a working day is polled once a second, about 30,000 polls;
// 64 KB a thousand keeps that under 2 MB. The window as it is stays within about 12 KB a
// thousand, the allocator's noise. A picture made afresh on each poll leaves its pixmap in the
// pixmap cache under a new key: about 3,200 KB a thousand for the start button's two pictures a
// tick, about 12,000 KB a thousand for the health marks of five rows a fetch.
// Run by hand: build/test/bench/bench_services (30 to 45 s on a busy machine); it ends with 2
// when a figure is over.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPixmapCache>
#include <QTabWidget>

#include "bench/BenchLink.h"
#include "bench/BenchSupport.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"

namespace {

constexpr int kNode = 3;
constexpr int kVirtualPanelWarmUp = 500;
constexpr int kVirtualPanelPolls = 1500;
constexpr int kAnalogueWarmUp = 100;  // a fetch is nine requests and a whole repaint: fewer do
constexpr int kAnaloguePolls = 500;
constexpr double kLimitKB = 64;
constexpr qint64 kRunLimitMs = 120000;  // a run that stalls ends here, unmeasured

// Every message, beep or chooser would stop a person; here it spoils the run.
class TNobodyThere : public IDialogHook {
public:
    QStringList Messages;
    int OnMessage(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        Messages << text;
        return mrOk;
    }
    int OnModal(QDialog*) override
    {
        Messages << QStringLiteral("a modal form");
        return mrCancel;
    }
    QString OnFileChoice(TFileChoice, const QString&, const QString&, const QString&) override { return {}; }
};

// Bytes the heap holds for the program: small blocks in the arenas and large ones mapped alone.
double HeapKB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1024.0;
}

// The heap at the end of the warm-up and at the last poll, while `poll` runs until `polls` have
// been made (`made` counts them); false when the run stalled or failed.
struct TGrowth {
    int WarmUp = 0;
    double AtWarmUpKB = 0;
    double AtEndKB = 0;
    int Polls = 0;
    double PerThousandKB() const { return (AtEndKB - AtWarmUpKB) / ((Polls - WarmUp) / 1000.0); }
};

bool Measure(TGrowth& growth, int warmUp, int polls, const std::function<int()>& made,
             const std::function<bool()>& poll)
{
    growth.WarmUp = warmUp;
    QElapsedTimer clock;
    clock.start();
    bool warm = false;
    while (made() < polls) {
        if (!poll() || clock.elapsed() > kRunLimitMs)
            return false;
        if (!warm && made() >= warmUp) {
            QCoreApplication::processEvents();
            growth.AtWarmUpKB = HeapKB();
            warm = true;
        }
    }
    QCoreApplication::processEvents();
    growth.AtEndKB = HeapKB();
    growth.Polls = made();
    return true;
}

// The figure as it is printed: a heap that grew not at all, or shrank, shows as the smallest
// figure, since a figure of 0 reads as one never measured.
double Figure(bool measured, const TGrowth& growth)
{
    return measured ? std::max(growth.PerThousandKB(), 0.01) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareWindowBenchmark();
    QApplication app(argc, argv);
    PrepareBenchmarkProgram();
    TNobodyThere nobody;
    SetDialogHook(&nobody);

    TPanelEmulator emu;
    emu.AddPanel(kNode).FillServiceSample();
    int displayPolls = 0;
    int analogueFetches = 0;
    QObject::connect(&emu, &TPanelEmulator::RequestReceived, [&](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == 0xF9)
            ++displayPolls;
        // The last of a fetch's eight blocks starts at address 140.
        if (r.Cmd == 0x3E && r.Data.size() > 1 && quint8(r.Data[1]) == 140)
            ++analogueFetches;
    });
    // The emulator's own record of the requests would grow with every poll.
    auto forget = [&] {
        emu.Requests.clear();
        emu.Received.clear();
    };

    TBenchLink link(emu);
    TfrmPC& pc = link.pc;
    if (!link.Open()) {
        std::fprintf(stderr, "bench_services: the line did not open\n");
        return 1;
    }
    // The window opens as the user opens it and scans the network. An address without a panel
    // can only let its wait run out: it is cut short once the emulator has the request, so that
    // the scan costs its one panel and not 63 full waits.
    QObject::connect(&emu, &TPanelEmulator::Unanswered, &pc, [&](const TPanelEmulator::TRequest& r) {
        if (r.Cmd == 0x02 && pc.IsWaiting())
            pc.tmrTimeout->start(0);
    });
    pc.resize(pc.minimumSizeHint());
    pc.show();
    QElapsedTimer scan;
    scan.start();
    while (pc.cmbVPanel->count() == 0 || !pc.isEnabled()) {
        if (scan.elapsed() > kRunLimitMs) {
            std::fprintf(stderr, "bench_services: the scan found no panel\n");
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    // The Virtual Panel: the display timer polls a millisecond after the last poll is answered.
    pc.pgcMain->setCurrentWidget(pc.tabVirtualPanel);
    pc.DisplayIntervals = {1, 1, 1};
    QElapsedTimer clock;
    clock.start();
    pc.StartVirtualPanel();
    TGrowth panel;
    const bool panelMeasured =
        pc.FVPanelRunning && Measure(panel, kVirtualPanelWarmUp, kVirtualPanelPolls, [&] { return displayPolls; }, [&] {
            forget();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return pc.FVPanelRunning;
        });
    const double panelS = clock.nsecsElapsed() / 1e9;
    pc.cmdVPanelClick();  // Stop

    // Analogue Values: one fetch after another, each painted before the next. The pixmap cache
    // starts empty, so that pictures the Virtual Panel left in it cannot fill it and hide new ones.
    QPixmapCache::clear();
    pc.pgcMain->setCurrentWidget(pc.tabAnalogue);
    clock.restart();
    TGrowth analogue;
    const bool analogueMeasured =
        Measure(analogue, kAnalogueWarmUp, kAnaloguePolls, [&] { return analogueFetches; }, [&] {
            forget();
            pc.cmdGetValuesClick();
            QCoreApplication::processEvents();
            return pc.lstvwAnalog->topLevelItemCount() > 0;
        });
    const double analogueS = clock.nsecsElapsed() / 1e9;

    SetDialogHook(nullptr);
    for (const QString& m : nobody.Messages)
        std::fprintf(stderr, "bench_services: the window said \"%s\"\n", qPrintable(m));
    std::printf("virtual panel: %d polls in %.1f s, heap %.0f KB at poll %d, %.0f KB at the last\n", panel.Polls,
                panelS, panel.AtWarmUpKB, kVirtualPanelWarmUp, panel.AtEndKB);
    std::printf("analogue values: %d fetches in %.1f s, heap %.0f KB at fetch %d, %.0f KB at the last\n",
                analogue.Polls, analogueS, analogue.AtWarmUpKB, kAnalogueWarmUp, analogue.AtEndKB);
    TBenchLimits limits;
    const bool quiet = nobody.Messages.isEmpty();
    limits.Hold("virtual panel: KB grown per 1,000 polls after the first " + std::to_string(kVirtualPanelWarmUp),
                Figure(panelMeasured && quiet, panel), kLimitKB);
    limits.Hold("analogue values: KB grown per 1,000 fetches after the first " + std::to_string(kAnalogueWarmUp),
                Figure(analogueMeasured && quiet, analogue), kLimitKB);
    return limits.Verdict();
}
