#include "reports/ZpPlovaExport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QIODevice>

#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpByteOut.h"
#include "reports/ZpProjectView.h"

QByteArray PlovaTimeText(double stamp)
{
    // A damaged record may hold no number at all: it is written as 0 so that the line keeps its form.
    if (!std::isfinite(stamp))
        stamp = 0;
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.14E", std::fabs(stamp));
    const char* e = std::strchr(digits, 'E');
    const int exponent = std::atoi(e + 1);
    QByteArray text;
    text.reserve(23);
    text.append(stamp < 0 ? '-' : ' ');
    text.append(digits, int(e - digits));
    text.append('E').append(exponent < 0 ? '-' : '+');
    text.append(QByteArray::number(std::abs(exponent)).rightJustified(4, '0'));
    return text;
}

void CorrectIOModuleCounts(TNetwork& network)
{
    TNetNode* nodes = network.FNodes.get();
    if (!nodes)
        return;
    const TProjectView view = PanelsAndModulesOf(network);
    const int keptRecNo = nodes->FRecNo;
    RNodeRec kept = nodes->FRecord;
    for (const int panel : view.LivePanels) {
        const int16_t stored = int16_t(view.Panels[size_t(panel)].IOModuleCount);
        const int held = int(view.ModulesOfPanel[size_t(panel)].size());
        if (stored <= 0 || held == 0 || stored == held || !nodes->GotoRecord(panel))
            continue;
        nodes->FRecord.IOModuleCount = uint16_t(held);
        nodes->Post();
        if (panel == keptRecNo)
            kept.IOModuleCount = uint16_t(held);
    }
    nodes->FRecNo = keptRecNo;
    nodes->FRecord = kept;
}

namespace {

constexpr int kVersion1MaxType = 70;
constexpr int kControlFirst = 25;
constexpr int kControlLast = 29;

// A record's text as it is stored, without a copy.
template <int N>
QByteArrayView stored(const ShortString<N>& text)
{
    return QByteArrayView(text.Data, text.length());
}

// The pieces of a line written in place, each up to its line end; each gives back where it ended.
// A CR or LF inside a text would break the line: it becomes a blank.
char* endLineAt(char* at)
{
    at[0] = '\r';
    at[1] = '\n';
    return at + 2;
}
char* numberAt(char* at, int64_t value)
{
    return endLineAt(std::to_chars(at, at + 20, value).ptr);
}
char* textAt(char* at, const char* bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        at[i] = bytes[i] == '\r' || bytes[i] == '\n' ? ' ' : bytes[i];
    return endLineAt(at + size);
}
char* flagAt(char* at, bool value)
{
    std::memcpy(at, value ? "TRUE\r\n" : "FALSE\r\n", value ? 6 : 7);
    return at + (value ? 6 : 7);
}

// What every panel's section needs: the tables and the catalogue's sub-address counts, read once.
struct TPlovaContext {
    TProjectView View;
    TPlovaOptions Options;
    std::array<int, MaxDeviceType + 1> SubAddressCounts{};

    TPlovaContext(TNetwork& network, const TPlovaOptions& options) : View(ProjectViewOf(network)), Options(options)
    {
        for (int type = 0; type <= MaxDeviceType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            SubAddressCounts[size_t(type)] = t.SubAddressCount;
        }
    }
    // The catalogue's sub-address count of a device type; none for a type outside it.
    int SubAddresses(int deviceType) const
    {
        return deviceType >= 0 && deviceType <= MaxDeviceType ? SubAddressCounts[size_t(deviceType)] : 0;
    }
    bool Written(int deviceType) const { return !Options.Version1 || deviceType <= kVersion1MaxType; }
};

// One value a line, onto a buffer of the file's bytes.
class TPlovaLines {
public:
    explicit TPlovaLines(TByteOut& out) : m_out(out) {}

protected:
    void text(QByteArrayView value)
    {
        // Every text of the file is short; a longer one goes through in pieces.
        if (value.size() <= kShortText) {
            m_out.Taken(textAt(m_out.Room(kShortText + 2), value.data(), value.size()));
            return;
        }
        for (qsizetype from = 0; from < value.size(); from += kShortText) {
            const qsizetype size = std::min(kShortText, value.size() - from);
            m_out.Taken(textAt(m_out.Room(kShortText + 2), value.data() + from, size) - 2);
        }
        m_out.Taken(endLineAt(m_out.Room(2)));
    }
    // Section lines and the program's own words hold no line breaks.
    void line(std::string_view value)
    {
        m_out.Put(value);
        m_out.Put("\r\n", 2);
    }
    // Straight into the buffer: numbers are half the lines.
    void number(int64_t value) { m_out.Taken(numberAt(m_out.Room(kNumberLine), value)); }
    void flag(bool value) { m_out.Taken(flagAt(m_out.Room(7), value)); }

    static constexpr qsizetype kNumberLine = 22;  // the longest 64-bit number, its sign and the line end
    static constexpr qsizetype kShortText = 1024;

    TByteOut& m_out;
};

// Panels' sections: each panel's own lines, its loops' devices, its panel points and its modules.
class TPanelSections : public TPlovaLines {
public:
    TPanelSections(const TPlovaContext& context, TByteOut& out, std::vector<TPlovaLeftOut>* leftOut)
        : TPlovaLines(out), m_view(context.View), m_context(context), m_leftOut(leftOut)
    {
    }

    void Write(int panel)
    {
        const RNodeRec& p = m_view.Panels[size_t(panel)];
        text(stored(p.Name));
        text(stored(p.PanelText));
        number(int16_t(p.NodeNumber));
        text(QByteArrayView(&p.Protocol, 1));
        const QByteArray stamp = PlovaTimeText(p.ChangeTime);
        line(std::string_view(stamp.constData(), size_t(stamp.size())));

        line("[LOOPS]");
        const std::vector<int>& loops = m_view.LoopsOfPanel[size_t(panel)];
        const size_t loopCount = std::min(loops.size(), size_t(std::max<int16_t>(int16_t(p.LoopCount), 0)));
        number(int64_t(loopCount));
        for (size_t i = 0; i < loopCount; ++i)
            writeLoop(p, loops[i]);

        line("[PANEL I/O]");
        writePoints(panel, p.Protocol);

        line("[IO MODULES]");
        const std::vector<int>& modules = m_view.ModulesOfPanel[size_t(panel)];
        number(int64_t(modules.size()));
        for (const int module : modules)
            writeModule(module);
    }

private:
    void writeLoop(const RNodeRec& panel, int loop)
    {
        const RLoopRec& l = m_view.Loops[size_t(loop)];
        line("[LOOP]");
        number(int64_t(int16_t(l.LoopNumber)) + int16_t(panel.LoopOffset) + 1);
        line("[DEVICES]");
        const std::vector<int>& devices = m_view.DevicesOfLoop[size_t(loop)];
        // The count, of the sub-addresses that exist of the devices written, comes before the
        // entries: they are made aside in the one pass over the point records, then follow it.
        // The records lie far apart, so each device's are asked for a few devices ahead.
        size_t entries = 0;
        size_t used = 0;
        for (size_t i = 0; i < devices.size(); ++i) {
            if (i + kLookAhead < devices.size()) {
                const int ahead = devices[i + kLookAhead];
                const int16_t type = m_view.Devices->At(ahead).DeviceType;
                PrefetchPoints(m_view, ahead, m_context.Written(type) ? m_context.SubAddresses(type) : 0);
            }
            const int device = devices[i];
            const RDeviceRec& d = m_view.Devices->At(device);
            if (!m_context.Written(d.DeviceType)) {
                if (m_leftOut)
                    m_leftOut->push_back({int16_t(panel.NodeNumber), loop, int16_t(d.Address)});
                continue;
            }
            for (int s = 0; s < m_context.SubAddresses(d.DeviceType); ++s) {
                const int sub = m_view.SubAt(device, s);
                if (sub < 0)
                    continue;
                if (m_entries.size() < used + size_t(kEntryRoom))
                    m_entries.resize(std::max(m_entries.size() * 2, used + size_t(kEntryRoom)));
                used = size_t(writeEntry(m_entries.data() + used, d, s, m_view.Subs->At(sub)) - m_entries.data());
                ++entries;
            }
        }
        number(int64_t(entries));
        m_out.Put(m_entries.data(), qsizetype(used));
    }

    // A point's entry, in place.
    static char* writeEntry(char* at, const RDeviceRec& d, int subAddress, const RSubDeviceRec& r)
    {
        std::memcpy(at, "[DEVICE]\r\n", 10);
        at = numberAt(at + 10, d.DeviceType);
        at = numberAt(at, int16_t(d.Address));
        if (subAddress < 10)
            *at++ = '0';
        at = numberAt(at, subAddress);
        at = flagAt(at, d.HasBaseSounder != 0);
        at = numberAt(at, r.Zone);
        at = numberAt(at, int16_t(r.InputAction));
        return textAt(at, r.Location.Data, r.Location.length());
    }

    void writePoints(int panel, char protocol)
    {
        // A display repeater writes none; a repeater without loops only the points it has.
        std::vector<int> points;
        if (protocol != 'L')
            for (const int n : m_view.LocalIOOfPanel[size_t(panel)])
                if (protocol != '0' || IsZeroLoopPanelLocalIO(m_view.LocalIO[size_t(n)].LIOType))
                    points.push_back(n);
        const bool control =
            m_context.Options.PanelControl && protocol != 'L' && !m_view.LocalIOOfPanel[size_t(panel)].empty();
        number(int64_t(points.size()) + (control ? kControlLast - kControlFirst + 1 : 0));
        for (const int n : points) {
            const RLocalIORec& r = m_view.LocalIO[size_t(n)];
            number(r.Zone);
            text(stored(r.Location));
            number(r.LIOType);
            flag(r.IsOutput != 0);
            number(int16_t(r.InputAction));
        }
        if (!control)
            return;
        for (int type = kControlFirst; type <= kControlLast; ++type) {
            line("0");
            text(ToWin1252(GetLocalIOName(type, false)));
            number(type);
            flag(false);
            line("0");
        }
    }

    void writeModule(int module)
    {
        const RIOModuleRec& m = m_view.Modules[size_t(module)];
        text(stored(m.Name));
        number(int16_t(m.Address));
        number(int16_t(m.ModuleType));
        line("[IO CHANNELS]");
        const int count = ExportChannelCount(int16_t(m.ModuleType));
        number(count);
        for (int n = 1; n <= count; ++n) {
            line("[IO CHANNEL]");
            const int channel = m_view.ChannelOfModule[size_t(module)][size_t(n)];
            if (channel < 0) {
                // A module that lacks the channel still gives its entry, empty, to keep the count.
                line("0");
                line("");
                number(n);
                flag(false);
                line("0");
                continue;
            }
            const RIOChannelRec& c = m_view.Channels[size_t(channel)];
            number(c.Zone);
            text(stored(c.Location));
            number(int16_t(c.Number));
            flag(c.IsOutput != 0);
            number(int16_t(c.InputAction));
        }
    }

    static constexpr size_t kLookAhead = 16;
    // "[DEVICE]", five numbers, a flag and a location of at most 40 bytes, each with its line end.
    static constexpr qsizetype kEntryRoom = 10 + 6 * kNumberLine + 7 + 42;

    const TProjectView& m_view;
    const TPlovaContext& m_context;
    std::vector<TPlovaLeftOut>* m_leftOut;
    std::vector<char> m_entries;  // of the loop being written
};

// A run of panels' sections made on a thread of its own, kept until its turn in the file.
struct TPanelRun {
    size_t From = 0;
    size_t To = 0;  // past the last, in the live panels
    QByteArray Bytes;
    std::vector<TPlovaLeftOut> LeftOut;
    bool Made = false;

    void Make(const TPlovaContext& context, bool wantLeftOut)
    {
        // Nothing may leave a thread of its own: memory that runs out fails the export instead.
        try {
            QBuffer buffer(&Bytes);  // made on the thread that fills it
            buffer.open(QIODevice::WriteOnly);
            TByteOut out(buffer);
            TPanelSections sections(context, out, wantLeftOut ? &LeftOut : nullptr);
            for (size_t i = From; i < To; ++i)
                sections.Write(context.View.LivePanels[i]);
            Made = out.Finish();
        } catch (...) {
            Made = false;
        }
    }
};

class TPlovaWriter : public TPlovaLines {
public:
    TPlovaWriter(TNetwork& network, QIODevice& out, const TPlovaOptions& options, std::vector<TPlovaLeftOut>* leftOut,
                 int threads)
        : TPlovaLines(m_buffer), m_buffer(out), m_context(network, options), m_leftOut(leftOut), m_threads(threads)
    {
    }

    bool Write()
    {
        line("Pellorin");
        if (m_context.Options.Version1) {
            line("4.00");
        } else {
            text(ToWin1252(gProgramVersion));
            line("PLOVA");
        }
        text(ToWin1252(gReleaseDate));
        line("[PANELS]");
        number(int64_t(m_context.View.LivePanels.size()));
        line("[PANEL]");
        if (!writePanels())
            return false;
        if (!m_context.Options.Version1)
            writeTemplates();
        return m_out.Finish();
    }

private:
    // The walk waits on memory for the point records nearly all the time: on a large project runs
    // of panels are made on threads of their own, whose waits overlap, and go into the file in
    // their turn, so the bytes are those of one walk in order.
    bool writePanels()
    {
        const std::vector<int>& panels = m_context.View.LivePanels;
        std::vector<TPanelRun> runs = splitPanels();
        if (runs.size() <= 1) {
            TPanelSections sections(m_context, m_out, m_leftOut);
            for (const int panel : panels)
                sections.Write(panel);
            return true;
        }
        const bool wantLeftOut = m_leftOut != nullptr;
        std::vector<std::thread> workers;
        workers.reserve(runs.size() - 1);
        try {
            for (size_t r = 1; r < runs.size(); ++r)
                workers.emplace_back([this, &run = runs[r], wantLeftOut] { run.Make(m_context, wantLeftOut); });
        } catch (const std::system_error&) {
            // No more threads to be had: the runs left are made here.
        }
        runs[0].Make(m_context, wantLeftOut);
        for (size_t r = workers.size() + 1; r < runs.size(); ++r)
            runs[r].Make(m_context, wantLeftOut);
        for (std::thread& worker : workers)
            worker.join();
        for (TPanelRun& run : runs) {
            if (!run.Made)
                return false;
            m_out.Put(run.Bytes.constData(), run.Bytes.size());
            if (m_leftOut)
                m_leftOut->insert(m_leftOut->end(), run.LeftOut.begin(), run.LeftOut.end());
        }
        return true;
    }

    // Runs of about the same number of devices each, one a thread: as many as asked for, or, when
    // the choice is left here, as gain (a single one for a small project).
    std::vector<TPanelRun> splitPanels() const
    {
        const TProjectView& v = m_context.View;
        std::vector<size_t> weights;
        size_t total = 0;
        for (const int panel : v.LivePanels) {
            size_t devices = 1;
            for (const int loop : v.LoopsOfPanel[size_t(panel)])
                devices += v.DevicesOfLoop[size_t(loop)].size();
            weights.push_back(devices);
            total += devices;
        }
        const size_t threads =
            m_threads > 0 ? std::min(size_t(m_threads), v.LivePanels.size())
                          : std::min<size_t>({kMaxThreads, std::max(1u, std::thread::hardware_concurrency()),
                                              total / kDevicesPerRun, v.LivePanels.size()});
        std::vector<TPanelRun> runs(std::max<size_t>(threads, 1));
        size_t from = 0, sum = 0;
        for (size_t r = 0; r < runs.size(); ++r) {
            const size_t goal = total * (r + 1) / runs.size();
            size_t to = from;
            while (to < weights.size() && (sum + weights[to] <= goal || to == from || r + 1 == runs.size()))
                sum += weights[to++];
            runs[r].From = from;
            runs[r].To = to;
            from = to;
        }
        return runs;
    }

    void writeTemplates()
    {
        line("[DATA]");
        number(MaxDeviceType);
        line("[TEMPLATES]");
        for (int type = 0; type <= MaxDeviceType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            number(type);
            number(t.Code);
            number(t.Kind);
            number(t.Family);
            number(t.SubAddressCount);
            text(ToWin1252(t.ShortName));
            text(QByteArrayView(&t.Protocol, 1));
            text(ToWin1252(t.LongName));
        }
    }

    static constexpr size_t kMaxThreads = 4;
    static constexpr size_t kDevicesPerRun = 2048;

    TByteOut m_buffer;
    const TPlovaContext m_context;
    std::vector<TPlovaLeftOut>* m_leftOut;
    const int m_threads;
};

}  // namespace

QStringList PlovaLeftOutLines(TNetwork& network, const std::vector<TPlovaLeftOut>& leftOut)
{
    QStringList lines;
    lines.reserve(qsizetype(leftOut.size()));
    TLoop* loops = network.FNodes ? network.FNodes->FLoops.get() : nullptr;
    int named = -1;  // the loop whose name is at hand: a loop's devices come together
    QString name;
    // Each line made in one piece: a large project leaves out tens of thousands of devices.
    const auto appendNumber = [](QString& line, int value) {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        line.append(QLatin1StringView(digits, end - digits));
    };
    for (const TPlovaLeftOut& device : leftOut) {
        if (device.Loop != named) {
            RLoopRec loop{};
            named = device.Loop;
            name = loops && loops->ReadRecord(named, loop) ? loop.Name.str() : QString();
        }
        QString line;
        line.reserve(40 + name.size());
        line.append(QLatin1StringView("Node = "));
        appendNumber(line, device.Node);
        line.append(QLatin1StringView(", ")).append(name).append(QLatin1StringView(" Address = "));
        appendNumber(line, device.Address);
        line.append(QLatin1StringView(".0"));
        lines.append(std::move(line));
    }
    return lines;
}

bool WritePlovaFile(TNetwork& network, QIODevice& out, const TPlovaOptions& options,
                    std::vector<TPlovaLeftOut>* leftOut, int threads)
{
    return TPlovaWriter(network, out, options, leftOut, threads).Write();
}

bool WritePlovaExport(TNetwork& network, QIODevice& out, const TPlovaOptions& options,
                      std::vector<TPlovaLeftOut>* leftOut)
{
    // Not a change the user made: the project is not marked modified.
    CorrectIOModuleCounts(network);
    if (leftOut)
        leftOut->clear();
    return WritePlovaFile(network, out, options, leftOut);
}
