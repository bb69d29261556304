/*
 * Writes a whole network project as an XML document in which values and texts carry a checksum of
 * their bytes in a cs attribute. WriteConversionXML builds a TConversionWriter, which reads
 * panels, loops, devices and modules through a TProjectView and puts its output through TXmlBytes.
 * Write() first gathers node types, the master node and the cause and effect totals, because each
 * panel's element repeats these network-wide values; then come the panels, the entries and the
 * user messages. The free functions ahead of the writer turn stored codes, delays and texts into
 * the form the document uses.
 */
#include "reports/ZpConversionExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QIODevice>

#include "model/WDevice.h"
#include "model/WEntryMembers.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/TextCodec.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "reports/ZpProjectView.h"
#include "reports/ZpXmlBytes.h"

// Adds the bytes up to the first zero byte, so "AB" gives 65 + 66 = 131. The cast to unsigned
// matters: a byte of 0xE4 must add 228, where a signed char would take 28 away.
int64_t TextChecksum(QByteArrayView bytes)
{
    int64_t sum = 0;
    for (const char c : bytes) {
        if (c == 0)
            break;
        sum += uint8_t(c);
    }
    return sum;
}

// The sum as decimal digits between double quotes.
QString ConvertStringtoCsum(QByteArrayView bytes)
{
    return u'"' + QString::number(TextChecksum(bytes)) + u'"';
}

namespace {
// The stored text as the file gives it, into `out`; whether it is all ASCII.
bool cleanText(QByteArrayView stored, std::string& out, int64_t* sum)
{
    // The stored text ends at its first zero byte; what follows is neither written nor summed.
    const qsizetype end = stored.indexOf('\0');
    const QByteArrayView text = end < 0 ? stored : stored.first(end);
    out.assign(text.data(), size_t(text.size()));
    bool ascii = true;
    int64_t total = 0;
    for (char& c : out) {
        if (uint8_t(c) < 0x20)
            c = ' ';
        ascii = ascii && uint8_t(c) < 0x80;
        // Summed after the replacement, so a tab counts as the 32 of a blank and not as 9. The sum
        // then matches the text that is written.
        total += uint8_t(c);
    }
    if (sum)
        *sum = total;
    return ascii;
}
}  // namespace

// Cleans as ConversionTextUtf8 does but leaves the bytes in the stored code page.
QByteArray ConversionText(QByteArrayView stored)
{
    std::string text;
    cleanText(stored, text, nullptr);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The view returned points into scratch and holds until scratch is next changed. ASCII text is
// already valid UTF-8 and skips the conversion. The sum stays that of the Windows-1252 bytes: a
// stored 0xE4 adds 228, although it is written as the two bytes 0xC3 0xA4.
std::string_view ConversionTextUtf8(QByteArrayView stored, std::string& scratch, int64_t* sum)
{
    if (!cleanText(stored, scratch, sum)) {
        const QByteArray utf8 = FromWin1252(QByteArrayView(scratch.data(), qsizetype(scratch.size()))).toUtf8();
        scratch.assign(utf8.constData(), size_t(utf8.size()));
    }
    return scratch;
}

namespace {
constexpr size_t kEventDigits = 4;

// A value's text, made on the stack: the export writes millions of them.
class TValue {
public:
    // The text is copied in, so a function can return a value made from its own locals. Anything
    // past 24 bytes is cut; a 64-bit number needs at most 20.
    TValue(std::string_view text) : m_size(std::min(text.size(), sizeof m_text))
    {
        std::memcpy(m_text, text.data(), m_size);
    }
    operator std::string_view() const { return {m_text, m_size}; }

private:
    char m_text[24];
    size_t m_size;
};

// At least `width` digits, zeros put before (a sign counts as one); never cut.
TValue padded(int64_t value, size_t width)
{
    const TDigits digits(value);
    const std::string_view text = digits;
    if (text.size() >= width)
        return text;
    // The buffer limits width to 8. With width 4, 7 gives "0007", -7 gives "00-7", and 12345 has
    // already gone back unchanged.
    char out[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    std::memcpy(out + width - text.size(), text.data(), text.size());
    return std::string_view(out, width);
}
}  // namespace

// Gives node type and subtype. The variant changes the result for 'A', 'H' and 'U' and has no
// effect on 'L' and '0'; an unknown letter gives the default value.
TConversionPanelType ConversionPanelType(char panelType, bool variant)
{
    switch (panelType) {
    case 'L': return {3, 0};
    case '0': return {1, 11};
    case 'A':
    case 'H': return {variant ? 8 : 1, 5};
    case 'U': return variant ? TConversionPanelType{8, 10} : TConversionPanelType{1, 12};
    default: return {};
    }
}

// A result of 0 means no loop protocol, which writePanel and writeLoops each write in their own
// way.
int ConversionProtocol(char panelType)
{
    switch (panelType) {
    case 'A': return 512;
    case 'H': return 256;
    case 'U': return 1024;
    default: return 0;
    }
}

// The order of the tests decides: the variant comes before the letter, and the letter 'L' before
// the virtual node. No result is 0, so Write() can use 0 in m_typeOfNode for a node number that no
// panel has.
int ConversionInterfaceType(char panelType, bool variant, bool virtualNode)
{
    if (variant)
        return 8;
    if (panelType == 'L')
        return 3;
    return virtualNode ? 9 : 1;
}

// code is the device template's code, not the device type. Zero and negative values pass
// unchanged, and the division drops the remainder: 55 gives 5 for code 136, and 250 gives 2 for
// code 131.
int ConversionSensitivity(int16_t stored, int code)
{
    if (stored <= 0)
        return stored;
    switch (code) {
    case 136: case 137: case 216: case 247: case 248: case 250:
        return stored / 10;
    case 131: case 133: case 134: case 141: case 142: case 149: case 152: case 153: case 157: case 171:
    case 179: case 196: case 197:
        return stored / 100;
    default:
        return stored;
    }
}

int64_t ConversionDelaySeconds(float minutes)
{
    // In long double, as the panel link computes it: 0.7 minutes, held in single precision just
    // below 0.7, gives 41 s. A damaged value that is no number gives no delay.
    const long double seconds = static_cast<long double>(minutes) * 60.0L;
    // Converting a value that is infinite, no number or too large for the integer type is
    // undefined in C++, so these leave before the cast.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15L)
        return 0;
    // Cut towards zero, not rounded. In single precision the product for 0.7 minutes would already
    // have been rounded up to 42.
    return static_cast<int64_t>(std::trunc(seconds));
}

// The same digits writeInterfaceItems gives an event: 12 becomes "0012", and 65535 keeps its five
// digits.
QString ConversionEventText(uint16_t value)
{
    return QString::fromLatin1(std::string_view(padded(value, kEventDigits)));
}

// Channel numbers in the order they are written, ended by a 0. There are 17 places for at most 16
// channels, so the closing 0 is there even for a full module.
std::array<int, 17> ConversionChannels(int moduleType)
{
    std::array<int, 17> channels{};
    int n = 0;
    const auto add = [&](int from, int to) {
        for (int c = from; c <= to; ++c)
            channels[size_t(n++)] = c;
    };
    // Type 3 has channels 1 to 8 and then 15 and 16, ten in all. Types 6, 16 and 32 have none, and
    // a type not listed gets all 16.
    switch (moduleType) {
    case 3: add(1, 8), add(15, 16); break;
    case 4:
    case 8: add(1, 8); break;
    case 6:
    case 16:
    case 32: break;
    default: add(1, 16); break;
    }
    return channels;
}

int ExportChannelCount(int moduleType)
{
    // The place of the first 0 is the count: 10 for type 3, 8 for type 4, 0 for type 6.
    const std::array<int, 17> channels = ConversionChannels(moduleType);
    return int(std::find(channels.begin(), channels.end(), 0) - channels.begin());
}

namespace {

// Sizes m_typeOfNode and bounds the interface items; a panel numbered outside 1 to 64 gets its
// node element but no interface item.
constexpr int kMaxNode = 64;
// User messages 10 to 19 of the project are written, under the ids 0 to 9.
constexpr int kUserMessageFirst = 10;
constexpr int kUserMessages = 10;

// Entries read one at a time through a scratch record: they are large.
template <typename Table, typename Visit>
void forEachLiveEntry(Table* table, Visit visit)
{
    // A table that is missing or closed counts as one without entries.
    if (!table || !table->IsOpen())
        return;
    // One record on the heap is filled again for each entry, so visit must not keep a reference to
    // it after it returns.
    auto entry = std::make_unique<typename std::remove_reference_t<decltype(table->FRecord)>>();
    for (int n = 0; n < table->RecordCount(); ++n)
        if (table->ReadRecord(n, *entry) && entry->Deleted == 0)
            visit(*entry);
}

// The panel table's variant test, on a record it leaves as it is (a stored 1.0 counts as 0.1).
bool variantPanel(const RNodeRec& r) { return r.VariantMarker == 0.1 || r.VariantMarker == 1.0; }

// Any stored value but 0 counts as true.
std::string_view flag(uint8_t stored) { return stored ? "true" : "false"; }
// The digits are copied into the TValue before the temporary TDigits goes away.
TValue num(int64_t value) { return TDigits(value).View(); }
// Whole-number fields other than zones are read as signed 16-bit numbers.
TValue sgn(uint16_t stored) { return num(int16_t(stored)); }
// Hour 7 and minute 5 give "07:05". Both are read as signed 16-bit numbers of at most six
// characters, so the two and the colon fit the buffer.
TValue hourMinute(uint16_t hour, uint16_t minute)
{
    char out[24];
    const TValue h = padded(int16_t(hour), 2), m = padded(int16_t(minute), 2);
    const std::string_view hv = h, mv = m;
    std::memcpy(out, hv.data(), hv.size());
    out[hv.size()] = ':';
    std::memcpy(out + hv.size() + 1, mv.data(), mv.size());
    return std::string_view(out, hv.size() + 1 + mv.size());
}

// A view of the record's own bytes, good for as long as the record is neither changed nor dropped.
template <int N>
QByteArrayView stored(const ShortString<N>& text)
{
    return QByteArrayView(text.Data, text.length());
}

// Meant for one Write() per object, since the totals are added up in members that start at 0. The
// write methods rely on what Write() has gathered and are not to be called before it.
class TConversionWriter {
public:
    TConversionWriter(TNetwork& network, QIODevice& out) : m_network(network), m_view(ProjectViewOf(network)), m_x(out)
    {
    }

    bool Write();

private:
    // Lines and the line forms.
    void indent(int n) { m_x.Markup(std::string_view(kBlanks, size_t(n))); }
    // Line ends are CR LF whatever the platform.
    void endLine() { m_x.Markup("\r\n"); }
    void open(int n, std::string_view tag)
    {
        indent(n);
        m_x.writeStartElement(tag);
        endLine();
    }
    void openNumbered(int n, std::string_view tag, std::string_view attribute, int64_t number)
    {
        indent(n);
        m_x.writeStartElement(tag);
        m_x.writeAttribute(attribute, TDigits(number));
        endLine();
    }
    // n sets only the blanks; the element closed is whichever was opened last. Each open() or
    // openNumbered() therefore needs its close() in the right order.
    void close(int n)
    {
        indent(n);
        m_x.writeEndElement();
        endLine();
    }
    void empty(int n, std::string_view tag)
    {
        indent(n);
        m_x.writeEmptyElement(tag);
        endLine();
    }
    // A value of ASCII digits, signs and letters.
    void value(int n, std::string_view tag, std::string_view text)
    {
        // The value 12 gets the checksum 49 + 50 = 99. The text goes out unescaped, so it must
        // hold no character that XML reserves.
        int64_t sum = 0;
        for (const char c : text)
            sum += uint8_t(c);
        valueWithSum(n, tag, text, sum, true);
    }
    // A value kept as stored text.
    void storedValue(int n, std::string_view tag, QByteArrayView stored)
    {
        // The sum is taken from the stored bytes, before conversion and escaping. The text lies in
        // m_scratch and has to be written before another text is converted.
        int64_t sum = 0;
        const std::string_view text = ConversionTextUtf8(stored, m_scratch, &sum);
        valueWithSum(n, tag, text, sum, false);
    }
    // The element whole on its line, its closing tag written even when the value is empty.
    void valueWithSum(int n, std::string_view tag, std::string_view text, int64_t sum, bool plain)
    {
        indent(n);
        m_x.Markup("<");
        m_x.Markup(tag);
        m_x.Markup(" cs=\"");
        m_x.Markup(TDigits(sum));
        m_x.Markup("\">");
        // Only text that came from stored bytes needs the escaping of writeCharacters.
        if (plain)
            m_x.Markup(text);
        else
            m_x.writeCharacters(text);
        m_x.Markup("</");
        m_x.Markup(tag);
        m_x.Markup(">\r\n");
    }
    // The text stands on its own line between the opening and the closing tag. The sum covers the
    // text alone, not the blanks and line ends around it.
    void text(int n, std::string_view tag, QByteArrayView stored)
    {
        int64_t sum = 0;
        const std::string_view text = ConversionTextUtf8(stored, m_scratch, &sum);
        indent(n);
        m_x.writeStartElement(tag);
        m_x.writeAttribute("cs", TDigits(sum));
        endLine();
        indent(n + 2);
        m_x.writeCDATA(text);
        endLine();
        close(n);
    }

    void writePanel(int panelRecNo);
    void writeDayNightTimes(const RNodeRec& p);
    void writeInterfaceItems(const RNodeRec& p);
    void writeLocalIO(int panelRecNo);
    void writeModules(int panelRecNo);
    void writeChannel(const RIOChannelRec& c);
    void writeLoops(int panelRecNo, int protocol);
    void writeDevice(int deviceRecNo);
    void writeSubDevice(const RSubDeviceRec& s, int code);
    void writeEntries();
    template <typename Rec>
    void writeEntry(const Rec& r, int type);
    template <typename List>
    void writeItems(const List& list, const TMemberListInfo& info, std::string_view tag, int entryType);
    void writeMessages();

    // indent() takes its blanks from here without a check, so there must be as many as the deepest
    // indent. That is 20: a sub-device's locationtext is opened at 18 and its text stands two
    // further in.
    static constexpr const char kBlanks[] = "                    ";
    TNetwork& m_network;
    TProjectView m_view;
    TXmlBytes m_x;
    // Reused by each converted text, which saves an allocation per text.
    std::string m_scratch;
    // Interface type by node number; 0 marks a number that no live panel has, and place 0 is not
    // used.
    std::array<int, kMaxNode + 1> m_typeOfNode{};
    int m_masterNode = 0;
    // The three totals cover the whole network and appear with the same numbers in each panel.
    int64_t m_ceIndexes = 0;
    int64_t m_ceCauses = 0;
    int64_t m_ceEffects = 0;
};

bool TConversionWriter::Write()
{
    // Done for all panels before the first is written, because each panel lists the interface
    // types of the whole network. If two panels share a number, the later one in LivePanels sets
    // the type.
    for (const int n : m_view.LivePanels) {
        RNodeRec& p = m_view.Panels[size_t(n)];
        if (p.NodeNumber >= 1 && p.NodeNumber <= kMaxNode)
            m_typeOfNode[p.NodeNumber] =
                ConversionInterfaceType(p.Protocol, variantPanel(p), p.VirtualNode() != 0);
    }
    // The first live panel is the master; without panels the number is 0.
    m_masterNode = m_view.LivePanels.empty() ? 0 : m_view.Panels[size_t(m_view.LivePanels.front())].NodeNumber;
    // The cast on the first count makes the whole addition 64-bit.
    m_ceIndexes = int64_t(m_network.ActionCount()) + m_network.DisablementCount() + m_network.TestCount()
                  + m_network.AreaCount() + m_network.ModeCount();
    const auto countSides = [this](const auto& r) {
        m_ceCauses += r.InputCount;
        m_ceEffects += r.OutputCount;
    };
    forEachLiveEntry(m_network.FActions.get(), countSides);
    forEachLiveEntry(m_network.FDisablements.get(), countSides);
    forEachLiveEntry(m_network.FTests.get(), countSides);
    forEachLiveEntry(m_network.FGroups.get(), countSides);
    forEachLiveEntry(m_network.FAreas.get(), countSides);

    m_x.writeProcessingInstruction(u"xml", u"version= \"1.0\" encoding=\"utf-8\"");
    endLine();
    m_x.writeDTD(u"<!DOCTYPE Interface SYSTEM \"network.dtd\">");
    endLine();
    open(0, "network");
    value(2, "configfileversion", "1.0");
    value(2, "numberofnodes", num(int64_t(m_view.LivePanels.size())));
    value(2, "master_clock_node", num(m_masterNode));
    open(2, "nodes");
    for (const int n : m_view.LivePanels)
        writePanel(n);
    close(2);
    // The nodes element is closed by now, so entries and messages are children of network itself,
    // although they are indented by 4.
    writeEntries();
    writeMessages();
    for (const char* tag : {"zones", "groups", "timers", "gui"})
        empty(4, tag);
    close(0);
    return m_x.Finish();
}

void TConversionWriter::writePanel(int panelRecNo)
{
    // writeInterfaceItems and the other parts that take the record get it from here; those given
    // panelRecNo look up their own lists in the view.
    RNodeRec& p = m_view.Panels[size_t(panelRecNo)];
    const bool variant = variantPanel(p);
    const int protocol = ConversionProtocol(p.Protocol);
    const TConversionPanelType type = ConversionPanelType(p.Protocol, variant);
    const std::vector<int>& localIO = m_view.LocalIOOfPanel[size_t(panelRecNo)];
    // The two zone LED values are panel-wide in the document but stored with the local points, so
    // they are taken from the panel's first one. A panel without local points writes 0 for both.
    const RLocalIORec* firstIO = localIO.empty() ? nullptr : &m_view.LocalIO[size_t(localIO.front())];

    openNumbered(4, "node", "id", p.NodeNumber);
    value(6, "node_type", num(type.NodeType));
    value(6, "node_subtype", num(type.NodeSubtype));
    text(6, "node_name", stored(p.Name));
    text(6, "node_text", stored(p.PanelText));
    value(6, "calibration_time", hourMinute(p.CalibrationHour, p.CalibrationMinute));
    value(6, "default_ring_mode", sgn(p.DefaultRingMode));
    value(6, "intrinsically_save_device", flag(p.IntrinsicallySafe));
    value(6, "master_node", flag(p.NodeNumber == m_masterNode));
    // A panel without a loop protocol writes three zeros, not a single 0.
    value(6, "protocol", protocol ? num(protocol) : TValue("000"));
    value(6, "number_loops", sgn(p.LoopCount));
    value(6, "number_iomodules", sgn(p.IOModuleCount));
    value(6, "number_subdevices", num(p.PointCount));
    value(6, "number_ce_indexes", num(m_ceIndexes));
    value(6, "number_ce_causes", num(m_ceCauses));
    value(6, "number_ce_effects", num(m_ceEffects));
    value(6, "modem_attached", flag(p.ModemAttached));
    value(6, "graphics_support", flag(p.GraphicsSystem));
    value(6, "continuous_mode", flag(p.BypassDelays()));
    value(6, "resoundfire_otherzone", flag(p.ResoundOtherZone()));
    value(6, "resoundfire_samezone", flag(p.ResoundSameZone()));
    value(6, "delays_active", flag(p.DelaysActiveOnInit()));
    // The importer takes the hide flag under this name.
    value(6, "show_disablements", flag(p.HideDisablementForDelays()));
    // Marine mode, like display inversion below, is read only for a variant panel; others write
    // false.
    value(6, "marine_mode", flag(variant ? p.MarineMode() : 0));
    value(6, "loop_offset", sgn(p.LoopOffset));
    value(6, "display_invert", flag(variant ? p.DisplayInvert() : 0));
    value(6, "ignore_global_CE", flag(p.IgnoreGlobalCE()));
    value(6, "maxzoneleds", firstIO ? sgn(firstIO->MaxZoneLeds) : num(0));
    value(6, "zoneledoffset", firstIO ? sgn(firstIO->ZoneLedOffset) : num(0));
    value(6, "pattern", sgn(p.Pattern));
    storedValue(6, "access_level_2", stored(p.AccessCode2));
    storedValue(6, "access_level_3", stored(p.AccessCode3));
    value(6, "network_start_node", num(p.NetworkStartNode));
    value(6, "network_end_node", num(p.NetworkEndNode));
    writeDayNightTimes(p);
    writeInterfaceItems(p);
    writeLocalIO(panelRecNo);
    writeModules(panelRecNo);
    writeLoops(panelRecNo, protocol);
    close(4);
}

void TConversionWriter::writeDayNightTimes(const RNodeRec& p)
{
    open(6, "day_night_times");
    for (int day = 0; day < 7; ++day) {
        // The four numbers of a day are start hour, start minute, end hour and end minute.
        const auto& t = p.DayNightTimes[day];
        openNumbered(8, "day_night_time", "day", day);
        value(10, "day_night_start", hourMinute(t[0], t[1]));
        value(10, "day_night_end", hourMinute(t[2], t[3]));
        close(8);
    }
    close(6);
}

void TConversionWriter::writeInterfaceItems(const RNodeRec& p)
{
    // The place in this list is the table number given to NetworkEvent(), so the order must stay
    // in step with the record's tables.
    static const std::array<std::string_view, 5> events = {"event_process", "event_display",
                                                  "event_log", "event_print",
                                                  "event_buzz"};
    open(6, "net_interface_items");
    // Goes by node number, not panel order, and includes the panel's own number.
    for (int node = 1; node <= kMaxNode; ++node) {
        if (m_typeOfNode[size_t(node)] == 0)
            continue;
        openNumbered(8, "net_interface_item", "node", node);
        value(10, "node_type", num(m_typeOfNode[size_t(node)]));
        for (int table = 0; table < int(events.size()); ++table)
            value(10, events[size_t(table)], padded(p.NetworkEvent(table, node), kEventDigits));
        close(8);
    }
    close(6);
}

void TConversionWriter::writeLocalIO(int panelRecNo)
{
    // The list mixes inputs and outputs, which the document keeps in two elements, so it is gone
    // through twice.
    const std::vector<int>& points = m_view.LocalIOOfPanel[size_t(panelRecNo)];
    open(6, "node_inputs");
    for (const int n : points) {
        const RLocalIORec& r = m_view.LocalIO[size_t(n)];
        if (r.IsOutput)
            continue;
        openNumbered(8, "node_input", "pio_index", int16_t(r.LIOType));
        value(10, "zone", num(r.Zone));
        indent(10);
        // An empty text has the checksum 0, written here as an attribute of the empty element. The
        // attribute must come before endLine(), while the element can still take one.
        m_x.writeEmptyElement("text_msg");
        m_x.writeAttribute("cs", "0");
        endLine();
        value(10, "input_action", sgn(r.InputAction));
        value(10, "input_action_msg", sgn(r.InputActionMsg));
        value(10, "latching", flag(r.Latching));
        value(10, "output_delay_bypass", flag(r.OutputDelayBypass));
        close(8);
    }
    close(6);
    open(6, "node_outputs");
    for (const int n : points) {
        const RLocalIORec& r = m_view.LocalIO[size_t(n)];
        if (!r.IsOutput)
            continue;
        // Output types start at 10 while the document counts outputs from 0, so type 12 becomes
        // index 2. writeItems does the same for effects, and the two must agree.
        openNumbered(8, "node_output", "pio_index", int16_t(r.LIOType) - 10);
        value(10, "zone", num(r.Zone));
        // Both stages are stored in minutes and written in whole seconds.
        value(10, "delaystage1", num(ConversionDelaySeconds(r.DelayStage1)));
        value(10, "delaystage2", num(ConversionDelaySeconds(r.DelayStage2)));
        value(10, "pulsetime", sgn(r.PulseTime));
        value(10, "silencable", flag(r.Silenceable));
        value(10, "defringmode", flag(r.DefRingMode));
        value(10, "beamreset", flag(r.BeamReset));
        value(10, "evacuatable", flag(r.Evacuatable));
        value(10, "faultoutput", flag(r.FaultOutput));
        value(10, "prealarmoutput", flag(r.PreAlarmOutput));
        value(10, "led_color", sgn(r.LedColour));
        value(10, "alertalarmoutput", flag(r.AlertAlarmOutput));
        value(10, "techalarmoutput", flag(r.TechAlarmOutput));
        value(10, "securityalarmoutput", flag(r.SecurityAlarmOutput));
        close(8);
    }
    close(6);
}

void TConversionWriter::writeModules(int panelRecNo)
{
    const std::vector<int>& modules = m_view.ModulesOfPanel[size_t(panelRecNo)];
    if (modules.empty()) {
        empty(6, "iomodules");
        return;
    }
    open(6, "iomodules");
    for (const int n : modules) {
        const RIOModuleRec& m = m_view.Modules[size_t(n)];
        openNumbered(8, "iomodule", "id", int16_t(m.Address));
        value(10, "type", sgn(m.ModuleType));
        text(10, "name", stored(m.Name));
        open(10, "iochannels");
        // The module type, not the stored records, decides which channels may appear and in what
        // order; the first 0 ends the list.
        for (const int number : ConversionChannels(int16_t(m.ModuleType))) {
            if (number == 0)
                break;
            // Looked up by channel number; a negative result means there is no record, and the
            // channel is left out without a placeholder.
            const int channel = m_view.ChannelOfModule[size_t(n)][size_t(number)];
            if (channel >= 0)
                writeChannel(m_view.Channels[size_t(channel)]);
        }
        close(10);
        // The importer reads the module's closing line two blanks left of its opening.
        close(6);
    }
    close(6);
}

void TConversionWriter::writeChannel(const RIOChannelRec& c)
{
    // The id counts from 0, so channel 1 is written as 0. The entries' io_channel_number in
    // writeItems gives the stored number instead.
    openNumbered(12, "iochannel", "id", int(c.Number) - 1);
    text(14, "locationtext", stored(c.Location));
    value(14, "zone", num(c.Zone));
    value(14, "isoutput", flag(c.IsOutput));
    value(14, "iotype", num(0));
    value(14, "input_action", sgn(c.InputAction));
    value(14, "input_action_msg", sgn(c.InputActionMsg));
    value(14, "delaystage1", num(ConversionDelaySeconds(c.DelayStage1)));
    value(14, "delaystage2", num(ConversionDelaySeconds(c.DelayStage2)));
    value(14, "latching", flag(c.Latching));
    value(14, "output_delay_bypass", flag(c.OutputDelayBypass));
    value(14, "pulsetime", sgn(c.PulseTime));
    value(14, "silencable", flag(c.Silenceable));
    value(14, "defringmode", flag(c.DefRingMode));
    value(14, "evacuatable", flag(c.Evacuatable));
    value(14, "faultoutput", flag(c.FaultOutput));
    value(14, "prealarmoutput", flag(c.PreAlarmOutput));
    value(14, "alertalarmoutput", flag(c.AlertAlarmOutput));
    value(14, "techalarmoutput", flag(c.TechAlarmOutput));
    value(14, "securityalarmoutput", flag(c.SecurityAlarmOutput));
    close(12);
}

void TConversionWriter::writeLoops(int panelRecNo, int protocol)
{
    const std::vector<int>& loops = m_view.LoopsOfPanel[size_t(panelRecNo)];
    if (loops.empty()) {
        empty(6, "loops");
        return;
    }
    // Volume and tones belong to the panel, so each of its loops repeats the same values.
    const RNodeRec& p = m_view.Panels[size_t(panelRecNo)];
    open(6, "loops");
    for (const int n : loops) {
        const RLoopRec& l = m_view.Loops[size_t(n)];
        // The loop number goes out as stored here, whereas writeItems adds 1 to it.
        openNumbered(8, "loop", "number", int16_t(l.LoopNumber));
        // Unlike the panel's own protocol element, a loop without a protocol writes a plain 0.
        value(10, "protocol", num(protocol));
        value(10, "defvolume", sgn(p.DefaultVolume));
        value(10, "deftone", sgn(p.DefaultTone));
        value(10, "tonefire", sgn(p.ToneFire));
        value(10, "toneevac", sgn(p.ToneEvacuate));
        value(10, "tonealert", sgn(p.ToneAlert));
        value(10, "toneprealarm", sgn(p.TonePreAlarm));
        value(10, "tonetechalarm", sgn(p.ToneTechAlarm));
        value(10, "tonefault", sgn(p.ToneFault));
        value(10, "tonesecurity", sgn(p.ToneSecurity));
        value(10, "numberofdevices", num(l.DeviceCount));
        open(10, "loopdevices");
        for (const int d : m_view.DevicesOfLoop[size_t(n)])
            writeDevice(d);
        close(10);
        close(8);
    }
    close(6);
}

void TConversionWriter::writeDevice(int deviceRecNo)
{
    const RDeviceRec& d = m_view.Devices->At(deviceRecNo);
    RDeviceTemplateV2 t;
    // The code and the number of sub-addresses come from the template of the device type, not from
    // the device record.
    GetDeviceTemplate(d.DeviceType, t);
    openNumbered(12, "loopdevice", "address", int16_t(d.Address));
    value(14, "devicetype", num(t.Code));
    value(14, "device_unique_id", num(d.DeviceType));
    value(14, "fitted", "true");
    value(14, "numberofsubdevices", num(t.SubAddressCount));
    open(14, "loopsubdevices");
    // Sub-addresses are tried in order from 0, and one without a record is passed over. The
    // numberofsubdevices value above remains the template's count.
    for (int s = 0; s < t.SubAddressCount; ++s)
        if (const int n = m_view.SubAt(deviceRecNo, s); n >= 0)
            writeSubDevice(m_view.Subs->At(n), t.Code);
    close(14);
    close(12);
}

// code is the template's code and serves only to scale the two sensitivities.
void TConversionWriter::writeSubDevice(const RSubDeviceRec& s, int code)
{
    openNumbered(16, "loopsubdevice", "subaddress", s.SubAddress);
    value(18, "xpflag", "false");
    value(18, "zone", num(s.Zone));
    value(18, "subtype", sgn(s.Kind));
    value(18, "input_action", sgn(s.InputAction));
    value(18, "input_action_msg", sgn(s.InputActionMsg));
    value(18, "input_delay", sgn(s.InputDelay));
    value(18, "delaystage1", num(ConversionDelaySeconds(s.DelayStage1)));
    value(18, "delaystage2", num(ConversionDelaySeconds(s.DelayStage2)));
    value(18, "daysensitivity", num(ConversionSensitivity(int16_t(s.DaySensitivity), code)));
    value(18, "nightsensitivity", num(ConversionSensitivity(int16_t(s.NightSensitivity), code)));
    value(18, "data1", sgn(s.Data1));
    value(18, "data2", sgn(s.Data2));
    value(18, "data3", sgn(s.Data3));
    value(18, "latching", flag(s.Latching));
    value(18, "output_delay_bypass", flag(s.OutputDelayBypass));
    value(18, "prealarm", flag(s.PreAlarm));
    value(18, "evacuatable", flag(s.Evacuatable));
    value(18, "defringmode", flag(s.DefRingMode));
    value(18, "silencable", flag(s.Silenceable));
    value(18, "prealarmoutput", flag(s.PreAlarmOutput));
    value(18, "faultoutput", flag(s.FaultOutput));
    value(18, "pulsedoutput", flag(s.PulsedOutput));
    value(18, "alertalarmoutput", flag(s.AlertAlarmOutput));
    value(18, "techalarmoutput", flag(s.TechAlarmOutput));
    // The importer's spelling.
    value(18, "secrityalarmoutput", flag(s.SecurityAlarmOutput));
    text(18, "locationtext", stored(s.Location));
    close(16);
}

void TConversionWriter::writeEntries()
{
    // m_ceIndexes was added up in Write(); with no live panel or a total of 0, a single empty
    // element stands for the section.
    if (m_view.LivePanels.empty() || m_ceIndexes == 0) {
        empty(4, "cause_effects");
        return;
    }
    open(4, "cause_effects");
    // The second argument is the type written for the entry: 1 action, 2 disablement, 3 test.
    // writeItems also uses it to tell a local input from an output.
    forEachLiveEntry(m_network.FActions.get(), [this](const RActionRec& r) { writeEntry(r, 1); });
    forEachLiveEntry(m_network.FDisablements.get(), [this](const RDisableRec& r) { writeEntry(r, 2); });
    forEachLiveEntry(m_network.FTests.get(), [this](const RTestRec& r) { writeEntry(r, 3); });
    close(4);
}

template <typename Rec>
void TConversionWriter::writeEntry(const Rec& r, int type)
{
    openNumbered(6, "cause_effect", "id", r.RecNo);
    value(8, "config_id", num(r.RecNo));
    value(8, "type", num(type));
    value(8, "operator", num(r.Operator));
    value(8, "output_type", num(r.OutputType));
    text(8, "name", stored(r.Name));
    value(8, "flags", num(r.Flags));
    // Hours and minutes are joined into minutes: 2 hours 5 minutes give 125. The duration below
    // works the same way.
    value(8, "delay", num(int64_t(r.DelayHours) * 60 + r.DelayMinutes));
    value(8, "duration", num(int64_t(r.DurationHours) * 60 + r.DurationMinutes));
    // MemberLists hands over the lists of both sides, so it runs once per side and passes over
    // those of the other. This puts all causes ahead of the effects.
    for (const TMemberSide side : {TMemberSide::Cause, TMemberSide::Effect}) {
        const bool cause = side == TMemberSide::Cause;
        open(8, cause ? "cause_items" : "effect_items");
        MemberLists(r, [&](const auto& list, const TMemberListInfo& info) {
            if (info.Side == side)
                writeItems(list, info, cause ? "cause_item" : "effect_item", type);
        });
        close(8);
    }
    close(6);
}

template <typename List>
void TConversionWriter::writeItems(const List& list, const TMemberListInfo& info, std::string_view tag, int entryType)
{
    // The id is the slot's place in its list, so empty slots leave gaps, and two lists of one side
    // can use the same id.
    const auto item = [&](int slot, auto body) {
        openNumbered(10, tag, "id", slot);
        body();
        close(10);
    };
    // The numbers used below are 0 for a sub-device, 4 for a zone, 5 for a loop, 6 for a local
    // input, 7 for a local output and 8 for a module channel.
    const auto address = [&](int type) { value(12, "address_type", num(type)); };
    const auto node = [&](int panelRecNo) {
        value(12, "node_address", num(m_view.Panels[size_t(panelRecNo)].NodeNumber));
    };
    for (int slot = 0; slot < List::SlotCount; ++slot) {
        // Decided at compile time, because the kinds of list differ in the type and the calls that
        // read a slot.
        if constexpr (IsZoneWordList<List>) {
            // Read unsigned, so that zones of panel 64 are written.
            const int32_t zone = list.GetZone(slot);
            if (zone <= 0)
                continue;
            item(slot, [&] {
                address(4);
                // A zone word without a node part names no panel, so the node address is left out.
                if (ZoneWordNode(zone) != 0)
                    value(12, "node_address", num(ZoneWordNode(zone)));
                value(12, "zone_number", num(ZoneWordZone(zone)));
            });
        } else if constexpr (std::is_floating_point_v<decltype(list.Get(0))>) {
            const double zone = list.Get(slot);
            // Written as a negated comparison so that a value that is no number is dropped too.
            // The upper bound is 2 to the power 31. Zone 0 passes, and 3.7 is written as 3.
            if (!(zone > -1.0) || !std::isfinite(zone) || zone >= 2147483648.0)
                continue;
            item(slot, [&] {
                address(4);
                value(12, "zone_number", num(int64_t(std::trunc(zone))));
            });
        } else {
            const int64_t stored = list.Get(slot);
            // A negative number marks an empty slot.
            if (stored < 0)
                continue;
            // Wide slots carry the record number in their low 32 bits.
            const int64_t n = int32_t(stored);
            switch (info.Kind) {
            case TMemberKind::Point: {
                // A member whose record is no longer live is left out. The test must come first,
                // since the lookups after it use the number as an index.
                if (!m_view.SubLive(n))
                    continue;
                const RSubDeviceRec& s = m_view.Subs->At(int(n));
                // The panel is found by climbing from sub-device to device to loop, and the loop's
                // NodeKey then leads to the panel's record.
                const RDeviceRec& d = m_view.Devices->At(s.DeviceKey);
                const RLoopRec& l = m_view.Loops[d.LoopKey];
                item(slot, [&] {
                    address(0);
                    node(l.NodeKey);
                    // Loops are stored from 0 and named from 1 in entries, so stored loop 0 is
                    // written as 1.
                    value(12, "loop_number", num(int(l.LoopNumber) + 1));
                    value(12, "device_address", num(d.Address));
                    value(12, "subdevice_address", num(s.SubAddress));
                });
                break;
            }
            case TMemberKind::Channel: {
                if (!m_view.ChannelLive(n))
                    continue;
                const RIOChannelRec& c = m_view.Channels[size_t(n)];
                // A channel reaches its panel through its module.
                const RIOModuleRec& m = m_view.Modules[c.ModuleKey];
                item(slot, [&] {
                    address(8);
                    node(m.NodeKey);
                    value(12, "io_module_number", num(m.Address));
                    value(12, "io_channel_number", num(c.Number));
                });
                break;
            }
            case TMemberKind::Loop: {
                if (!m_view.LoopLive(int(n)))
                    continue;
                const RLoopRec& l = m_view.Loops[size_t(n)];
                item(slot, [&] {
                    address(5);
                    node(l.NodeKey);
                    value(12, "loop_number", num(int(l.LoopNumber) + 1));
                });
                break;
            }
            case TMemberKind::LocalIO: {
                if (!m_view.LocalIOLive(n))
                    continue;
                const RLocalIORec& p = m_view.LocalIO[size_t(n)];
                const int lioType = int16_t(p.LIOType);
                // Causes are inputs; an action's effects outputs; a disablement's either, by type.
                const bool output = info.Side == TMemberSide::Effect && (entryType == 1 || lioType > 9);
                item(slot, [&] {
                    address(output ? 7 : 6);
                    node(p.NodeKey);
                    // An output's type is brought down by 10 to match the pio_index in
                    // writeLocalIO; an input's type is its index already.
                    value(12, "pio_index", num(output ? lioType - 10 : lioType));
                });
                break;
            }
            default: break;
            }
        }
    }
}

void TConversionWriter::writeMessages()
{
    open(4, "action_messages");
    for (int i = 0; i < kUserMessages; ++i) {
        const int at = kUserMessageFirst + i;
        // A project with a shorter message list still yields all ten elements, with empty text for
        // those it lacks.
        const QString message = at < m_network.FUserMessages.size() ? m_network.FUserMessages.at(at) : QString();
        openNumbered(6, "action_message", "id", i);
        // text() expects stored bytes, so the message is first put into Windows-1252; its checksum
        // is then counted like that of the other texts.
        text(8, "message", ToWin1252(message));
        close(6);
    }
    close(4);
}

}  // namespace

bool WriteConversionXML(TNetwork& network, QIODevice& out)
{
    // A new writer for each export starts the totals at 0.
    TConversionWriter writer(network, out);
    return writer.Write();
}
