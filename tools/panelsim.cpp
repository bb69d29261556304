// panelsim: the panel emulator on a pseudo-terminal, for driving the real program by hand or from
// a script. Usage: panelsim [node ...]   (default: one panel, node 1; the first is on the cable)
// Prints the device to give the program as PELLORIN_COM1, then serves until it is ended; each
// request and each configuration record a panel stores is reported on stderr.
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
    // Each configuration record the panel stores, its text as sent (other bytes as \xNN).
    QObject::connect(&emulator, &TPanelEmulator::RecordStored, [](int node, const TEmuWrite& w) {
        QByteArray text;
        for (char c : w.Text) {
            const auto b = quint8(c);
            text += b >= 0x20 && b < 0x7F && b != '\\' ? QByteArray(1, c)
                                                        : "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
        }
        std::fprintf(stderr, "panelsim: node %d stored 0x%02X [%s] \"%s\"\n", node, w.Cmd,
                     w.Prefix.toHex(' ').constData(), text.constData());
    });
    return app.exec();
}
