#include "reports/ZpPlovaExport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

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
    // to_chars writes the C locale's '.' whatever language the program runs in; printf would not.
    char digits[40];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, std::fabs(stamp), std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const char* e = std::strchr(digits, 'e');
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

// One value a line, onto a buffer of the file's bytes: the header, each panel's section (its own
// lines, its loops' devices, its panel points and its modules) and the catalogue.
class TPlovaWriter {
public:
    TPlovaWriter(TNetwork& network, QIODevice& out, const TPlovaOptions& options, std::vector<TPlovaLeftOut>* leftOut)
        : m_out(out), m_view(ProjectViewOf(network)), m_options(options), m_leftOut(leftOut)
    {
        for (int type = 0; type <= MaxDeviceType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            m_subAddressCounts[size_t(type)] = t.SubAddressCount;
        }
    }

    bool Write()
    {
        line("Pellorin");
        if (m_options.Version1) {
            line("4.00");
        } else {
            text(ToWin1252(gProgramVersion));
            line("PLOVA");
        }
        text(ToWin1252(gReleaseDate));
        line("[PANELS]");
        number(int64_t(m_view.LivePanels.size()));
        line("[PANEL]");
        for (const int panel : m_view.LivePanels)
            writePanel(panel);
        if (!m_options.Version1)
            writeTemplates();
        return m_out.Finish();
    }

private:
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

    // The catalogue's sub-address count of a device type; none for a type outside it.
    int subAddresses(int deviceType) const
    {
        return deviceType >= 0 && deviceType <= MaxDeviceType ? m_subAddressCounts[size_t(deviceType)] : 0;
    }
    bool written(int deviceType) const { return !m_options.Version1 || deviceType <= kVersion1MaxType; }

    void writePanel(int panel)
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

    void writeLoop(const RNodeRec& panel, int loop)
    {
        const RLoopRec& l = m_view.Loops[size_t(loop)];
        line("[LOOP]");
        number(int64_t(int16_t(l.LoopNumber)) + int16_t(panel.LoopOffset) + 1);
        line("[DEVICES]");
        // The count, of the sub-addresses that exist of the devices written, comes before the
        // entries: they are made aside in the one pass over the point records, then follow it.
        size_t entries = 0;
        size_t used = 0;
        for (const int device : m_view.DevicesOfLoop[size_t(loop)]) {
            const RDeviceRec& d = m_view.Devices->At(device);
            if (!written(d.DeviceType)) {
                if (m_leftOut)
                    m_leftOut->push_back({int16_t(panel.NodeNumber), loop, int16_t(d.Address)});
                continue;
            }
            for (int s = 0; s < subAddresses(d.DeviceType); ++s) {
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
            m_options.PanelControl && protocol != 'L' && !m_view.LocalIOOfPanel[size_t(panel)].empty();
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

    static constexpr qsizetype kNumberLine = 22;  // the longest 64-bit number, its sign and the line end
    static constexpr qsizetype kShortText = 1024;
    // "[DEVICE]", five numbers, a flag and a location of at most 40 bytes, each with its line end.
    static constexpr qsizetype kEntryRoom = 10 + 6 * kNumberLine + 7 + 42;

    TByteOut m_out;
    const TProjectView m_view;
    const TPlovaOptions m_options;
    std::vector<TPlovaLeftOut>* m_leftOut;
    std::array<int, MaxDeviceType + 1> m_subAddressCounts{};
    std::vector<char> m_entries;  // of the loop being written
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
                    std::vector<TPlovaLeftOut>* leftOut)
{
    return TPlovaWriter(network, out, options, leftOut).Write();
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
