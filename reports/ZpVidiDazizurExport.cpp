/*
 * Writes the project as indented XML in one forward pass over a streaming writer, so what stands
 * early in the output must be known before what follows it. That is why the live panels are walked
 * twice: markZones first collects the zone numbers in m_zones for the zone list, then
 * writeContainers emits the devices themselves. Both walks go through the index tables of m_view,
 * where a negative record number means that a sub-address or channel has no record. Catalogue
 * entries and finished zone blocks are kept in the writer between devices, since the same few
 * recur throughout a project.
 */
#include "reports/ZpVidiDazizurExport.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QIODevice>

#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpProjectView.h"
#include "reports/ZpXmlBytes.h"

namespace {

// The list only refers to its codes and does not own them. That holds for rows initialised in
// place in a static table, whose code arrays live as long as the table; a row assigned from a
// temporary list would be left pointing at nothing.
struct TTypeRow {
    int DeviceType;
    std::initializer_list<int> Codes;
};

// No code stands in two rows, so the order of the rows does not matter. A code added twice would
// take the type of the earlier row.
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
// Added to a module's address to give its Dev value: address 2 is written as 66.
constexpr int kModuleAddressBase = 64;
// The highest zone the zone list can hold; it also sizes m_zones, which has one flag more because
// zone 0 counts.
constexpr int kMaxZone = 500;
// Fills the address fields that do not apply to an item: panel node 3 is written with SysPanel 3
// and 65535 in the other three fields.
constexpr int kNone = 65535;

// Bytes of a text for the writer: Qt's strings as UTF-8.
std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

class TVidiDazizurWriter {
public:
    TVidiDazizurWriter(TNetwork& network, QIODevice& out) : m_view(ProjectViewOf(network)), m_x(out) {}

    bool Write();

private:
    // Keeps the name already converted, so that writing a device passes a view of it instead of
    // converting it again for each sub-address.
    struct TTemplate {
        RDeviceTemplateV2 Entry;
        std::string LongName;  // as UTF-8
    };

    // Every line but the first begins with the line break before it and its indentation, in one
    // piece.
    void lineStart(int n) { m_x.Markup(std::string_view(kLineStarts, size_t(2 + n))); }
    void open(int n, std::string_view tag)
    {
        lineStart(n);
        m_x.writeStartElement(tag);
    }
    // An element with a description, its children on the lines that follow.
    void openDescribed(int n, std::string_view tag, std::string_view description)
    {
        lineStart(n);
        m_x.writeStartElement(tag);
        m_x.writeAttribute("Description", description);
    }
    void close(int n)
    {
        lineStart(n);
        m_x.writeEndElement();
    }
    void empty(int n, std::string_view tag)
    {
        lineStart(n);
        m_x.writeEmptyElement(tag);
    }
    // Every item has one; its values are numbers, which need no escaping, so the element goes in
    // whole after the line start (which ends any element before it).
    void address(int n, int panel, int loopZone, int dev, int subAddress)
    {
        // The line start must come first: it also ends a start tag still open from the caller, so
        // the caller's attributes have to be written before this call.
        lineStart(n);
        m_x.Markup("<AddressID SysPanel=\"");
        m_x.Markup(TDigits(panel));
        m_x.Markup("\" LoopZone=\"");
        m_x.Markup(TDigits(loopZone));
        m_x.Markup("\" Dev=\"");
        m_x.Markup(TDigits(dev));
        m_x.Markup("\" SubAddr=\"");
        m_x.Markup(TDigits(subAddress));
        m_x.Markup("\"/>");
    }
    // Zone 12 becomes a Zone element described as "Zone 12", whose address carries 12 in LoopZone
    // and kNone elsewhere.
    void zone(int n, int z)
    {
        std::string description = "Zone ";
        description += TDigits(z).View();
        openDescribed(n, "Zone", description);
        address(n + 2, kNone, z, kNone, kNone);
        close(n);
    }
    void device(std::string_view label, int type, std::string_view typeLabel, int panel, int loopZone, int dev,
                int subAddress, int z)
    {
        lineStart(6);
        m_x.writeStartElement("Device");
        m_x.writeAttribute("Label", label);
        m_x.writeAttribute("DeviceType", TDigits(type));
        m_x.writeAttribute("TypeLabel", typeLabel);
        address(8, panel, loopZone, dev, subAddress);
        deviceZones(z);
        close(6);
    }
    // A device's zone block is the same for every device of that zone: it is made once, the lines
    // its writer calls would give, and later devices take a copy of its bytes.
    void deviceZones(int z)
    {
        // Only zones 0 to 1023 have a slot. For any other value the pointer is null and the block
        // is built afresh each time, with the same layout.
        std::string* made = z >= 0 && z < int(m_zoneBlocks.size()) ? &m_zoneBlocks[size_t(z)] : nullptr;
        // An empty string marks a slot not filled yet, which works because a finished block is
        // never empty.
        if (made && !made->empty()) {
            m_x.Markup(*made);
            return;
        }
        // The text repeats by hand the layout that zone and address produce, four columns deeper.
        // A change to the AddressID attributes there has to be made here as well, or the two forms
        // of a zone will differ.
        std::string block;
        const auto line = [&block](int n, std::string_view text) {
            block.append(kLineStarts, size_t(2 + n));
            block += text;
        };
        const std::string number(TDigits(z).View());
        const std::string none(TDigits(kNone).View());
        line(8, "<Zones>");
        line(10, "<Zone Description=\"Zone " + number + "\">");
        line(12, "<AddressID SysPanel=\"" + none + "\" LoopZone=\"" + number + "\" Dev=\"" + none + "\" SubAddr=\""
                     + none + "\"/>");
        line(10, "</Zone>");
        line(8, "</Zones>");
        m_x.Markup(block);
        if (made)
            *made = std::move(block);
    }
    // Every call shares m_scratch, so callers hand the result straight to the writer and do not
    // hold it across another call.
    std::string_view stored(QByteArrayView bytes) { return ConversionTextUtf8(bytes, m_scratch); }
    void mark(int z)
    {
        // Zones outside 0 to kMaxZone are passed over, which keeps the index inside m_zones.
        if (z >= 0 && z <= kMaxZone)
            m_zones[size_t(z)] = true;
    }
    void markZones(int panelRecNo);
    void writeContainers(int panelRecNo);
    // The catalogue entry of a device type, read once per type.
    const TTemplate& templateOf(int deviceType)
    {
        // The reference handed out stays good while further types are added, because an
        // unordered_map does not move its elements when it grows. writeContainers relies on this
        // while it works through a device's sub-addresses.
        auto [at, added] = m_templates.try_emplace(deviceType);
        if (added) {
            GetDeviceTemplate(deviceType, at->second.Entry);
            at->second.LongName = utf8(at->second.Entry.LongName);
        }
        return at->second;
    }

    // A line break and twelve spaces, of which a line takes the first 2 + n characters. Twelve is
    // thus the deepest indentation, reached by the address inside a device's zone block; deeper
    // nesting needs a longer string here.
    static constexpr const char kLineStarts[] = "\r\n            ";
    TProjectView m_view;
    TXmlBytes m_x;
    std::string m_scratch;
    std::array<std::string, 1024> m_zoneBlocks;
    std::unordered_map<int, TTemplate> m_templates;
    std::array<bool, kMaxZone + 1> m_zones{};
};

bool TVidiDazizurWriter::Write()
{
    m_x.writeProcessingInstruction(u"xml", u"version= \"1.0\" encoding=\"utf-8\"");
    lineStart(0);
    m_x.writeDTD(u"<!DOCTYPE Interface SYSTEM \"VidiDazizurXML.dtd\">");
    lineStart(0);
    m_x.writeStartElement("Interface");
    m_x.writeAttribute("MultiPanel", "True");
    m_x.writeAttribute("OrdIdxSupport", "False");
    open(2, "Panels");
    open(4, "PanelList");
    for (const int n : m_view.LivePanels) {
        const RNodeRec& p = m_view.Panels[size_t(n)];
        openDescribed(6, "Panel", stored(QByteArrayView(p.Name.Data, p.Name.length())));
        address(8, p.NodeNumber, kNone, kNone, kNone);
        empty(8, "ZoneList");
        close(6);
    }
    close(4);
    // All panels are marked before the list is opened, since a zone may be used by several panels
    // and must appear once, in ascending order.
    for (const int n : m_view.LivePanels)
        markZones(n);
    open(4, "ZoneList");
    for (int z = 0; z <= kMaxZone; ++z)
        if (m_zones[size_t(z)])
            zone(6, z);
    close(4);
    close(2);
    open(2, "DeviceContainers");
    for (const int n : m_view.LivePanels)
        writeContainers(n);
    close(2);
    close(0);
    m_x.Markup("\r\n");
    return m_x.Finish();
}

// Sets flags only and writes nothing, so a zone met many times costs no more than a repeated
// assignment.
void TVidiDazizurWriter::markZones(int panelRecNo)
{
    for (const int loop : m_view.LoopsOfPanel[size_t(panelRecNo)])
        for (const int d : m_view.DevicesOfLoop[size_t(loop)]) {
            const RDeviceTemplateV2& t = templateOf(m_view.Devices->At(d).DeviceType).Entry;
            // The catalogue entry says how many sub-addresses the type has; those without a record
            // give a negative number and are skipped.
            for (int s = 0; s < t.SubAddressCount; ++s)
                if (const int n = m_view.SubAt(d, s); n >= 0)
                    mark(m_view.Subs->At(n).Zone);
        }
    for (const int n : m_view.LocalIOOfPanel[size_t(panelRecNo)])
        mark(m_view.LocalIO[size_t(n)].Zone);
    for (const int m : m_view.ModulesOfPanel[size_t(panelRecNo)]) {
        const int count = ExportChannelCount(m_view.Modules[size_t(m)].ModuleType);
        // Channel numbers count from 1, and the number is used directly as the index into the
        // module's row.
        for (int number = 1; number <= count; ++number)
            if (const int c = m_view.ChannelOfModule[size_t(m)][size_t(number)]; c >= 0)
                mark(m_view.Channels[size_t(c)].Zone);
    }
}

// Writes the panel's own container, then one for each loop. Within a container the AddressID comes
// before the devices, and each device repeats the node and the container's LoopZone in its own
// address.
void TVidiDazizurWriter::writeContainers(int panelRecNo)
{
    const int node = m_view.Panels[size_t(panelRecNo)].NodeNumber;
    const std::vector<int>& points = m_view.LocalIOOfPanel[size_t(panelRecNo)];
    const std::vector<int>& modules = m_view.ModulesOfPanel[size_t(panelRecNo)];
    // The panel's own container; modules without panel points have it as well, so that no device
    // stands outside a container.
    if (!points.empty() || !modules.empty()) {
        open(4, "DeviceContainer");
        address(6, node, 0, kNone, kNone);
        for (const int n : points) {
            const RLocalIORec& r = m_view.LocalIO[size_t(n)];
            // Outputs make no device, although their presence is enough to open the container.
            if (r.IsOutput)
                continue;
            QString name;
            GetInputFunctionName(r.LIOType, name);
            // The temporary string lives until the call returns, so the view that device takes of
            // it stays valid throughout.
            device(utf8(name), kPanelDeviceType, "Panel", node, 0, r.LIOType, 0, r.Zone);
        }
        for (const int m : modules) {
            const RIOModuleRec& module = m_view.Modules[size_t(m)];
            const int dev = module.Address + kModuleAddressBase;
            const std::string_view card = "ModuleCard";
            // The module itself stands at sub-address 0 with zone 0, and its channels follow under
            // the same Dev value, told apart by their channel number.
            device(stored(QByteArrayView(module.Name.Data, module.Name.length())), kModuleDeviceType, card, node, 0,
                   dev, 0, 0);
            const int count = ExportChannelCount(module.ModuleType);
            for (int number = 1; number <= count; ++number) {
                const int c = m_view.ChannelOfModule[size_t(m)][size_t(number)];
                if (c < 0)
                    continue;
                const RIOChannelRec& channel = m_view.Channels[size_t(c)];
                device(stored(QByteArrayView(channel.Location.Data, channel.Location.length())), kModuleDeviceType,
                       card, node, 0, dev, channel.Number, channel.Zone);
            }
        }
        close(4);
    }
    for (const int loop : m_view.LoopsOfPanel[size_t(panelRecNo)]) {
        // The loop number is written one higher, so loop 0 appears as LoopZone 1 and the value 0
        // is left to the panel's own container.
        const int loopZone = m_view.Loops[size_t(loop)].LoopNumber + 1;
        open(4, "DeviceContainer");
        address(6, node, loopZone, kNone, kNone);
        for (const int d : m_view.DevicesOfLoop[size_t(loop)]) {
            const RDeviceRec& r = m_view.Devices->At(d);
            const TTemplate& entry = templateOf(r.DeviceType);
            const RDeviceTemplateV2& t = entry.Entry;
            // Looked up once per device, as all its sub-addresses share the type and differ in
            // label, sub-address and zone.
            const int type = VidiDazizurDeviceType(t.Code);
            for (int s = 0; s < t.SubAddressCount; ++s) {
                const int n = m_view.SubAt(d, s);
                if (n < 0)
                    continue;
                const RSubDeviceRec& sub = m_view.Subs->At(n);
                device(stored(QByteArrayView(sub.Location.Data, sub.Location.length())), type, entry.LongName, node,
                       loopZone, r.Address, sub.SubAddress, sub.Zone);
            }
        }
        close(4);
    }
}

}  // namespace

// Searches the rows in turn and falls back to kOtherDeviceType: code 34 gives 64, code 157 gives
// 185, and code 200, which no row lists, gives 256.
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
    // With no open panel table there is nothing that rules the export out, so the answer is yes.
    if (!nodes || !nodes->IsOpen())
        return true;
    RNodeRec p;
    // One live panel with protocol 'H' or 'U' is enough to refuse. Deleted panels and records that
    // cannot be read have no say.
    for (int n = 0; n < nodes->RecordCount(); ++n)
        if (nodes->ReadRecord(n, p) && p.Deleted == 0 && (p.Protocol == 'H' || p.Protocol == 'U'))
            return false;
    return true;
}

bool WriteVidiDazizurXML(TNetwork& network, QIODevice& out)
{
    // A fresh writer for each export, because the zone flags and the XML stream carry the state of
    // a single run.
    return TVidiDazizurWriter(network, out).Write();
}
