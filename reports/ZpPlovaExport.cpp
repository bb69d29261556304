#include "reports/ZpPlovaExport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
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
    const TProjectView view = ProjectViewOf(network);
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

class TPlovaWriter {
public:
    TPlovaWriter(TNetwork& network, QIODevice& out, const TPlovaOptions& options, QStringList* unsupported)
        : m_view(ProjectViewOf(network)), m_out(out), m_options(options), m_unsupported(unsupported)
    {
        for (int type = 0; type <= MaxDeviceType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            m_subAddresses[size_t(type)] = t.SubAddressCount;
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
    // One value a line. A CR or LF inside a text would break the line: it becomes a blank.
    void text(QByteArrayView value)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < value.size(); ++i)
            if (value[i] == '\r' || value[i] == '\n') {
                m_out.Put(value.data() + from, i - from);
                m_out.Put(' ');
                from = i + 1;
            }
        m_out.Put(value.data() + from, value.size() - from);
        endLine();
    }
    // Section lines and the program's own words hold no line breaks.
    void line(std::string_view value)
    {
        m_out.Put(value);
        endLine();
    }
    void number(int64_t value) { line(TDigits(value)); }
    void twoDigits(int value)
    {
        if (value < 10)
            m_out.Put('0');
        number(value);
    }
    void flag(bool value) { line(value ? "TRUE" : "FALSE"); }
    void endLine() { m_out.Put("\r\n", 2); }

    // The catalogue's sub-address count of a device type; none for a type outside it.
    int subAddresses(int deviceType) const
    {
        return deviceType >= 0 && deviceType <= MaxDeviceType ? m_subAddresses[size_t(deviceType)] : 0;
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
        const std::vector<int>& devices = m_view.DevicesOfLoop[size_t(loop)];
        // The count is of the entries that follow: sub-addresses that exist, of the devices written.
        // They are found first, in one pass over the point records, which lie far apart: each
        // device's are asked for a few devices ahead.
        m_points.clear();
        for (size_t i = 0; i < devices.size(); ++i) {
            if (i + kLookAhead < devices.size())
                PrefetchPoints(m_view, devices[i + kLookAhead]);
            const int device = devices[i];
            const RDeviceRec& d = m_view.Devices->At(device);
            if (!written(d.DeviceType)) {
                if (m_unsupported)
                    m_unsupported->append(QStringLiteral("Node = ") + QString::number(int16_t(panel.NodeNumber))
                                          + QStringLiteral(", ") + l.Name.str() + QStringLiteral(" Address = ")
                                          + QString::number(int16_t(d.Address)) + QStringLiteral(".0"));
                continue;
            }
            for (int s = 0; s < subAddresses(d.DeviceType); ++s)
                if (const int sub = m_view.SubAt(device, s); sub >= 0)
                    m_points.push_back({device, s, sub});
        }
        number(int64_t(m_points.size()));
        for (const TPoint& point : m_points) {
            const RDeviceRec& d = m_view.Devices->At(point.Device);
            const RSubDeviceRec& r = m_view.Subs->At(point.Sub);
            line("[DEVICE]");
            number(d.DeviceType);
            number(int16_t(d.Address));
            twoDigits(point.SubAddress);
            flag(d.HasBaseSounder != 0);
            number(r.Zone);
            number(int16_t(r.InputAction));
            text(stored(r.Location));
        }
    }

    void writePoints(int panel, char protocol)
    {
        // A display repeater writes none; a repeater without loops only the points it has.
        std::vector<int> points;
        if (protocol != 'L')
            for (const int n : m_view.LocalIOOfPanel[size_t(panel)])
                if (protocol != '0' || IsZeroLoopPanelLocalIO(m_view.LocalIO[size_t(n)].LIOType))
                    points.push_back(n);
        const bool control = m_options.PanelControl && protocol != 'L' && !m_view.LocalIOOfPanel[size_t(panel)].empty();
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

    struct TPoint {
        int Device;
        int SubAddress;
        int Sub;
    };
    static constexpr size_t kLookAhead = 32;

    const TProjectView m_view;
    std::vector<TPoint> m_points;  // of the loop being written
    TByteOut m_out;
    const TPlovaOptions m_options;
    QStringList* m_unsupported;
    std::array<int, MaxDeviceType + 1> m_subAddresses{};
};

}  // namespace

bool WritePlovaFile(TNetwork& network, QIODevice& out, const TPlovaOptions& options, QStringList* unsupported)
{
    return TPlovaWriter(network, out, options, unsupported).Write();
}
