#include "reports/ZpVidiDazizurExport.h"

#include <array>
#include <initializer_list>
#include <unordered_map>

#include <QIODevice>
#include <QXmlStreamWriter>

#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpProjectView.h"

namespace {

struct TTypeRow {
    int DeviceType;
    std::initializer_list<int> Codes;
};

const TTypeRow kDeviceTypes[] = {
    {64, {0, 2, 34, 36, 66, 130, 138, 143, 146, 151, 154, 162, 223}},
    {268, {1, 65, 129, 137, 177}},
    {96, {3, 131, 163}},
    {128, {4, 132}},
    {160, {5, 133, 136, 141, 165, 196, 197}},
    {192, {6, 134, 142, 149, 166}},
    {224, {7, 39, 159, 191}},
    {136, {140, 172, 204}},
    {185, {157}},
    {105, {171, 179}},
    {184, {181, 189}},
};
constexpr int kOtherDeviceType = 256;
constexpr int kPanelDeviceType = 273;
constexpr int kModuleDeviceType = 272;
constexpr int kModuleAddressBase = 64;
constexpr int kMaxZone = 500;
constexpr int kNone = 65535;

class TVidiDazizurWriter {
public:
    // The text is made in a string and written to the device a container at a time: the writer's
    // many small pieces would each go through the device and its encoder.
    TVidiDazizurWriter(TNetwork& network, QIODevice& out) : m_view(ProjectViewOf(network)), m_out(out), m_x(&m_text)
    {
        m_x.setAutoFormatting(false);
        for (int i = 0; i < int(m_lineStarts.size()); ++i)
            m_lineStarts[size_t(i)] = QStringLiteral("\r\n") + QString(i, u' ');
    }

    bool Write();

private:
    // Every line but the first begins with the line break before it and its indentation, in one
    // piece: the writer's calls are what the export's time goes on.
    void lineStart(int n) { m_x.writeCharacters(m_lineStarts[size_t(n)]); }
    void open(int n, const QString& tag)
    {
        lineStart(n);
        m_x.writeStartElement(tag);
    }
    // An element with a description, its children on the lines that follow.
    void openDescribed(int n, const QString& tag, const QString& description)
    {
        lineStart(n);
        m_x.writeStartElement(tag);
        m_x.writeAttribute(QStringLiteral("Description"), description);
    }
    void close(int n)
    {
        lineStart(n);
        m_x.writeEndElement();
    }
    void empty(int n, const QString& tag)
    {
        lineStart(n);
        m_x.writeEmptyElement(tag);
    }
    // Numbers as text; those of addresses and zones, and the filler, made once.
    QString num(int value)
    {
        if (value == kNone)
            return m_none;
        if (value < 0 || value >= int(m_numbers.size()))
            return QString::number(value);
        QString& text = m_numbers[size_t(value)];
        if (text.isNull())
            text = QString::number(value);
        return text;
    }
    // Every item has one; its values are numbers, which need no escaping, so the element goes in as
    // text after the writer's line start (which ends any element before it).
    void address(int n, int panel, int loopZone, int dev, int subAddress)
    {
        lineStart(n);
        m_text.append(u"<AddressID SysPanel=\"").append(num(panel)).append(u"\" LoopZone=\"").append(num(loopZone));
        m_text.append(u"\" Dev=\"").append(num(dev)).append(u"\" SubAddr=\"").append(num(subAddress)).append(u"\"/>");
    }
    void zone(int n, int z)
    {
        openDescribed(n, QStringLiteral("Zone"), QStringLiteral("Zone ") + num(z));
        address(n + 2, kNone, z, kNone, kNone);
        close(n);
    }
    void device(const QString& label, int type, const QString& typeLabel, int panel, int loopZone, int dev,
                int subAddress, int z)
    {
        lineStart(6);
        m_x.writeStartElement(QStringLiteral("Device"));
        m_x.writeAttribute(QStringLiteral("Label"), label);
        m_x.writeAttribute(QStringLiteral("DeviceType"), num(type));
        m_x.writeAttribute(QStringLiteral("TypeLabel"), typeLabel);
        address(8, panel, loopZone, dev, subAddress);
        deviceZones(z);
        close(6);
    }
    // A device's zone block is the same for every device of that zone: the writer makes it once,
    // and later devices take a copy of its text.
    void deviceZones(int z)
    {
        m_x.writeCharacters(QString());  // ends the element before, so the block starts clean
        QString* made = z >= 0 && z < int(m_zoneBlocks.size()) ? &m_zoneBlocks[size_t(z)] : nullptr;
        if (made && !made->isNull()) {
            m_text += *made;
            return;
        }
        const qsizetype start = m_text.size();
        open(8, QStringLiteral("Zones"));
        zone(10, z);
        close(8);
        if (made)
            *made = m_text.mid(start);
    }
    static QString stored(QByteArrayView bytes) { return FromWin1252(ConversionText(bytes)); }
    void mark(int z)
    {
        if (z >= 0 && z <= kMaxZone)
            m_zones[size_t(z)] = true;
    }
    void flush()
    {
        const QByteArray bytes = m_text.toUtf8();
        m_written = m_written && m_out.write(bytes) == bytes.size();
        m_text.resize(0);  // keeps its room for the next piece
    }
    void markZones(int panelRecNo);
    void writeContainers(int panelRecNo);
    // The catalogue entry of a device type, read once per type.
    const RDeviceTemplateV2& templateOf(int deviceType)
    {
        auto [at, added] = m_templates.try_emplace(deviceType);
        if (added)
            GetDeviceTemplate(deviceType, at->second);
        return at->second;
    }

    TProjectView m_view;
    QIODevice& m_out;
    QString m_text;
    bool m_written = true;
    QXmlStreamWriter m_x;
    std::array<QString, 13> m_lineStarts;
    std::array<QString, 1024> m_numbers;
    std::array<QString, 1024> m_zoneBlocks;
    const QString m_none = QString::number(kNone);
    std::unordered_map<int, RDeviceTemplateV2> m_templates;
    std::array<bool, kMaxZone + 1> m_zones{};
};

bool TVidiDazizurWriter::Write()
{
    m_x.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version= \"1.0\" encoding=\"utf-8\""));
    lineStart(0);
    m_x.writeDTD(QStringLiteral("<!DOCTYPE Interface SYSTEM \"VidiDazizurXML.dtd\">"));
    lineStart(0);
    m_x.writeStartElement(QStringLiteral("Interface"));
    m_x.writeAttribute(QStringLiteral("MultiPanel"), QStringLiteral("True"));
    m_x.writeAttribute(QStringLiteral("OrdIdxSupport"), QStringLiteral("False"));
    open(2, QStringLiteral("Panels"));
    open(4, QStringLiteral("PanelList"));
    for (const int n : m_view.LivePanels) {
        const RNodeRec& p = m_view.Panels[size_t(n)];
        openDescribed(6, QStringLiteral("Panel"), stored(p.Name.bytes()));
        address(8, p.NodeNumber, kNone, kNone, kNone);
        empty(8, QStringLiteral("ZoneList"));
        close(6);
    }
    close(4);
    for (const int n : m_view.LivePanels)
        markZones(n);
    open(4, QStringLiteral("ZoneList"));
    for (int z = 0; z <= kMaxZone; ++z)
        if (m_zones[size_t(z)])
            zone(6, z);
    close(4);
    close(2);
    open(2, QStringLiteral("DeviceContainers"));
    for (const int n : m_view.LivePanels)
        writeContainers(n);
    close(2);
    close(0);
    m_x.writeCharacters(QStringLiteral("\r\n"));
    flush();
    return m_written && !m_x.hasError();
}

void TVidiDazizurWriter::markZones(int panelRecNo)
{
    for (const int loop : m_view.LoopsOfPanel[size_t(panelRecNo)])
        for (const int d : m_view.DevicesOfLoop[size_t(loop)]) {
            const RDeviceTemplateV2& t = templateOf(m_view.Devices->At(d).DeviceType);
            for (int s = 0; s < t.SubAddressCount; ++s)
                if (const int n = m_view.SubAt(d, s); n >= 0)
                    mark(m_view.Subs->At(n).Zone);
        }
    for (const int n : m_view.LocalIOOfPanel[size_t(panelRecNo)])
        mark(m_view.LocalIO[size_t(n)].Zone);
    for (const int m : m_view.ModulesOfPanel[size_t(panelRecNo)]) {
        const int count = ExportChannelCount(m_view.Modules[size_t(m)].ModuleType);
        for (int number = 1; number <= count; ++number)
            if (const int c = m_view.ChannelOfModule[size_t(m)][size_t(number)]; c >= 0)
                mark(m_view.Channels[size_t(c)].Zone);
    }
}

void TVidiDazizurWriter::writeContainers(int panelRecNo)
{
    const int node = m_view.Panels[size_t(panelRecNo)].NodeNumber;
    const std::vector<int>& points = m_view.LocalIOOfPanel[size_t(panelRecNo)];
    const std::vector<int>& modules = m_view.ModulesOfPanel[size_t(panelRecNo)];
    // The panel's own container; modules without panel points have it as well, so that no device
    // stands outside a container.
    if (!points.empty() || !modules.empty()) {
        open(4, QStringLiteral("DeviceContainer"));
        address(6, node, 0, kNone, kNone);
        for (const int n : points) {
            const RLocalIORec& r = m_view.LocalIO[size_t(n)];
            if (r.IsOutput)
                continue;
            QString name;
            GetInputFunctionName(r.LIOType, name);
            device(name, kPanelDeviceType, QStringLiteral("Panel"), node, 0, r.LIOType, 0, r.Zone);
        }
        for (const int m : modules) {
            const RIOModuleRec& module = m_view.Modules[size_t(m)];
            const int dev = module.Address + kModuleAddressBase;
            const QString card = QStringLiteral("ModuleCard");
            device(stored(module.Name.bytes()), kModuleDeviceType, card, node, 0, dev, 0, 0);
            const int count = ExportChannelCount(module.ModuleType);
            for (int number = 1; number <= count; ++number) {
                const int c = m_view.ChannelOfModule[size_t(m)][size_t(number)];
                if (c < 0)
                    continue;
                const RIOChannelRec& channel = m_view.Channels[size_t(c)];
                device(stored(channel.Location.bytes()), kModuleDeviceType, card, node, 0, dev, channel.Number,
                       channel.Zone);
            }
        }
        close(4);
        flush();
    }
    for (const int loop : m_view.LoopsOfPanel[size_t(panelRecNo)]) {
        const int loopZone = m_view.Loops[size_t(loop)].LoopNumber + 1;
        open(4, QStringLiteral("DeviceContainer"));
        address(6, node, loopZone, kNone, kNone);
        for (const int d : m_view.DevicesOfLoop[size_t(loop)]) {
            const RDeviceRec& r = m_view.Devices->At(d);
            const RDeviceTemplateV2& t = templateOf(r.DeviceType);
            const int type = VidiDazizurDeviceType(t.Code);
            for (int s = 0; s < t.SubAddressCount; ++s) {
                const int n = m_view.SubAt(d, s);
                if (n < 0)
                    continue;
                const RSubDeviceRec& sub = m_view.Subs->At(n);
                device(stored(sub.Location.bytes()), type, t.LongName, node, loopZone, r.Address, sub.SubAddress,
                       sub.Zone);
            }
        }
        close(4);
        flush();
    }
}

}  // namespace

int VidiDazizurDeviceType(int catalogueCode)
{
    for (const TTypeRow& row : kDeviceTypes)
        for (const int code : row.Codes)
            if (code == catalogueCode)
                return row.DeviceType;
    return kOtherDeviceType;
}

bool VidiDazizurOffered(TNetwork& network)
{
    // Asked each time the File menu opens: the panel table alone is read.
    TNetNode* nodes = network.FNodes.get();
    if (!nodes || !nodes->IsOpen())
        return true;
    RNodeRec p;
    for (int n = 0; n < nodes->RecordCount(); ++n)
        if (nodes->ReadRecord(n, p) && p.Deleted == 0 && (p.Protocol == 'H' || p.Protocol == 'U'))
            return false;
    return true;
}

bool WriteVidiDazizurXML(TNetwork& network, QIODevice& out)
{
    return TVidiDazizurWriter(network, out).Write();
}
