#include "reports/ZpVidiDazizurExport.h"

#include <array>
#include <initializer_list>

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
    TVidiDazizurWriter(TNetwork& network, QIODevice& out) : m_view(ProjectViewOf(network)), m_x(&out)
    {
        m_x.setAutoFormatting(false);
    }

    bool Write();

private:
    void indent(int n) { m_x.writeCharacters(QString(n, u' ')); }
    void endLine() { m_x.writeCharacters(QStringLiteral("\r\n")); }
    void open(int n, const QString& tag)
    {
        indent(n);
        m_x.writeStartElement(tag);
        endLine();
    }
    // An element with a description, its children on the lines that follow.
    void openDescribed(int n, const QString& tag, const QString& description)
    {
        indent(n);
        m_x.writeStartElement(tag);
        m_x.writeAttribute(QStringLiteral("Description"), description);
        endLine();
    }
    void close(int n)
    {
        indent(n);
        m_x.writeEndElement();
        endLine();
    }
    void empty(int n, const QString& tag)
    {
        indent(n);
        m_x.writeEmptyElement(tag);
        endLine();
    }
    void address(int n, int panel, int loopZone, int dev, int subAddress)
    {
        indent(n);
        m_x.writeEmptyElement(QStringLiteral("AddressID"));
        m_x.writeAttribute(QStringLiteral("SysPanel"), QString::number(panel));
        m_x.writeAttribute(QStringLiteral("LoopZone"), QString::number(loopZone));
        m_x.writeAttribute(QStringLiteral("Dev"), QString::number(dev));
        m_x.writeAttribute(QStringLiteral("SubAddr"), QString::number(subAddress));
        endLine();
    }
    void zone(int n, int z)
    {
        openDescribed(n, QStringLiteral("Zone"), QStringLiteral("Zone ") + QString::number(z));
        address(n + 2, kNone, z, kNone, kNone);
        close(n);
    }
    void device(const QString& label, int type, const QString& typeLabel, int panel, int loopZone, int dev,
                int subAddress, int z)
    {
        indent(6);
        m_x.writeStartElement(QStringLiteral("Device"));
        m_x.writeAttribute(QStringLiteral("Label"), label);
        m_x.writeAttribute(QStringLiteral("DeviceType"), QString::number(type));
        m_x.writeAttribute(QStringLiteral("TypeLabel"), typeLabel);
        endLine();
        address(8, panel, loopZone, dev, subAddress);
        open(8, QStringLiteral("Zones"));
        zone(10, z);
        close(8);
        close(6);
    }
    static QString stored(QByteArrayView bytes) { return FromWin1252(ConversionText(bytes)); }
    void mark(int z)
    {
        if (z >= 0 && z <= kMaxZone)
            m_zones[size_t(z)] = true;
    }
    void markZones(int panelRecNo);
    void writeContainers(int panelRecNo);

    TProjectView m_view;
    QXmlStreamWriter m_x;
    std::array<bool, kMaxZone + 1> m_zones{};
};

bool TVidiDazizurWriter::Write()
{
    m_x.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version= \"1.0\" encoding=\"utf-8\""));
    endLine();
    m_x.writeDTD(QStringLiteral("<!DOCTYPE Interface SYSTEM \"VidiDazizurXML.dtd\">"));
    endLine();
    m_x.writeStartElement(QStringLiteral("Interface"));
    m_x.writeAttribute(QStringLiteral("MultiPanel"), QStringLiteral("True"));
    m_x.writeAttribute(QStringLiteral("OrdIdxSupport"), QStringLiteral("False"));
    endLine();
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
    return !m_x.hasError();
}

void TVidiDazizurWriter::markZones(int panelRecNo)
{
    for (const int loop : m_view.LoopsOfPanel[size_t(panelRecNo)])
        for (const int d : m_view.DevicesOfLoop[size_t(loop)]) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(m_view.Devices->At(d).DeviceType, t);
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
    }
    for (const int loop : m_view.LoopsOfPanel[size_t(panelRecNo)]) {
        const int loopZone = m_view.Loops[size_t(loop)].LoopNumber + 1;
        open(4, QStringLiteral("DeviceContainer"));
        address(6, node, loopZone, kNone, kNone);
        for (const int d : m_view.DevicesOfLoop[size_t(loop)]) {
            const RDeviceRec& r = m_view.Devices->At(d);
            RDeviceTemplateV2 t;
            GetDeviceTemplate(r.DeviceType, t);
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
