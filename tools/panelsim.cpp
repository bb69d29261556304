// panelsim: the panel emulator on a pseudo-terminal, for driving the real program by hand or from
// a script. Usage: panelsim [--comms VERSION] [node[:VERSION] ...]   (default: one panel, node 1;
//                                           the first is on the cable; comms version 5.0, which
//                                           holds all the program sends, or --comms for all;
//                                           node:VERSION gives that panel its own, so that a site
//                                           upgraded one panel at a time can be rehearsed)
//                  panelsim --modem [--comms VERSION] [node[:VERSION] ...]  (the same panels on two lines:
//                                           the cable, and behind a modem that answers every
//                                           command "OK" and every dial "CONNECT 9600")
//                  panelsim --flash [baud]  (a panel's firmware loader, for the Flash window;
//                                           with a baud rate it answers at the pace of such a line)
//                  panelsim --yorv [1.8|1.9] [H|A]  (a single-loop panel, default 1.9 H; it starts
//                                           empty: send a project to it, then read it back)
// The panels are of the common panel type (1), answer the detection's requests (0x6B on the
// cable, 0x40 with loop protocol 0) and report configuration dates in March 2024. Each has a
// display text, a few events, sensors on its first loop and lit LEDs for the service pages.
// Prints the device to give the program as PELLORIN_COM1 (with --modem the modem's line first,
// for PELLORIN_COM2, then the cable's), then serves until it is ended; each request and each configuration record a
// panel stores is reported on stderr. The loader sends each line typed on its standard input to
// the program as it is ("WMon" and "WMulti" are the panel's prompts).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include "tests/support/FlashLoader.h"
#include "tests/support/PanelEmulator.h"
#include "tests/support/SingleLoopEmulator.h"

namespace {

// `port` is the program's port the device belongs on: the modem's line goes to another than the
// cable's, chosen in the options for dial-up.
void announce(const QString& device, const QString& what, int port = 1)
{
    std::printf("%s\n", qPrintable(device));
    std::fflush(stdout);
    std::fprintf(stderr, "panelsim: %s; start the program with PELLORIN_COM%d=%s\n", qPrintable(what), port,
                 qPrintable(device));
}

int serveLoader(QCoreApplication& app, int baud)
{
    TFlashLoader loader;
    loader.Baud = baud;
    if (!loader.IsValid()) {
        std::fprintf(stderr, "panelsim: no pseudo-terminal available\n");
        return 1;
    }
    announce(loader.DevicePath(), QStringLiteral("firmware loader"));
    QObject::connect(&loader, &TFlashLoader::FrameReceived, [](const TFlashLoader::TFrame& f) {
        if (f.Block == 0)
            std::fprintf(stderr, "panelsim: segment %d\n", f.Segment);
    });
    bool completeShown = false;
    qsizetype strayShown = 0;
    int closing = 0;
    QObject::connect(&loader, &TFlashLoader::BytesTaken, [&] {
        if (loader.Complete() != completeShown) {
            completeShown = loader.Complete();
            if (completeShown)
                std::fprintf(stderr, "panelsim: image complete: %d records\n", loader.BlocksInPlan());
        }
        // The closing bytes arrive after the last frame, outside any frame.
        for (; strayShown < loader.Stray.size(); ++strayShown)
            if (loader.Stray[strayShown] == 'x')
                std::fprintf(stderr, "panelsim: closing byte %d\n", ++closing);
        for (const QString& fault : loader.Faults)
            std::fprintf(stderr, "panelsim: %s\n", qPrintable(fault));
        loader.Faults.clear();
    });
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    QSocketNotifier typed(0, QSocketNotifier::Read);
    QObject::connect(&typed, &QSocketNotifier::activated, [&] {
        const QByteArray line = input.readLine();
        if (line.isEmpty()) {
            typed.setEnabled(false);
            return;
        }
        loader.Send(line.trimmed());
    });
    return app.exec();
}

int serveSingleLoop(QCoreApplication& app, const QStringList& args)
{
    TSingleLoopEmulator panel;
    for (const QString& arg : args) {
        if (arg == u"1.8" || arg == u"1.9") {
            panel.Version = arg.toLatin1();
        } else if (arg == u"H" || arg == u"A") {
            panel.Letter = arg.front().toLatin1();
        } else {
            std::fprintf(stderr, "panelsim: usage: panelsim --yorv [1.8|1.9] [H|A]\n");
            return 2;
        }
    }
    if (!panel.IsValid()) {
        std::fprintf(stderr, "panelsim: no pseudo-terminal available\n");
        return 1;
    }
    announce(panel.DevicePath(), QStringLiteral("single-loop panel %1 %2").arg(QString::fromLatin1(panel.Version)).arg(QChar::fromLatin1(panel.Letter)));
    QObject::connect(&panel, &TSingleLoopEmulator::LineReceived, [&panel](const QString& payload) {
        std::fprintf(stderr, "panelsim: line \"%s\"\n", qPrintable(payload));
        if (payload == u"X")
            std::fprintf(stderr, "panelsim: configuration stored: %lld lines\n", static_cast<long long>(panel.Stored.size()));
    });
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (!args.isEmpty() && args.first() == u"--flash") {
        bool ok = args.size() == 1;
        const int baud = args.size() == 2 ? args.at(1).toInt(&ok) : 0;
        if (!ok || args.size() > 2 || baud < 0) {
            std::fprintf(stderr, "panelsim: usage: panelsim --flash [baud]\n");
            return 2;
        }
        return serveLoader(app, baud);
    }
    if (!args.isEmpty() && args.first() == u"--yorv")
        return serveSingleLoop(app, args.mid(1));
    // The panels answer on the cable and, with --modem, behind a modem on a second line: what
    // one line is sent, the other reads back.
    QStringList nodes = args;
    const bool modem = !nodes.isEmpty() && nodes.first() == u"--modem";
    if (modem)
        nodes.removeFirst();
    // A comms version as a panel reports it; false for anything a panel could not report.
    const auto isVersion = [](const QString& text) {
        bool ok = false;
        const double version = text.toDouble(&ok);
        return ok && version >= 1 && version < 10;
    };
    const char* usage = "panelsim: usage: panelsim [--modem] [--comms VERSION] [node[:VERSION] ...]\n";
    QByteArray comms = "5.0";
    if (!nodes.isEmpty() && nodes.first() == u"--comms") {
        if (nodes.size() < 2 || !isVersion(nodes.at(1))) {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
        comms = nodes.at(1).toLatin1();
        nodes = nodes.mid(2);
    }
    std::vector<std::unique_ptr<TPanelEmulator>> lines;
    lines.push_back(std::make_unique<TPanelEmulator>());
    if (modem) {
        lines.push_back(std::make_unique<TPanelEmulator>());
        lines.back()->AttachModem({}).Heard = [](const QByteArray& command) {
            std::fprintf(stderr, "panelsim: modem heard \"%s\"\n", command.constData());
        };
    }
    TPanelEmulator& cable = *lines.front();
    for (const auto& line : lines)
        if (!line->IsValid()) {
            std::fprintf(stderr, "panelsim: no pseudo-terminal available\n");
            return 1;
        }
    std::vector<QByteArray> versions;  // each panel's, in the order of the panels
    for (const QString& arg : nodes) {
        const QString number = arg.section(u':', 0, 0);
        const bool ownVersion = arg.contains(u':');
        const QString version = arg.section(u':', 1);
        bool ok = false;
        const int node = number.toInt(&ok);
        if (!ok || node < 1 || node > 64) {
            std::fprintf(stderr, "panelsim: node numbers are 1 to 64, not \"%s\"\n%s", qPrintable(arg), usage);
            return 2;
        }
        if (ownVersion && !isVersion(version)) {
            std::fprintf(stderr, "panelsim: \"%s\" gives no comms version after the node number\n%s", qPrintable(arg),
                         usage);
            return 2;
        }
        if (cable.FindPanel(node)) {
            std::fprintf(stderr, "panelsim: node %d is given twice\n", node);
            return 2;
        }
        cable.AddPanel(node);
        versions.push_back(ownVersion ? version.toLatin1() : comms);
    }
    if (cable.Panels.empty()) {
        cable.AddPanel(1);
        versions.push_back(comms);
    }
    // Panels of the common type, each configured at a time of its own, so a compare has dates. The
    // code version follows the comms version.
    QStringList shown;
    for (size_t i = 0; i < cable.Panels.size(); ++i) {
        TEmuPanel& panel = cable.Panels[i];
        panel.PanelType = 1;
        panel.CommsVersion = versions[i];
        panel.ProtocolVersion = QByteArray::number(versions[i].toDouble(), 'f', 2);
        panel.Clock = "2024030" + QByteArray::number(1 + panel.Node % 9) + "1200";
        panel.FillServiceSample();
        shown << QStringLiteral("node %1 at comms %2").arg(panel.Node).arg(QString::fromLatin1(versions[i]));
    }
    const bool oneVersion = std::all_of(versions.begin(), versions.end(), [&](const QByteArray& v) { return v == versions.front(); });
    const QString what = oneVersion ? QStringLiteral("%1 panel(s), comms %2").arg(cable.Panels.size()).arg(QString::fromLatin1(versions.front()))
                                    : QStringLiteral("%1 panels: %2").arg(cable.Panels.size()).arg(shown.join(QStringLiteral(", ")));
    if (modem) {
        lines.back()->Panels = cable.Panels;
        announce(lines.back()->DevicePath(), what + QStringLiteral(", behind a modem"), 2);
    }
    announce(cable.DevicePath(), what + (modem ? QStringLiteral(", on the cable") : QString()));
    // The line that takes a request first takes the panels as the other line left them.
    TPanelEmulator* lastLine = &cable;
    for (const auto& line : lines) {
        TPanelEmulator* self = line.get();
        QObject::connect(self, &TPanelEmulator::RequestReceived, [self, &lastLine](const TPanelEmulator::TRequest& r) {
            if (lastLine != self)
                self->Panels = lastLine->Panels;
            lastLine = self;
            std::fprintf(stderr, "panelsim: request 0x%02X to %d (seq %d, %lld data bytes)\n", r.Cmd, r.Addr, r.Seq,
                         static_cast<long long>(r.Data.size()));
        });
        // Each configuration record the panel stores, its text as sent (other bytes as \xNN).
        QObject::connect(self, &TPanelEmulator::RecordStored, [](int node, const TEmuWrite& w) {
            QByteArray text;
            for (char c : w.Text) {
                const auto b = quint8(c);
                text += b >= 0x20 && b < 0x7F && b != '\\' ? QByteArray(1, c)
                                                            : "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
            }
            std::fprintf(stderr, "panelsim: node %d stored 0x%02X [%s] \"%s\"\n", node, w.Cmd,
                         w.Prefix.toHex(' ').constData(), text.constData());
        });
    }
    return app.exec();
}
