/*
 * Writes one panel's loops as sectioned text for a loop emulator or calculator.
 * WriteLoopEmulatorFile takes a view of the project, picks the format from the panel's protocol
 * and point count, and has the header and loop writers collect lines in a TLines buffer. The
 * buffer goes to the device in one write at the end, so a panel that gets no file leaves the
 * device untouched. Device types become codes through two fixed tables.
 */
#include "reports/ZpLoopEmulatorFile.h"

#include <utility>

#include <QIODevice>

#include "model/TextCodec.h"
#include "model/TimeStamp.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "reports/ZpProjectView.h"

namespace {

// One table row. The tables are searched from the top, so their order matters only if a type were
// listed twice: the first row would win.
struct TCode {
    int Type;
    int Code;
};

// Device type to emulator code, "A" loops. Types 74 and 78 are counted instead, type 61 has none.
constexpr TCode kCodesA[] = {
    {27, 37},  {28, 1},   {29, 2},   {30, 3},   {31, 4},   {33, 33},  {34, 19},  {35, 27},  {36, 29},
    {37, 30},  {38, 57},  {39, 58},  {40, 18},  {41, 26},  {42, 28},  {43, 23},  {44, 33},  {45, 24},
    {46, 25},  {47, 22},  {48, 20},  {49, 7},   {50, 14},  {51, 13},  {52, 83},  {53, 31},  {54, 32},
    {55, 21},  {56, 5},   {57, 10},  {58, 9},   {59, 12},  {60, 50},  {61, 0},   {62, 48},  {63, 66},
    {64, 80},  {65, 67},  {66, 68},  {67, 69},  {68, 70},  {69, 71},  {70, 72},  {73, 82},  {75, 49},
    {77, 6},   {127, 7},  {137, 137}, {161, 24}, {162, 13}, {163, 7},  {164, 66},
};

// Device type to emulator code, "H" loops.
constexpr TCode kCodesH[] = {
    {0, 5},    {1, 12},   {2, 13},   {3, 10},   {4, 9},    {5, 7},    {6, 11},   {7, 22},
    {8, 8},    {9, 20},   {10, 6},   {11, 1},   {12, 2},   {13, 4},   {14, 3},   {15, 15},
    {16, 47},  {76, 36},  {80, 45},  {81, 43},  {112, 58}, {113, 61}, {114, 55}, {115, 62},
    {125, 1},  {126, 20}, {129, 56}, {130, 59}, {132, 5},  {133, 5},  {134, 5},  {135, 1},
};

template <size_t N>
int codeOf(const TCode (&table)[N], int deviceType)
{
    for (const TCode& c : table)
        if (c.Type == deviceType)
            return c.Code;
    // In the "A" table 0 has two sources, a type that is not listed and type 61, which is listed
    // with 0; writeLoopsA skips both alike.
    return 0;
}

constexpr int kVErivivFamily = 4;
// Addresses from here on belong to base sounders: their devices always take the sounder suffix.
constexpr int kFirstBaseSounderAddress = 127;

// The file's lines, each ended with CR LF.
class TLines {
public:
    // Text is converted as it is appended, so the buffer holds the file's final bytes at all
    // times.
    TLines& operator<<(const QString& text)
    {
        m_bytes += ToWin1252(text);
        return *this;
    }
    // Literals go in byte for byte without conversion, so keep them plain ASCII.
    TLines& operator<<(const char* text)
    {
        m_bytes += text;
        return *this;
    }
    TLines& operator<<(int number)
    {
        m_bytes += QByteArray::number(number);
        return *this;
    }
    void end() { m_bytes += "\r\n"; }
    // A short write and the -1 of a failed one both differ from the size, so either gives false.
    bool writeTo(QIODevice& out) const { return out.write(m_bytes) == m_bytes.size(); }

private:
    QByteArray m_bytes;
};

// A value in double quotes, a quote inside it doubled so that the field ends where it should.
QString quoted(QString text)
{
    // For example, Block "A" becomes "Block ""A""".
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Both date lines get the same value, as the file is made afresh on each export.
void writeHeader(TLines& f, const char* title, const char* section, const QString& date)
{
    f << title, f.end();
    f.end();
    f << section, f.end();
    f << "DataFormat=1", f.end();
    f << "CreatedDate=" << date, f.end();
    f << "ModifiedDate=" << date, f.end();
}

void writeLoopsA(TLines& f, const TProjectView& v, int panelRecNo)
{
    for (const int loop : v.LoopsOfPanel[size_t(panelRecNo)]) {
        f.end();
        // Loop numbers are stored from 0 and written from 1, so stored loop 0 is headed [Loop1].
        f << "[Loop" << v.Loops[size_t(loop)].LoopNumber + 1 << "]", f.end();
        int ancillary = 0;
        int verivivs = 0;
        for (const int n : v.DevicesOfLoop[size_t(loop)]) {
            const RDeviceRec& d = v.Devices->At(n);
            // Counting comes before the code check: the two counted types have no code, so the
            // continue below would skip them.
            ancillary += d.DeviceType == kAncillarySounderType;
            verivivs += d.DeviceType == kVErivivSounderType;
            const int code = LoopEmulatorCodeA(d.DeviceType);
            if (code <= 0)
                continue;
            f << "Device" << int(d.Address) << "=" << code;
            // The short form needs both no base sounder and an address below 127. Type 28 at
            // address 5 without one gives "Device5=1,0"; at address 130 it gives
            // "Device130=1,0,0+12,11,11,0", or the other suffix if its template is of family 4.
            if (d.HasBaseSounder == 0 && d.Address < kFirstBaseSounderAddress) {
                f << ",0";
            } else {
                RDeviceTemplateV2 t;
                GetDeviceTemplate(d.DeviceType, t);
                f << (t.Family == kVErivivFamily ? ",0,0+5,12,12,0" : ",0,0+12,11,11,0");
            }
            f.end();
        }
        if (ancillary > 0)
            f << "AncillarySounders=" << ancillary, f.end();
        if (verivivs > 0)
            f << "VErivivSounders=" << verivivs, f.end();
    }
}

// Unlike the "A" form, every device gets a line here, an unlisted type with code 0, and there is
// no suffix or count. Type 11 at address 3 gives "Address3=1".
void writeLoopsH(TLines& f, const TProjectView& v, int panelRecNo)
{
    for (const int loop : v.LoopsOfPanel[size_t(panelRecNo)]) {
        f.end();
        f << "[Loop" << v.Loops[size_t(loop)].LoopNumber + 1 << "]", f.end();
        for (const int n : v.DevicesOfLoop[size_t(loop)]) {
            const RDeviceRec& d = v.Devices->At(n);
            f << "Address" << int(d.Address) << "=" << LoopEmulatorCodeH(d.DeviceType), f.end();
        }
    }
}

}  // namespace

int LoopEmulatorCodeA(int deviceType) { return codeOf(kCodesA, deviceType); }
int LoopEmulatorCodeH(int deviceType) { return codeOf(kCodesH, deviceType); }

QString LoopFileDate(const QDateTime& at)
{
    // A fixed form: the system's own time format may carry a zone name or a 12-hour clock.
    return at.toString(QStringLiteral("yyyy-M-d")) + u' ' + at.toString(QStringLiteral("HH:mm:ss"));
}

TLoopFileKind LoopFileKindOf(char panelType, int pointCount)
{
    // Tested before the protocol, so an "A" or "H" panel without points gets no file either.
    if (pointCount < 1)
        return TLoopFileKind::None;
    switch (panelType) {
    case 'A': return TLoopFileKind::A;
    case 'H': return TLoopFileKind::H;
    default: return TLoopFileKind::None;
    }
}

bool WriteLoopEmulatorFile(TNetwork& network, int panelRecNo, bool calculator, QIODevice& out)
{
    const TProjectView v = ProjectViewOf(network, panelRecNo);
    // The panel's record is read only after this test has passed.
    if (!v.PanelLive(panelRecNo))
        return false;
    const RNodeRec& p = v.Panels[size_t(panelRecNo)];
    const TLoopFileKind kind = LoopFileKindOf(p.Protocol, p.PointCount);
    // Taken once, so that the created and modified dates cannot differ by a second.
    const QString date = LoopFileDate(CurrentDateTime());
    TLines f;
    switch (kind) {
    case TLoopFileKind::None: return false;
    case TLoopFileKind::A:
        writeHeader(f, ";Configuration data for Rurevu Dodedaziv SimSystem", "[SimSys]", date);
        // Only this case looks at the calculator flag; an "H" panel gets the same content from
        // either command.
        if (calculator) {
            f << "PanelType=\"" << (GetProductMode() == 1 ? "Yorv" : "Arvel") << "\"", f.end();
            f << "SiteName=" << quoted(StorableText(network.FSiteName)), f.end();
        }
        writeLoopsA(f, v, panelRecNo);
        break;
    case TLoopFileKind::H:
        writeHeader(f, ";Configuration data for Maviro True Loop Emulator", "[LoopEmul]", date);
        f << "AutoOpen=", f.end();
        f << "AutoRun=False", f.end();
        writeLoopsH(f, v, panelRecNo);
        break;
    }
    return f.writeTo(out);
}
