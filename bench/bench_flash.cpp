// A firmware upload as the Flash window makes it: a 2048-record image, a quarter of its records
// erased (0xFF), sent at 115,200 baud to the loader emulator, which takes the bytes at the pace of
// such a line and answers each block after a time of its own. The upload should cost little more
// than its bytes on the line plus the loader's answers. Run by hand: build/bench/bench_flash. The
// ratio printed at the end is the figure to keep low (1.2 at the most).
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/LineBenchmark.h"

#include "comms/Zpflash.h"
#include "platform/Dialogs.h"
#include "tests/support/FlashLoader.h"

namespace {

constexpr int kBaud = 115200;
constexpr double kLineBytesPerSecond = kBaud / 10.0;  // 8 data bits, a start and a stop bit
constexpr int kLoaderReplyMs = 2;                     // the loader writes a block before it answers
constexpr int kRecords = 2048;
constexpr int kRecordSize = 256;

// No person answers: any box is a failed run.
class NoBoxes : public IDialogHook {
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

QByteArray makeImage()
{
    QByteArray image(qsizetype(kRecords) * kRecordSize, '\0');
    quint32 x = 88172645u;
    for (char& c : image) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x);
    }
    for (int r = 3; r < kRecords; r += 4)
        image.replace(qsizetype(r) * kRecordSize, kRecordSize, QByteArray(kRecordSize, char(0xFF)));
    return image;
}

double g_ratio = 0;

void uploadAt115200(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray image = makeImage();
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
        state.SkipWithError("the image could not be written");
        return;
    }
    file.close();
    NoBoxes boxes;
    SetDialogHook(&boxes);
    for (auto _ : state) {
        TFlashLoader loader;
        loader.Baud = kBaud;
        loader.ReplyDelayMs = kLoaderReplyMs;
        qputenv("PELLORIN_COM1", loader.DevicePath().toLocal8Bit());
        TfrmFlash form;
        form.show();
        form.txtBin->setText(path);
        QElapsedTimer clock;
        clock.start();
        form.cmdflash->click();
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!boxes.Shown.isEmpty() || !loader.Complete() || loader.Image != image || !loader.Faults.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the upload failed: %1 %2")
                                               .arg(boxes.Shown.join(QStringLiteral("; ")),
                                                    loader.Faults.join(QStringLiteral("; ")))));
            break;
        }
        const double lineBytes = double(loader.Received.size() + loader.SentBytes);
        const double budget = lineBytes / kLineBytesPerSecond + (loader.ReplyTimeNs + loader.TimerRoundingNs) / 1e9;
        g_ratio = seconds / budget;
        state.SetIterationTime(seconds);
        state.counters["line_bytes"] = lineBytes;
        state.counters["line_s"] = lineBytes / kLineBytesPerSecond;
        state.counters["loader_s"] = loader.ReplyTimeNs / 1e9;
        state.counters["ratio"] = g_ratio;
    }
    SetDialogHook(nullptr);
    qunsetenv("PELLORIN_COM1");
}

}  // namespace

BENCHMARK(uploadAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return RunLineBenchmark(argc, argv, "upload / (line time + loader's answers)", g_ratio); }
