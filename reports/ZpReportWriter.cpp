/*
 * Writes the configuration report as HTML in Windows-1252 bytes, appended to the caller's array.
 * WriteReport goes through the ticked keys: a key's first character picks the section and the
 * number after it the record. The section writers move the shared record cursors of the network's
 * tables, so they make a panel, loop or device current before reading it, and the order of these
 * calls matters. Text goes out through Line for whole lines and through the Put functions for the
 * many device rows, where cells that repeat are encoded once and kept. The array is grown ahead of
 * need, so its size is right only after Settle.
 */
#include "reports/ZpReportWriter.h"

#include <charconv>
#include <cstring>

#include <QLocale>

#include "model/TextCodec.h"
#include "model/TimeStamp.h"
#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/LocaleText.h"
#include "ui/ZpLoopDevices.h"

namespace {
// Left open after "size =": the constructor adds the font size and the closing bracket.
const QString kFont = QStringLiteral("<font face = \"Tahoma, Arial\" size =");
const QString kBreakRow = QStringLiteral("</td></tr><tr>");
// Ends the row and cell an entry opened and adds a blank row, so no row is left open for the entry
// that follows.
const QString kEndEntry = QStringLiteral("</td></tr><tr><td><br></td></tr>");

// How many slots of each member list the report reads.
constexpr int kDeviceSlots = 2000;
constexpr int kLocalIOSlots = 640;
constexpr int kChannelSlots = 512;
constexpr int kZoneSlots = 500;
constexpr int kLoopSlots = 256;

// Pads on the right and does not cut: a text at or over the width comes back whole.
QString Padded(const QString& text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

QString InputActionName(int action)
{
    QString name;
    GetInputActionName(action, name);
    return name;
}

// "%.0Nd": the digits of the magnitude, zero-filled to the width, after any sign; the end of the
// text written at `at` (room for 20 digits, a sign and the width, at most 24 here).
char* IntText(char* at, qint64 value, int width)
{
    // Twenty digits hold the largest 64-bit magnitude. Taking it as 0 minus the unsigned value
    // also works for the lowest qint64, whose plain negation would overflow. The digits come out
    // lowest first and are turned round at the end.
    char digits[20];
    int n = 0;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *at++ = '-';
    // The width counts digits, not the sign: -7 at width 3 gives "-007". A width of -1 adds no
    // zeros, and a value longer than the width is not cut.
    for (int k = n; k < std::min(width, 24); ++k)
        *at++ = '0';
    while (n > 0)
        *at++ = digits[--n];
    return at;
}

// The listed types get no volume from WriteSounderCells, apart from type 16 with its fixed text. A
// type missing from the list counts as plain and shows a volume, so a new sounder type without one
// has to be added here.
bool IsPlainSounder(int type)
{
    switch (type) {
    case 16: case 49: case 52: case 74: case 76: case 77: case 78: case 81: case 114: case 116: case 123:
    case 124: case 127: case 146: case 147: case 149:
        return false;
    default:
        return true;
    }
}
}  // namespace

// An unknown pattern gives an empty text, so its cell stays blank.
QString ReportPatternText(int pattern)
{
    switch (pattern) {
    case 0: return QStringLiteral("Pattern Off");
    case 1: return QStringLiteral("Continuous");
    case 2: return QStringLiteral("Temporal");
    case 3: return QStringLiteral("March Code");
    default: return QString();
    }
}

TReportSettings TReportSettings::FromLocale()
{
    const QLocale locale;
    TReportSettings s;
    // The short date and time formats carry the separators the user chose.
    s.DateSeparator = ::DateSeparator(locale);
    s.TimeSeparator = ::TimeSeparator(locale);
    // The first character of the locale's text is taken; an empty text falls back to a dot for
    // decimals and a comma for thousands.
    s.DecimalSeparator = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
    s.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator().at(0);
    return s;
}

// m_used starts at the size of `out`, so the report is added after whatever the array already
// holds. Product mode and the lite setting are read once here, and the header rows built below
// depend on them, so they stay fixed for the writer's life.
TReportWriter::TReportWriter(TNetwork& network, const TReportSettings& settings, const TPanelLabels& labels,
                             QByteArray& out)
    : m_network(network), m_settings(settings), m_labels(labels), m_out(out), m_used(out.size()), m_single(GetProductMode() == 1),
      m_lite(network.Host().IsLiteProject())
{
    const QString size = QString::number(settings.FontSize) + u'>';
    m_cell = QStringLiteral("<td>") + kFont + size;
    m_headerCell = QStringLiteral("<th align = left bgcolor=\"#C0C0C0\">") + kFont + size;
    m_wideHeaderCell = QStringLiteral("<th align = left bgcolor=\"#C0C0C0\" colspan=2>") + kFont + size;
    // The cell's opening is kept as text for Line and as bytes for the Put functions, which then
    // need no conversion in each row. The two have to stay the same.
    m_cellBytes = m_cell.toLatin1();
    m_emptyCell = m_cellBytes + "</td>";
    // Held in the report's code, because FormatTo builds bytes and puts the separators straight
    // in.
    m_thousandBytes = ToWin1252(QString(settings.ThousandSeparator));
    m_decimalBytes = ToWin1252(QString(settings.DecimalSeparator));
    BuildHeaderRows();
}

// Cuts off the spare room even when WriteReport did not run to its end; a second cut after a full
// run changes nothing.
TReportWriter::~TReportWriter()
{
    Settle();
}

void TReportWriter::Grow(qsizetype n)
{
    // Takes the larger of double the size and the need plus 64 KB, so a report of many megabytes
    // is copied few times. With 100 bytes used of 100 and 50 wanted, the array grows to 100 + 50 +
    // 65536 = 65686 bytes. What lies beyond m_used is no text until it is written.
    constexpr qsizetype kLeastRoom = 1 << 16;
    m_out.resize(std::max(m_used + n + kLeastRoom, m_out.size() * 2));
}

void TReportWriter::Settle()
{
    m_out.truncate(m_used);
}

// WriteReport opens the table round the sections with this same text, so a section shown alone can
// stand in an equal table. A change here changes both.
QByteArray TReportWriter::SectionFrame()
{
    return QByteArrayLiteral("<table width = 100% border = 0>");
}

QString TReportWriter::TableStart()
{
    return QStringLiteral("<table align = left CELLSPACING=0 CELLPADDING=4 frame = below border = 0>");
}

// Goes character by character, so the ampersands it adds are not escaped again. Quotes are left as
// they are: the result is for text between tags, not for attribute values. Call it once on a text,
// as a second pass would escape the first one's ampersands.
QString TReportWriter::Esc(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

// The bytes are read back as Windows-1252 because the separators in them were encoded that way.
QString TReportWriter::Fmt(QStringView pattern, std::initializer_list<double> args) const
{
    std::string out;
    FormatTo(out, pattern, args);
    return FromWin1252(QByteArrayView(out.data(), qsizetype(out.size())));
}

void TReportWriter::PutFormat(QStringView pattern, std::initializer_list<double> args)
{
    // Most numbers fit the string's own room, so formatting one allocates nothing.
    std::string text;
    FormatTo(text, pattern, args);
    Put(QByteArrayView(text.data(), qsizetype(text.size())));
}

// Knows two forms, in either letter case: "d" for a whole number, zero-filled to the precision,
// and any other letter for a grouped number with that many decimals, or two when none are given.
// The arguments are used in order, and "d" drops the fraction of its double.
void TReportWriter::FormatTo(std::string& out, QStringView pattern, std::initializer_list<double> args) const
{
    auto arg = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += char(c.unicode());
            continue;
        }
        int precision = -1;
        qsizetype j = i + 1;
        if (pattern[j] == u'.') {
            precision = 0;
            for (++j; j < pattern.size() && pattern[j].isDigit(); ++j)
                precision = precision * 10 + pattern[j].digitValue();
        }
        // With no letter or no argument left, the percent sign itself is copied and the scan goes
        // on with the character after it, so the pattern shows up in the text instead of reading
        // past the arguments.
        if (j >= pattern.size() || arg == args.end()) {
            out += char(c.unicode());
            continue;
        }
        const QChar kind = pattern[j].toLower();
        const double value = *arg++;
        if (kind == u'd') {
            char digits[48];
            out.append(digits, size_t(IntText(digits, qint64(value), precision) - digits));
        } else {
            // A number with its decimals and the thousands grouped, in the user's separators.
            const int decimals = precision < 0 ? 2 : precision;
            // Room for the 309 digits of the largest double with its point and decimals. If a
            // number still does not fit, its size counts as 0 and it leaves no digits.
            char plain[400];
            const auto made = std::to_chars(plain, plain + sizeof plain, value < 0 ? -value : value,
                                            std::chars_format::fixed, decimals);
            const qsizetype size = made.ec == std::errc() ? made.ptr - plain : 0;
            const char* dotAt = static_cast<const char*>(std::memchr(plain, '.', size_t(size)));
            const qsizetype whole = dotAt ? dotAt - plain : size;
            // The sign depends on the rounded digits: -0.001 with two decimals comes out as 0.00,
            // not as -0.00.
            bool nonZero = false;
            for (qsizetype k = 0; k < size; ++k)
                nonZero = nonZero || (plain[k] >= '1' && plain[k] <= '9');
            if (value < 0 && nonZero)
                out += '-';
            // A separator goes in wherever a multiple of three whole digits is left. 1234567.5
            // with two decimals has seven whole digits, so separators come before the second and
            // the fifth: 1,234,567.50 with a comma and a dot as separators.
            for (qsizetype k = 0; k < whole; ++k) {
                if (k > 0 && (whole - k) % 3 == 0)
                    out.append(m_thousandBytes.constData(), size_t(m_thousandBytes.size()));
                out += plain[k];
            }
            if (dotAt) {
                out.append(m_decimalBytes.constData(), size_t(m_decimalBytes.size()));
                out.append(dotAt + 1, size_t(size - whole - 1));
            }
        }
        // Stops on the format letter; the loop's own step then goes past it.
        i = j;
    }
}

void TReportWriter::Line(const QString& text)
{
    PutText(text, false);
    Eol();
}

void TReportWriter::PutText(QStringView text, bool escaped)
{
    // Most text is plain ASCII and goes in as it stands; the rest through the codec.
    const qsizetype start = m_used;
    // One byte for each character is enough as long as the text is plain ASCII. The pointer is not
    // used after the branch below calls Put, which may move the array.
    char* d = Room(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80 || (escaped && (u == u'&' || u == u'<' || u == u'>'))) {
            // The room for the whole text already counts as used, so the end is set back to what
            // was really written before the rest goes through the codec. In a text of ten
            // characters whose fourth is not ASCII, three bytes stay and the other seven
            // characters are encoded.
            m_used = start + i;
            const QString rest = text.mid(i).toString();
            Put(ToWin1252(escaped ? Esc(rest) : rest));
            return;
        }
        d[i] = char(u);
    }
}

// `length` must not be greater than N, as the loop does not check it. No codec is involved, so
// only text held in the report's code may come this way.
template <int N>
void TReportWriter::PutStored(const char (&data)[N], int length, bool escaped)
{
    // A record's text is already in the report's code: its bytes go in as stored.
    for (int i = 0; i < length; ++i) {
        const char c = data[i];
        if (escaped && c == '&')
            Put("&amp;");
        else if (escaped && c == '<')
            Put("&lt;");
        else if (escaped && c == '>')
            Put("&gt;");
        else
            Put(c);
    }
}

// At most 24 zeros, 20 digits and a sign: 48 bytes are enough for any value and width.
void TReportWriter::PutInt(qint64 value, int width)
{
    char digits[48];
    Put(QByteArrayView(digits, IntText(digits, value, width) - digits));
}

// Offers two decimals or one: any `decimals` other than 2 gives one.
void TReportWriter::PutFixed(double value, int decimals)
{
    PutFormat(decimals == 2 ? u"%.02n" : u"%.01n", {value});
}

// The content goes in as it stands, so the caller has to escape and encode it first.
void TReportWriter::PutCell(QByteArrayView content)
{
    Put(m_cellBytes);
    Put(content);
    Put("</td>");
}

bool TReportWriter::StatusDue()
{
    // The status line is drawn a few times a second, not once a row; the clock is read every few
    // hundred rows.
    constexpr qint64 kStatusPauseMs = 100;
    constexpr int kAsksPerLook = 256;
    // The first request is due at once, since no pause has started. After that one request in 256
    // looks at the clock, and it is due when 100 ms have passed. An answer of true starts the next
    // pause, so the caller should show its text then or that turn is lost.
    if (!FStatus || (m_statusShown.isValid() && ++m_statusAsks % kAsksPerLook != 0))
        return false;
    if (m_statusShown.isValid() && m_statusShown.elapsed() < kStatusPauseMs)
        return false;
    m_statusShown.start();
    return true;
}

// The text is built by the caller whether it is shown or not. Where that costs too much, as for a
// device row, the caller asks StatusDue first and builds the text afterwards.
void TReportWriter::Status(const QString& text)
{
    if (StatusDue())
        FStatus(text);
}

void TReportWriter::BuildHeaderRows()
{
    const auto row = [this](std::initializer_list<const char*> captions) {
        QString r;
        for (const char* caption : captions)
            r += Th(QString::fromLatin1(caption));
        return r;
    };
    // After "Panel" come ten captions, one for each of the bits 0 to 9 that WritePanelMatrix
    // prints, in that order.
    m_panelHeaderRow = row({"Panel", "Fire", "Evac", "Alert", "Pre Al", "Security", "Fault", "Disab.", "Tech.", "Test",
                            "Status"});
    m_ioHeaderRow = m_single ? row({"I/O", "Type", "Zone", "Flags", "Text"})
                             : row({"I/O", "Type", "Zone", "Flags", "Action", "1st Delay", "2nd Delay", "Text"});
    // Eight columns for the single product and ten otherwise. WriteDeviceRow fills them by
    // position, so a column added here needs a cell in each branch there.
    m_deviceHeaderRow = m_single ? row({"Address", "Device", "Type", "Zone", "Flags", "Action", "Setting", "Text"})
                                 : row({"Address", "Name", "Type", "Zone", "Flags", "Action", "Setting", "1st Delay",
                                        "2nd Delay", "Text"});
}

void TReportWriter::WriteReport(const QStringList& tickedKeys)
{
    Line(QStringLiteral("<html><body>"));
    WriteTitle();
    Line(QString::fromLatin1(SectionFrame()));
    const QString gap = QStringLiteral("<tr>") + m_cell + QStringLiteral("<br></td></tr>");
    bool legend = false;
    for (const QString& key : tickedKeys) {
        // A stop is looked at between two keys, so a section under way is finished. The legend and
        // the closing tags are still written, which leaves a shorter but complete page.
        if (FStop)
            break;
        if (key.isEmpty())
            continue;
        const QChar letter = key.at(0);
        bool ok = false;
        // "B12" gives the letter B and the record 12. Apart from J, a key needs a number after its
        // letter, even G, F and g, whose sections cover a whole table and do not use it.
        const int number = key.mid(1).toInt(&ok);
        if (!ok && letter != u'J')
            continue;
        // Has to come before the section's first byte, so that a cut made there falls between two
        // sections and not inside a row.
        SectionStart();
        if (letter == u'B') {
            WritePanel(number);
            Line(gap);
        } else if (letter == u'C' || letter == u'o' || letter == u'H') {
            Line(QStringLiteral("<tr><td>"));
            if (letter == u'C')
                WriteLoop(number);
            else if (letter == u'o')
                WriteLocalIO(number);
            else
                WriteIOModule(number);
            Line(kBreakRow + m_cell + QStringLiteral("<br></td></tr>"));
            // The flag letters explained by the legend come from these three kinds of section, so
            // it is written once, after them, and left out when no such key was ticked.
            legend = true;
        } else if (letter == u'G') {
            WriteActions();
        } else if (letter == u'F') {
            WriteDisablements();
        } else if (letter == u'g') {
            WriteTests();
        }
    }
    if (legend) {
        SectionStart();
        WriteLegend();
    }
    // Clears the status line directly, not through Status, whose pause might swallow the empty
    // text and leave the last row's message standing.
    if (FStatus)
        FStatus(QString());
    Line(QStringLiteral("</table></font></body></html>"));
    Settle();
}

void TReportWriter::WriteTitle()
{
    Line(QStringLiteral("<br><table align = center border = 0>"));
    Line(QStringLiteral("<tr>") + m_cell + QStringLiteral("<H2>"));
    Line(m_single ? QStringLiteral("YORV CONFIGURATION")
                  : m_lite ? QStringLiteral("ARVEL LITE CONFIGURATION") : QStringLiteral("ARVEL NETWORK CONFIGURATION"));
    Line(QStringLiteral("</H2></td></tr>"));
    Line(QStringLiteral("<tr>") + m_cell + Esc(m_network.GetProjectFileName()));
    Line(QStringLiteral("</td></tr>"));
    Line(QStringLiteral("<tr>") + m_cell);
    const QDateTime now = CurrentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // The separators become part of the pattern. With a slash and a colon, 5 March 2024 at 9:07 is
    // written as 05/03/2024 09:07.
    const QString ds(m_settings.DateSeparator);
    const QString ts(m_settings.TimeSeparator);
    Line(Fmt(QString(QStringLiteral("%.02d") + ds + QStringLiteral("%.02d") + ds + QStringLiteral("%.04d %.02d") + ts
                     + QStringLiteral("%.02d")),
             {double(d.day()), double(d.month()), double(d.year()), double(t.hour()), double(t.minute())}));
    Line(QStringLiteral("</td></tr><tr>") + m_cell + QStringLiteral("<br></td></tr></table>"));
}

void TReportWriter::WriteLegend()
{
    Line(QStringLiteral("<tr>") + m_cell);
    Line(TableStart());
    Line(HeaderRow(Th(QStringLiteral("Flags"))));
    // The letters have to agree with those written by IOFlags, WriteLocalIO, WriteIOModule and
    // WriteDeviceRow. A letter changed there has to be changed here as well.
    QStringList entries{QStringLiteral("M = Def. Ring"), QStringLiteral("P = Pre Alarm"),
                        m_single ? QStringLiteral("D = Day Mode/Night Mode") : QStringLiteral("D = Day Mode N = Night Mode"),
                        QStringLiteral("E = Evacuatable"), QStringLiteral("S = Silenceable"),
                        QStringLiteral("R = Resetable")};
    if (!m_single)
        entries << QStringLiteral("L = Latching");
    entries << QStringLiteral("O = Delayed Output") << QStringLiteral("F = Fault Output")
            << QStringLiteral("A = PreAlarm Output");
    if (!m_single)
        entries << QStringLiteral("B = Output Delay Bypass");
    entries << QStringLiteral("H = Flash Poll LED");
    for (const QString& entry : entries)
        Line(QStringLiteral("<tr>") + Td(entry) + QStringLiteral("</tr>"));
    Line(QStringLiteral("</table>"));
    Line(QStringLiteral("</td></tr>"));
}

// ---- Panel section

void TReportWriter::WritePanel(int panelRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    if (!nodes.GotoRecord(panelRecNo))
        return;
    // Taken as a copy, so the values stay this panel's whatever later calls do with the node
    // table's cursor.
    const RNodeRec p = nodes.FRecord;
    const QString name = Esc(p.Name.str());
    Status(QStringLiteral("Panel ") + p.Name.str());
    const auto row = [this](const QString& label, const QString& value) {
        Line(QStringLiteral("<tr>") + Td(label) + Td(value) + QStringLiteral("</tr>"));
    };
    const QString number = QString::number(p.NodeNumber);
    // A repeater gets a table of its name, text and address and nothing more. The other panels get
    // their settings and then a second table, and the closing lines after this branch end
    // whichever table is open.
    if (p.Protocol == 'L') {
        Line(QStringLiteral("</td></tr><tr><td>"));
        Line(TableStart());
        Line(HeaderRow(Th(QStringLiteral("Tarsk Repeater - ") + name)));
        row(QStringLiteral("Text"), Esc(p.PanelText.str()));
        row(QStringLiteral("Network Address"), number);
    } else {
        Line(QStringLiteral("<tr><td>"));
        Line(TableStart());
        Line(HeaderRow(Th(QStringLiteral("Panel")) + Th(name)));
        row(QStringLiteral("Panel Text"), Esc(p.PanelText.str()));
        if (!m_single)
            row(QStringLiteral("Network Address"), number);
        if (p.ModemAttached == 1) {
            Line(QStringLiteral("<tr>") + Td(QStringLiteral("Panel Modem Installed")) + QStringLiteral("</tr>"));
            row(QStringLiteral("Phone Number"), Esc(p.SiteNumber.str()));
        }
        row(QStringLiteral("Ring Mode"), Esc(GetRingModeText(p.DefaultRingMode)));
        if (p.Protocol == 'A')
            row(QStringLiteral("Intrinsically Safe"), p.IntrinsicallySafe ? QStringLiteral("Yes") : QStringLiteral("No"));
        // In the single product two fields carry another meaning: DefaultTone is the switch for
        // delayed sounders, and ToneFire further down holds the global delay in minutes. The
        // "Default Tone" row is therefore kept for the other products.
        if (m_single)
            row(QStringLiteral("Sounders Delayed"), p.DefaultTone == 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (!m_single) {
            row(QStringLiteral("First Node Address"), QString::number(p.NetworkStartNode));
            row(QStringLiteral("Last Node Address"), QString::number(p.NetworkEndNode));
        }
        if (p.Protocol != 'A')
            row(QStringLiteral("Default dB(A)"), QString::number(p.DefaultVolume));
        if (!m_single && p.Protocol != 'A')
            row(QStringLiteral("Default Tone"), QString::number(p.DefaultTone));
        if (m_single) {
            // Zero stands for half a minute and not for no delay; other values are whole minutes.
            if (p.ToneFire == 0)
                row(QStringLiteral("Global Delay Time "), QStringLiteral("0.5 Minute(s)"));
            else
                row(QStringLiteral("Global Delay Time"), QString::number(p.ToneFire) + QStringLiteral(" Minute(s)"));
        }
        if (!m_single)
            row(QStringLiteral("Access 2 Code"), Esc(p.AccessCode2.str()));
        row(QStringLiteral("Access 3 Code"), Esc(p.AccessCode3.str()));
        if (!m_single) {
            row(QStringLiteral("Number of Loops"), QString::number(p.LoopCount));
            row(QStringLiteral("Number of Zones"), QString::number(nodes.MaxZoneNumber()));
            if (p.Protocol != '0')
                row(QStringLiteral("Calibration Time"),
                    Fmt(u"%.02d:%.02D", {double(p.CalibrationHour), double(p.CalibrationMinute)}));
        }
        Line(QStringLiteral("</table>"));
        Line(QStringLiteral("</td></tr><tr><td><br></td></tr><tr><td>"));
        Line(TableStart());
        // Protocol '0' shows neither the calibration time above nor the weekly times. The table
        // has already been opened, so it stays empty and is closed below like the others.
        if (p.Protocol != '0') {
            Line(HeaderRow(Th(QStringLiteral("Day of week")) + Th(QStringLiteral("Start")) + Th(QStringLiteral("End"))));
            static const char* const days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
            for (int d = 0; d < 7; ++d) {
                // Four numbers a day: the hour and minute of the start, then of the end. The
                // values 8, 0, 17 and 30 give 08:00 and 17:30.
                const auto* t = p.DayNightTimes[d];
                Line(QStringLiteral("<tr>") + Td(QString::fromLatin1(days[d]))
                     + Td(Fmt(u"%.02d:%.02D", {double(t[0]), double(t[1])}))
                     + Td(Fmt(u"%.02d:%.02D", {double(t[2]), double(t[3])})) + QStringLiteral("</tr>"));
            }
        }
    }
    Line(QStringLiteral("</table>"));
    Line(QStringLiteral("</td></tr>"));
    Line(QStringLiteral("<tr><td><br></td></tr><tr><td>"));
    // The matrix is about the other panels, so it needs a network of more than one node. It is
    // written into the cell opened just above and closes that cell itself.
    if (m_network.NodeCount() > 1 && !m_lite && !m_single)
        WritePanelMatrix(p, name);
}

void TReportWriter::WritePanelMatrix(const RNodeRec& p, const QString& name)
{
    // The panel's own number is passed over below, as the matrix lists what it does with the
    // events of the others.
    const int ownNode = p.NodeNumber;
    const bool repeater = p.Protocol == 'L';
    Line(TableStart());
    Line(HeaderRow(m_wideHeaderCell + name + QStringLiteral(" - Network Interface</font></th>")));
    // Its last header closed as a header: a "</td>" there ends, in a text document, the cell that
    // holds the matrix, and the panels' rows fall out of it.
    Line(HeaderRow(m_panelHeaderRow));
    Line(QStringLiteral("<tr>"));
    static const char* const kinds[5] = {"Process", "Display", "Log", "Print", "Buzz "};
    // Up to 63 panels of five rows of ten cells for every panel: the rows are put together from
    // ready-made cells.
    QByteArray kindRows[5];
    for (int k = 0; k < 5; ++k) {
        kindRows[k] = "<tr>";
        kindRows[k] += m_cellBytes + kinds[k] + "</td>";
    }
    const QByteArray yes = m_cellBytes + "Yes</td>";
    const QByteArray no = m_cellBytes + "No</td>";
    // m_labels is indexed by the panel number itself, from 1, while NetworkEvents starts at 0,
    // hence the i - 1 below. A number without a panel holds kNoPanelLabel.
    for (int i = 1; i <= 64; ++i) {
        if (m_labels[size_t(i)] == kNoPanelLabel || i == ownNode)
            continue;
        Line(QStringLiteral("<tr>") + Td(Esc(m_labels[size_t(i)])) + QStringLiteral("</tr>"));
        for (int k = 0; k < 5; ++k) {
            // Repeaters have no rows for "Log" and "Print", the kinds 2 and 3.
            if (repeater && (k == 2 || k == 3))
                continue;
            // One bit for each column from the left: a mask of 5 has the bits 0 and 2 set and
            // gives Yes under "Fire" and "Alert" and No under the other eight.
            const uint16_t mask = p.NetworkEvents[k][i - 1];
            Put(kindRows[k]);
            for (int bit = 0; bit < 10; ++bit)
                Put((mask >> bit) & 1 ? yes : no);
            Put("</tr>");
            Eol();
        }
    }
    Line(QStringLiteral("</table></td></tr>"));
}

// ---- Local I/O and I/O module sections

QString TReportWriter::IOFlags(bool e, bool m, bool s, bool f, bool u, bool a) const
{
    // The letters come in a fixed order, whatever the record: an evacuatable, silenceable fault
    // output reads "ESF". Inputs do not come through here; their letters L and B are put together
    // by the callers.
    QString flags;
    if (e)
        flags += u'E';
    if (m)
        flags += u'M';
    if (s)
        flags += u'S';
    if (f)
        flags += u'F';
    if (u)
        flags += u'U';
    if (a)
        flags += u'A';
    return flags;
}

QString TReportWriter::LocalIOName(int type, bool variant) const
{
    if (!m_single)
        return GetLocalIOName(type, variant);
    // The single product takes its names from a table of its own; a type outside that table gives
    // an empty name instead of a read past its end.
    return type >= 0 && type < int(LocalOutputNames.size()) ? QString::fromLatin1(LocalOutputNames[size_t(type)])
                                                             : QString();
}

void TReportWriter::WriteLocalIO(int panelRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TLocalIO& points = *nodes.FLocalIO;
    // The panel is reached through its first point, so a panel without local points writes
    // nothing, not even a heading. nodes stays on this panel for the whole loop.
    if (!points.FindFirstOfNode(uint16_t(panelRecNo)) || !nodes.GotoRecord(points.FRecord.NodeKey))
        return;
    const QString panelName = nodes.FRecord.Name.str();
    const char panelType = nodes.FRecord.Protocol;
    const bool variant = nodes.IsVariantPanel();
    Line(TableStart());
    Line(HeaderRow(Th(Esc(panelName) + QStringLiteral(" - Local I/O"))));
    Line(QStringLiteral("<tr>") + m_ioHeaderRow + QStringLiteral("</tr>"));
    Status(QStringLiteral("Local I/O"));
    do {
        // A reference to the table's current record: it shows the next point as soon as the loop's
        // condition has moved on.
        const RLocalIORec& r = points.FRecord;
        const int type = r.LIOType;
        // The list for protocol '0' comes before the lite one, and the two checks after it can
        // hide a point but not bring one back.
        bool shown = true;
        if (panelType == '0') {
            shown = type == 8 || type == 9 || type == 14 || type == 15 || type == 17 || type == 20 || type == 22
                    || type == 23 || type == 24;
        } else if (m_lite) {
            shown = IsLitePanelLocalOutput(type);
        }
        if (m_single && type == 24)
            shown = false;
        if (variant && !IsCompactPanelLocalIO(type))
            shown = false;
        // In a do loop, `continue` goes to the condition, so the next point is still fetched.
        if (!shown)
            continue;
        const QString name = LocalIOName(type, variant);
        Status(QStringLiteral("Local I/O") + name);
        QString line = QStringLiteral("<tr>") + Td(Esc(Padded(name, 19)));
        const QString zone = Fmt(u"%.02d", {double(r.Zone)});
        if (r.IsOutput) {
            QString flags = IOFlags(r.Evacuatable, r.DefRingMode, r.Silenceable, r.FaultOutput, false, r.PreAlarmOutput);
            // In the single product an output shows the bypass as O, while an input shows it as B
            // in the branch below.
            if (m_single && r.OutputDelayBypass)
                flags += u'O';
            line += Td(QStringLiteral("Output")) + Td(zone) + m_cell + flags;
            if (!m_single)
                line += QStringLiteral("</td>") + Td(QString()) + Td(Fmt(u"%.02n", {r.DelayStage1}))
                        + Td(Fmt(u"%.02n", {r.DelayStage2}));
        } else {
            QString flags;
            if (r.Latching)
                flags += u'L';
            if (r.OutputDelayBypass)
                flags += u'B';
            // An input has an action and one delay. The delay stands under "1st Delay" and the
            // cell after it stays empty, so the text keeps its column; an output has an empty
            // action cell and both delays.
            line += Td(QStringLiteral("Input")) + Td(zone) + Td(flags) + Td(Esc(Padded(InputActionName(r.InputAction), 15)));
            if (!m_single)
                line += Td(Fmt(u"%.02d", {double(r.InputDelay)})) + Td(QString());
        }
        Line(line + Td(Esc(r.Location.str())));
    } while (points.FindNextOfNode(uint16_t(panelRecNo)));
    Line(QStringLiteral("</tr>"));
    Line(QStringLiteral("</table>"));
}

void TReportWriter::WriteIOModule(int moduleRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    if (!modules.FindRecNo(moduleRecNo))
        return;
    // Copied because its key and number are still needed after other calls have moved the cursors.
    // A module without channels writes nothing.
    const RIOModuleRec m = modules.FRecord;
    if (!channels.FindFirstOfModule(m.RecNo) || !nodes.GotoRecord(m.NodeKey))
        return;
    const int type = m.ModuleType;
    Line(TableStart());
    Line(HeaderRow(m_wideHeaderCell + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - ") + Esc(m.Name.str())
                   + QStringLiteral(" - ") + QString::number(m.Address) + QStringLiteral("</font></th>")));
    // A module of type 6 shows its heading alone, without channel rows.
    if (type == 6) {
        Line(QStringLiteral("</table>"));
        return;
    }
    QStringList captions{QStringLiteral("Channel "), QStringLiteral("Type"), QStringLiteral("Zone"),
                         QStringLiteral("Flags"), QStringLiteral("Action"), QStringLiteral("1st Delay")};
    // The column after "1st Delay" depends on the type: 9 shows what it is connected to, 8 has no
    // such column, and the others show the second delay.
    if (type == 9)
        captions << QStringLiteral("Connected to");
    else if (type != 8)
        captions << QStringLiteral("2nd Delay");
    captions << QStringLiteral("Text");
    m_channelHeaderRow.clear();
    for (const QString& caption : captions)
        m_channelHeaderRow += Th(caption);
    Line(QStringLiteral("<tr>") + m_channelHeaderRow + QStringLiteral("</tr>"));
    Status(QStringLiteral("I/O Module"));
    do {
        const RIOChannelRec& c = channels.FRecord;
        const int n = c.Number;
        const QString zone = Fmt(u"%.02d", {double(c.Zone)});
        QString lb;
        if (c.Latching)
            lb += u'L';
        if (c.OutputDelayBypass)
            lb += u'B';
        const QString action = Esc(Padded(InputActionName(c.InputAction), 15));
        const QString inputCells = Td(QStringLiteral("Input")) + Td(zone) + Td(lb) + Td(action)
                                   + Td(Fmt(u" %.02d", {double(c.InputDelay)})) + Td(QString());
        const QString outFlags = IOFlags(c.Evacuatable, c.DefRingMode, c.Silenceable, c.FaultOutput, c.BeamReset,
                                         c.PreAlarmOutput);
        const QString outputCells = Td(QStringLiteral("Output")) + Td(zone) + Td(outFlags) + Td(QString())
                                    + Td(Fmt(u"%.02n", {c.DelayStage1}));
        const QString secondDelay = Td(Fmt(u"%.02n", {c.DelayStage2}));
        const QString text = Td(Esc(c.Location.str()));
        const auto channelCell = [&](int number) {
            return QStringLiteral("<tr>") + Td(QStringLiteral("Channel  ") + Fmt(u"%.02d", {double(number)}));
        };
        // The numbers run on from module to module, sixteen for each address from 20 up: channel 3
        // at address 21 is (21 - 20) * 16 + 3 = 19. Numbers above 198 are not listed.
        if (type == 7) {
            const int number = (int(m.Address) - 20) * 16 + n;
            if (number <= 198) {
                const QString line = channelCell(number) + inputCells + text;
                Status(QStringLiteral("I/O Module ") + line);
                Line(line);
                Line(QStringLiteral("</tr>"));
            }
        } else if (type == 15) {
            // This type has no delays to show, so both delay columns read "N/A".
            const QString line = channelCell(n) + Td(QStringLiteral("Input")) + Td(zone) + Td(lb) + Td(action)
                                 + m_cell + QStringLiteral("N/A") + m_cell + QStringLiteral("N/A") + text;
            Status(QStringLiteral("I/O Module ") + line);
            Line(line);
            Line(QStringLiteral("</tr>"));
        } else if (type == 1 || type == 5 || type == 8 || type == 9 || type == 32) {
            // Type 8 lists the channels 1 to 8; `continue` moves on to the next channel through
            // the loop's condition.
            if (type == 8 && (n < 1 || n > 8))
                continue;
            // Type 5 shows eight of its channels, those with the numbers named here. The other
            // types of this branch are not held to that list.
            const bool zoneBoardRow = n == 1 || n == 3 || n == 5 || n == 6 || n == 9 || n == 11 || n == 13 || n == 15;
            if (type != 5 || zoneBoardRow) {
                QString line = channelCell(n);
                if (c.IsOutput) {
                    line += outputCells;
                    // On type 9 the second delay of channel 1 holds the number shown under
                    // "Connected to". It is written as a whole number, and the other outputs leave
                    // the cell empty.
                    if (type == 9)
                        line += Td(n == 1 ? QString::number(qint64(c.DelayStage2)) : QString());
                    else if (type != 8)
                        line += secondDelay;
                } else {
                    line += inputCells;
                }
                line += text;
                Status(QStringLiteral("I/O Module ") + line);
                Line(line);
            }
            Line(QStringLiteral("</tr>"));
        } else if (type == 3) {
            // Ten channels are listed, 1 to 8 and 15 and 16, under the names from the module's
            // template instead of plain channel numbers.
            if ((n >= 1 && n <= 8) || n == 15 || n == 16) {
                QString label;
                TIOModule::TemplateChannelName(3, n, label);
                Status(QStringLiteral("I/O Sounder Brd ") + label);
                Line(QStringLiteral("<tr>") + Td(Esc(label)) + (c.IsOutput ? outputCells + secondDelay : inputCells) + text
                     + QStringLiteral("</tr>"));
            }
        } else if (type == 4) {
            if (n >= 1 && n <= 8) {
                const QString label = QStringLiteral("Relay ") + Fmt(u"%.02d", {double(n)});
                Status(QStringLiteral("I/O Relay Board ") + label);
                Line(QStringLiteral("<tr>") + Td(label) + (c.IsOutput ? outputCells + secondDelay : QString()) + text);
                Line(QStringLiteral("</tr>"));
            }
        } else if (type == 2) {
            // The channels 9 to 12 are the outputs and are numbered from 1, so channel 9 appears
            // as "Output 01".
            if (n >= 9 && n <= 12) {
                const QString label = QStringLiteral("Output ") + Fmt(u"%.02d", {double(n - 8)});
                Status(QStringLiteral("I/O Module ") + label);
                const QString flags = IOFlags(c.Evacuatable, c.DefRingMode, c.Silenceable, c.FaultOutput, false,
                                              c.PreAlarmOutput);
                Line(label + u'\t' + QStringLiteral("Output") + u'\t' + zone + u'\t' + flags + QStringLiteral("\t\t\t")
                     + Fmt(u"%.02n", {c.DelayStage1}) + QStringLiteral("\t\t") + Fmt(u"%.02n", {c.DelayStage2})
                     + QStringLiteral("\t\t") + Esc(c.Location.str()) + u'\t');
            }
            Line(QStringLiteral("</tr>"));
        }
    } while (channels.FindNextOfModule(m.RecNo));
    Line(QStringLiteral("</table>"));
}

// ---- Loop section

void TReportWriter::WriteLoop(int loopRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TLoop& loops = *nodes.FLoops;
    if (!loops.GotoRecord(loopRecNo))
        return;
    // Copied, as the loop table's cursor may move before the node's key is needed again at the
    // end.
    const RLoopRec loop = loops.FRecord;
    if (!nodes.GotoRecord(loop.NodeKey))
        return;
    const RNodeRec& p = nodes.FRecord;
    Status(QStringLiteral("Loop ") + QString::number(loop.LoopNumber));
    Line(TableStart());
    // Loop numbers are stored from 0 and counted on from the panel's offset: number 1 with an
    // offset of 4 is shown as loop 6.
    Line(HeaderRow(m_wideHeaderCell + Esc(p.Name.str()) + QStringLiteral(" - Loop ")
                   + QString::number(int(loop.LoopNumber) + int(p.LoopOffset) + 1) + QStringLiteral(" (")
                   + QString::number(loop.DeviceCount) + QStringLiteral(" Devices)</font></th>")));
    if (loop.DeviceCount != 0)
        Line(QStringLiteral("<tr>") + m_deviceHeaderRow + QStringLiteral("</tr>"));
    TDevice& devices = *loops.FDevices;
    // One pass over the device table for the whole report, not one per loop or per address.
    if (!m_deviceIndex)
        m_deviceIndex = std::make_unique<TLoopDeviceIndex>(devices);
    // Counts the devices found, so the search can end before address 254. With a DeviceCount of 3
    // and devices at 1, 2 and 9, it stops after address 9.
    int found = 0;
    for (int address = 1; address <= 254; ++address) {
        const int device = m_deviceIndex->DeviceAt(loopRecNo, address);
        if (device >= 0 && devices.GotoRecord(device)) {
            ++found;
            // Kept as a number because WriteDeviceRow goes to the device's record again for each
            // sub-address.
            const int deviceRecNo = devices.FRecNo;
            const int points = TypeInfo(devices.FRecord.DeviceType).SubAddressCount;
            for (int sub = 0; sub < points; ++sub) {
                Put("<tr>\r\n");
                WriteDeviceRow(deviceRecNo, sub);
                Put("</tr>\r\n");
            }
        }
        if (found >= loop.DeviceCount)
            break;
    }
    Line(QStringLiteral("</table>"));
    // In the single product the loop is followed by a list from the panel's first module: the
    // channels with a repeater fitted, by text and number. The panel is made current again before
    // its modules are searched.
    if (m_single && nodes.GotoRecord(loop.NodeKey) && nodes.FIOModules->FindFirstOfNode(loop.NodeKey)) {
        TIOChannel& channels = *nodes.FIOModules->FChannels;
        const int module = nodes.FIOModules->FRecord.RecNo;
        Line(QStringLiteral("</td></tr><tr><td><br>"));
        Line(TableStart());
        for (bool ok = channels.FindFirstOfModule(uint16_t(module)); ok;
             ok = channels.FindNextOfModule(uint16_t(module)))
            if (channels.FRecord.RepeaterFitted)
                Line(QStringLiteral("<tr>") + Th(Esc(channels.FRecord.Location.str()) + QStringLiteral(" - ")
                                                 + QString::number(channels.FRecord.Number))
                     + QStringLiteral("</tr>"));
        Line(QStringLiteral("</table>"));
    }
}

const TReportWriter::TTypeInfo& TReportWriter::TypeInfo(int deviceType)
{
    // The template lookup, padding and encoding are done once for a type, as a report may hold
    // thousands of devices of few types. The cell contains the font size, which does not change
    // while the writer lives.
    auto it = m_types.find(deviceType);
    if (it == m_types.end()) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(deviceType, t);
        TTypeInfo info;
        info.SubAddressCount = t.SubAddressCount;
        info.Family = t.Family;
        info.NameCell = m_cellBytes + ToWin1252(Esc(Padded(t.ShortName, 10))) + "</td>";
        it = m_types.insert(deviceType, info);
    }
    return *it;
}

const QByteArray& TReportWriter::NameCell(QHash<int, QByteArray>& cells, int key, const std::function<QString()>& name)
{
    // `name` is called when the key is not there yet, so the text must depend on the key alone.
    // Kinds and actions use separate tables because their numbers overlap. Write the returned cell
    // at once: a later insert may move it.
    auto it = cells.find(key);
    if (it == cells.end())
        it = cells.insert(key, m_cellBytes + ToWin1252(Esc(name())) + "</td>");
    return *it;
}

void TReportWriter::WriteDeviceRow(int deviceRecNo, int subAddress)
{
    TNetNode& nodes = *m_network.FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& points = *devices.FSubDevices;
    // Relies on nodes.FLoops being the table whose devices WriteLoop goes through. A sub-address
    // without a record writes no cells, and the caller's row stays empty.
    if (!devices.GotoRecord(deviceRecNo) || !points.FindSubAddress(devices.FRecord.RecNo, subAddress))
        return;
    const RDeviceRec& d = devices.FRecord;
    const RSubDeviceRec& s = points.FRecord;
    const int type = d.DeviceType;
    const RNodeRec& p = nodes.FRecord;  // the loop section made the panel current
    if (StatusDue())
        FStatus(QStringLiteral("Device") + Fmt(u"%.3d.%.2d", {double(d.Address), double(subAddress)}));
    // Eleven letters can be asked for below, so twelve places are enough. `flag` does not check
    // the room: a thirteenth letter would need a larger array.
    char flags[12];
    int n = 0;
    const auto flag = [&flags, &n](bool on, char letter) {
        if (on)
            flags[n++] = letter;
    };
    flag(s.Evacuatable, 'E');
    flag(s.DefRingMode, 'M');
    flag(s.Silenceable, 'S');
    flag(s.FaultOutput, 'F');
    flag(s.PreAlarmOutput, 'A');
    flag(!m_single && s.Latching, 'L');
    flag(s.PreAlarm, 'P');
    flag(!m_single && s.OutputDelayBypass, 'B');
    flag(m_single && s.DayNight, 'D');
    // Type 80 stores this flag the other way round: H is written when the field is 0.
    flag(type == 80 ? !s.FlashPollLed : s.FlashPollLed != 0, 'H');
    flag(m_single && s.Resettable, 'R');

    Put(m_cellBytes);
    PutInt(d.Address, 3);
    Put(".");
    PutInt(subAddress, 2);
    Put("</td>");
    Put(TypeInfo(type).NameCell);
    Put(NameCell(m_kindCells, s.Kind, [&s] {
        QString kind;
        GetDeviceKindName(s.Kind, kind);
        return Padded(kind, 15);
    }));
    Put(m_cellBytes);
    PutInt(s.Zone, 2);
    Put("</td>");
    PutCell(QByteArrayView(flags, n));
    const auto delays = [this, &s] {
        Put(m_cellBytes);
        PutFixed(s.DelayStage1, 2);
        Put("</td>");
        Put(m_cellBytes);
        PutFixed(s.DelayStage2, 2);
        Put("</td>");
    };
    // Fills both delay columns: the one delay of an input under the first heading and an empty
    // cell under the second.
    const auto inputDelay = [this, &s] {
        Put(m_cellBytes);
        Put(" ");
        PutInt(s.InputDelay, 2);
        Put("</td>");
        PutEmptyCell();
    };
    // Each branch has to fill Action and Setting and, outside the single product, the two delay
    // columns. A cell too few or too many would push the text out from under its heading.
    switch (s.Kind) {
    case 2:
        WriteSensorSetting(s, type, p.Protocol);
        Put("\t");
        if (!m_single)
            inputDelay();
        break;
    case 7:
        WriteSounderCells(s, type, p.DefaultVolume);
        if (!m_single)
            delays();
        break;
    case 6:
        PutEmptyCell();
        Put(m_cellBytes);
        // Three types of this kind have a tone pattern, kept in Data1, to show under Setting; for
        // the others the cell is empty.
        if (type == 19 || type == 105 || type == 136)
            PutText(ReportPatternText(s.Data1), false);
        Put("</td>");
        if (!m_single)
            delays();
        break;
    case 3:
    case 4:
    case 5:
        // An input's action stands under Action. It has no setting, so that cell is left empty
        // before the delay.
        Put(NameCell(m_actionCells, s.InputAction, [&s] { return InputActionName(s.InputAction); }));
        PutEmptyCell();
        if (!m_single)
            inputDelay();
        break;
    default:
        // A common point, or one of no kind, has no value of its own: its text still goes under
        // the Text heading.
        for (int i = 0; i < (m_single ? 2 : 4); ++i)
            PutEmptyCell();
        break;
    }
    Put(m_cellBytes);
    // The text is escaped but not encoded again, as it is stored in the report's code.
    PutStored(s.Location.Data, s.Location.length(), true);
    Put("</td>");
    Eol();
}

void TReportWriter::WriteSensorSetting(const RSubDeviceRec& s, int type, char panelType)
{
    // Sensitivities are stored in hundredths: 35 by day and 50 by night are shown as "D0.35
    // N0.50", or as 0.35 alone in the single product.
    const double day = s.DaySensitivity / 100.0;
    const double night = s.NightSensitivity / 100.0;
    const auto cell = [this](QStringView pattern, std::initializer_list<double> args) {
        Put(m_cellBytes);
        PutFormat(pattern, args);
        Put("</td>");
    };
    const auto fire = [this] { PutCell("Fire"); };
    if (panelType == 'H') {
        fire();
        // Type 80 chooses separately for day and night: a Data1 above 0 shows "D-Rise" in place of
        // the day value, and a Data2 above 0 shows "N-Rise" in place of the night value.
        if (type == 80) {
            Put(m_cellBytes);
            if (s.Data1 > 0)
                Put("D-Rise ");
            else
                PutFormat(u"D%.02n ", {day});
            if (s.Data2 > 0)
                Put("N-Rise");
            else
                PutFormat(u"N%.02n ", {night});
            Put("</td>");
        } else if (m_single) {
            cell(u"%.02n ", {day});
        } else {
            cell(u"D%.02n N%.02n", {day, night});
        }
    } else if (panelType == 'A') {
        fire();
        // Devices of family 1 show their modes, which are held in Data1 and Data2, and not a
        // sensitivity.
        if (TypeInfo(type).Family == 1) {
            if (m_single)
                cell(u"Mode %.01d ", {double(s.Data1)});
            else
                cell(u"DM%.01d NM%.01d", {double(s.Data1), double(s.Data2)});
        } else if (type != 60) {
            if (m_single)
                cell(u"%.01d", {double(s.DaySensitivity / 100)});
            else
                cell(u"D%.01d N%.01d", {double(s.DaySensitivity / 100), double(s.NightSensitivity / 100)});
        } else {
            PutEmptyCell();
            if (!m_single)
                Put("\t");
        }
    } else {
        // No setting text on this panel type: its two columns stay empty, so the delays and the
        // text stand under their own headings.
        PutEmptyCell();
        PutEmptyCell();
    }
}

void TReportWriter::WriteSounderCells(const RSubDeviceRec& s, int type, int defaultVolume)
{
    // Two cells, under Action and Setting. The tone pattern of the two pattern types takes the
    // first; the volume, where the type has one, the second.
    if (type == 71 || type == 72) {
        Put(m_cellBytes);
        PutText(ReportPatternText(s.Data1), false);
        Put("</td>");
    } else {
        PutEmptyCell();
    }
    if (IsPlainSounder(type)) {
        Put(m_cellBytes);
        // A Data1 of 0 means the panel's own volume: with a default of 85 the cell reads "85dB
        // (Def.)", and with a Data1 of 90 it reads "90dB". The first d in the pattern is the
        // format letter and the second begins the unit.
        PutFormat(s.Data1 == 0 ? u"%.02ddB (Def.)" : u"%.02ddB", {double(s.Data1 == 0 ? defaultVolume : s.Data1)});
        Put("</td>");
    } else if (type == 16) {
        PutCell("100 dB");
    } else {
        PutEmptyCell();
    }
}

// ---- Cause-and-effect sections

QString TReportWriter::CauseHeading(int op) const
{
    return HeaderRow(Th(QStringLiteral("Cause (") + Esc(GetLogicName(op)) + u')'));
}

// The text is not escaped here, so names have to go through Esc before they are handed in.
void TReportWriter::MemberLine(const QString& text)
{
    Line(QStringLiteral("<tr>") + m_cell);
    Line(text);
    Line(QStringLiteral("</td></tr>"));
}

void TReportWriter::WriteDeviceMember(int subDeviceRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& points = *devices.FSubDevices;
    // The member is a sub-device record, and its device, loop and panel are found by following the
    // keys upwards. If its own record or the device's is gone, no line is written.
    if (!points.GotoRecord(subDeviceRecNo) || !devices.GotoRecord(points.FRecord.DeviceKey))
        return;
    // The members of many entries lie on a few loops: each loop's part of the line is made once.
    const int loopRecNo = devices.FRecord.LoopKey;
    auto loop = m_loopMemberTexts.find(loopRecNo);
    if (loop == m_loopMemberTexts.end()) {
        // Stays empty when the loop or its panel cannot be found, and is stored all the same:
        // further members on that loop are then passed over without another lookup. When the text
        // is already there, the loop and node cursors do not move, so do not count on them after
        // this call.
        QByteArray text;
        if (nodes.FLoops->GotoRecord(loopRecNo) && nodes.GotoRecord(nodes.FLoops->FRecord.NodeKey))
            text = ToWin1252(QStringLiteral("\t") + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - Loop ")
                             + QString::number(int(nodes.FLoops->FRecord.LoopNumber) + int(nodes.FRecord.LoopOffset) + 1)
                             + QStringLiteral(" Address "));
        loop = m_loopMemberTexts.insert(loopRecNo, text);
    }
    if (loop->isEmpty())
        return;
    Put("<tr>");
    Put(m_cellBytes);
    Eol();
    Put(*loop);
    // The address has three digits and the sub-address two: device 17, point 0 is written as
    // 017.00.
    PutInt(devices.FRecord.Address, 3);
    Put('.');
    PutInt(points.FRecord.SubAddress, 2);
    Eol();
    Put("</td></tr>\r\n");
}

void TReportWriter::WriteZoneMember(int v)
{
    // The word holds the panel's number times 512 plus the zone: 1541 = 3 * 512 + 5 is zone 5 of
    // node 3, and node 0 means a global zone. For panel 64 the word starts at 32768, more than a
    // signed 16-bit number holds, so it must arrive here unsigned.
    const int node = (v / 512) % 256;
    const int zone = v % 512;
    MemberLine(QStringLiteral("\tZone ") + QString::number(zone) + u' '
               + (node != 0 ? QStringLiteral("Node ") + QString::number(node) : QStringLiteral("Global")));
}

// The ends of the range are printed as they are, not split into node and zone as in
// WriteZoneMember.
void TReportWriter::WriteZoneRange(int first, int last, int filter)
{
    QString name;
    GetDeviceFilterName(filter, name);
    MemberLine(QStringLiteral("\tZone Range ") + QString::number(first) + QStringLiteral(" - ") + QString::number(last)
               + QStringLiteral(", Device Type : ") + Esc(name));
}

void TReportWriter::WriteLoopMember(int loopRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    // A loop is skipped without a line when its record or its panel's is gone. The panel has to be
    // current before the line is made, as both its name and its loop offset go into it.
    if (!nodes.FLoops->GotoRecord(loopRecNo) || !nodes.GotoRecord(nodes.FLoops->FRecord.NodeKey))
        return;
    MemberLine(u'\t' + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - Loop ")
               + QString::number(int(nodes.FLoops->FRecord.LoopNumber) + int(nodes.FRecord.LoopOffset) + 1));
}

void TReportWriter::WriteLocalIOMember(int localIORecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TLocalIO& points = *nodes.FLocalIO;
    if (!points.GotoRecord(localIORecNo) || !nodes.GotoRecord(points.FRecord.NodeKey))
        return;
    const int type = points.FRecord.LIOType;
    // The panel has to be current here: whether it is a variant panel decides the point's name.
    MemberLine(u'\t' + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - ") + Esc(LocalIOName(type, nodes.IsVariantPanel())));
}

void TReportWriter::WriteChannelMember(int channelRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    // Goes from the channel to its module and on to the panel; when one of the three is missing,
    // no line is written.
    if (!channels.GotoRecord(channelRecNo) || !modules.FindRecNo(channels.FRecord.ModuleKey)
        || !nodes.GotoRecord(modules.FRecord.NodeKey))
        return;
    MemberLine(u'\t' + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - ") + Esc(modules.FRecord.Name.str()) + u' '
               + QString::number(modules.FRecord.Address) + QStringLiteral(" - Channel ")
               + Fmt(u"%.2d", {double(channels.FRecord.Number)}));
}

// Serves actions, disablements and tests, whose records name these three lists alike. A negative
// entry is a free slot, and free ones may lie between used ones, so the lists are read to their
// end. The member writers move the cursors of panels, loops, devices and channels, but not that of
// the table `r` comes from.
template <typename Rec>
void TReportWriter::WriteCauses(const Rec& r)
{
    for (int i = 0; i < kDeviceSlots; ++i)
        if (r.InputDevices.Get(i) >= 0)
            WriteDeviceMember(int(uint32_t(r.InputDevices.Get(i))));
    for (int i = 0; i < kLocalIOSlots; ++i)
        if (r.InputLocalIO.Get(i) >= 0)
            WriteLocalIOMember(r.InputLocalIO.Get(i));
    for (int i = 0; i < kChannelSlots; ++i)
        if (r.InputChannels.Get(i) >= 0)
            WriteChannelMember(r.InputChannels.Get(i));
}

void TReportWriter::WriteActions()
{
    TWAction& actions = *m_network.FActions;
    for (bool ok = actions.First(); ok; ok = actions.Next(actions.FRecNo)) {
        // A reference into the action table, valid for this round because nothing called below
        // moves that table's cursor.
        const RActionRec& r = actions.FRecord;
        const QString name = r.Name.str();
        Status(QStringLiteral("Action ") + name);
        // Each action is a section of its own, so the view can lay out one without making a
        // document for the whole list.
        SectionStart();
        Line(QStringLiteral("<tr><td>"));
        Line(TableStart());
        Line(HeaderRow(Th(QStringLiteral("Action : ") + Esc(name))));
        Line(CauseHeading(r.Operator));
        WriteCauses(r);
        // Zone words are read unsigned: the zones of panel 64 are listed like any other.
        for (int i = 0; i < kZoneSlots; ++i)
            if (r.InputZones.GetZone(i) > 0)
                WriteZoneMember(r.InputZones.GetZone(i));
        // A range is written when its first zone is above 0. The device filter belongs to the
        // cause; the effect's range further down is written with filter 0.
        if (r.InputZoneFrom > 0)
            WriteZoneRange(r.InputZoneFrom, r.InputZoneTo, r.DeviceFilter);
        // A negative reference means no group. A group whose record is gone is left out.
        if (r.GroupRef >= 0 && m_network.FGroups->GotoRecord(r.GroupRef))
            MemberLine(u'\t' + Esc(m_network.FGroups->FRecord.Name.str()));
        Line(HeaderRow(Th(QStringLiteral("Effect (") + Esc(GetOutputModeName(r.OutputType)) + u')')));
        for (int i = 0; i < kDeviceSlots; ++i)
            if (r.OutputDevices.Get(i) >= 0)
                WriteDeviceMember(r.OutputDevices.Get(i));
        for (int i = 0; i < kLocalIOSlots; ++i)
            if (r.OutputLocalIO.Get(i) >= 0)
                WriteLocalIOMember(r.OutputLocalIO.Get(i));
        for (int i = 0; i < kChannelSlots; ++i)
            if (r.OutputChannels.Get(i) >= 0)
                WriteChannelMember(r.OutputChannels.Get(i));
        for (int i = 0; i < kZoneSlots; ++i)
            if (r.OutputZones.GetZone(i) > 0)
                WriteZoneMember(r.OutputZones.GetZone(i));
        if (r.OutputZoneFrom > 0)
            WriteZoneRange(r.OutputZoneFrom, r.OutputZoneTo, 0);
        Line(QStringLiteral("</table>"));
        Line(kEndEntry);
    }
}

void TReportWriter::WriteDisablements()
{
    TDisable& disablements = *m_network.FDisablements;
    for (bool ok = disablements.First(); ok; ok = disablements.Next(disablements.FRecNo)) {
        const RDisableRec& r = disablements.FRecord;
        SectionStart();
        Line(QStringLiteral("<tr><td>"));
        Line(TableStart());
        Status(QStringLiteral("Disablement ") + r.Name.str());
        Line(HeaderRow(Th(QStringLiteral("Disablement : ") + Esc(r.Name.str()))));
        Line(CauseHeading(r.Operator));
        WriteCauses(r);
        Line(HeaderRow(Th(QStringLiteral("Effect (Disablement)"))));
        // Loop points are held in two lists, inputs and outputs, and written one after the other
        // under the same heading. The I/O channels below are split in the same way.
        for (int i = 0; i < kDeviceSlots; ++i)
            if (r.DisabledLoopInputs.Get(i) >= 0)
                WriteDeviceMember(int(uint32_t(r.DisabledLoopInputs.Get(i))));
        for (int i = 0; i < kDeviceSlots; ++i)
            if (r.DisabledLoopOutputs.Get(i) >= 0)
                WriteDeviceMember(int(uint32_t(r.DisabledLoopOutputs.Get(i))));
        for (int i = 0; i < kLocalIOSlots; ++i)
            if (r.DisabledLocalIO.Get(i) >= 0)
                WriteLocalIOMember(r.DisabledLocalIO.Get(i));
        for (int i = 0; i < kChannelSlots; ++i)
            if (r.DisabledIOInputs.Get(i) >= 0)
                WriteChannelMember(r.DisabledIOInputs.Get(i));
        for (int i = 0; i < kChannelSlots; ++i)
            if (r.DisabledIOOutputs.Get(i) >= 0)
                WriteChannelMember(r.DisabledIOOutputs.Get(i));
        for (int i = 0; i < kLoopSlots; ++i)
            if (r.DisabledLoops.Get(i) >= 0)
                WriteLoopMember(r.DisabledLoops.Get(i));
        // These slots are compared with -1.0 and not with 0 as in an action's zone lists: -1 marks
        // a free one, so an entry of 0 is written too. The value is made an int for
        // WriteZoneMember, which takes it apart by division.
        for (int i = 0; i < kZoneSlots; ++i)
            if (r.DisabledZones.Get(i) > -1.0)
                WriteZoneMember(int(r.DisabledZones.Get(i)));
        Line(QStringLiteral("</table>"));
        Line(kEndEntry);
    }
}

void TReportWriter::WriteTests()
{
    TTest& tests = *m_network.FTests;
    for (bool ok = tests.First(); ok; ok = tests.Next(tests.FRecNo)) {
        const RTestRec& r = tests.FRecord;
        SectionStart();
        Line(QStringLiteral("<tr><td>"));
        Line(TableStart());
        Status(Th(QStringLiteral("Test Mode ") + r.Name.str()));
        Line(HeaderRow(Th(QStringLiteral("Test Mode : ") + Esc(r.Name.str()))));
        Line(CauseHeading(r.Operator));
        WriteCauses(r);
        Line(HeaderRow(Th(QStringLiteral("Effect (Test)"))));
        Line(QStringLiteral("<tr>")
             + Td(QStringLiteral("Include Call Points: ") + (r.IncludeCallPoints ? QStringLiteral("Yes") : QStringLiteral("No")))
             + QStringLiteral("</tr>"));
        // 0 and 1 have names; with any other value the line ends after "Sounders: ".
        const QString sounders = r.OutputType == 0   ? QStringLiteral("Silent")
                                 : r.OutputType == 1 ? QStringLiteral("Audible")
                                                     : QString();
        Line(QStringLiteral("<tr>") + Td(QStringLiteral("Sounders: ") + sounders) + QStringLiteral("</tr>"));
        // Free slots are marked with -1 here, as in a disablement's zones.
        for (int i = 0; i < kZoneSlots; ++i)
            if (r.TestZones.Get(i) > -1.0)
                WriteZoneMember(int(r.TestZones.Get(i)));
        Line(QStringLiteral("</table>"));
        Line(kEndEntry);
    }
}
