// panelsim: the panel emulator on a pseudo-terminal, for driving the real program by hand or from
// a script. Usage: panelsim [node ...]   (default: one panel, node 1; the first is on the cable)
// Prints the device to give the program as PELLORIN_COM1, then serves until it is ended.
#include <cstdio>

#include <QCoreApplication>

#include "tests/support/PanelEmulator.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TPanelEmulator emulator;
    if (!emulator.IsValid()) {
        std::fprintf(stderr, "panelsim: no pseudo-terminal available\n");
        return 1;
    }
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString& arg : args) {
        bool ok = false;
        const int node = arg.toInt(&ok);
        if (!ok || node < 1 || node > 64) {
            std::fprintf(stderr, "panelsim: node numbers are 1 to 64, not \"%s\"\n", qPrintable(arg));
            return 2;
        }
        emulator.AddPanel(node);
    }
    if (emulator.Panels.empty())
        emulator.AddPanel(1);
    std::printf("%s\n", qPrintable(emulator.DevicePath()));
    std::fflush(stdout);
    std::fprintf(stderr, "panelsim: %zu panel(s); start the program with PELLORIN_COM1=%s\n", emulator.Panels.size(),
                 qPrintable(emulator.DevicePath()));
    QObject::connect(&emulator, &TPanelEmulator::RequestReceived, [](const TPanelEmulator::TRequest& r) {
        std::fprintf(stderr, "panelsim: request 0x%02X to %d (seq %d, %lld data bytes)\n", r.Cmd, r.Addr, r.Seq,
                     static_cast<long long>(r.Data.size()));
    });
    return app.exec();
}
