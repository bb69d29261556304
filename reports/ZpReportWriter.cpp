#include "reports/ZpReportWriter.h"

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
#include "ui/ZpLoopDevices.h"

namespace {
const QString kFont = QStringLiteral("<font face = \"Tahoma, Arial\" size =");
const QString kBreakRow = QStringLiteral("</td></tr><tr>");
const QString kEndEntry = QStringLiteral("</td></tr><tr><td><br></td></tr>");

// How many slots of each member list the report reads.
constexpr int kDeviceSlots = 2000;
constexpr int kLocalIOSlots = 640;
constexpr int kChannelSlots = 512;
constexpr int kZoneSlots = 500;
constexpr int kLoopSlots = 256;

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

QString RingModeText(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("Common");
    case 1: return QStringLiteral("Zonal");
    case 2: return QStringLiteral("Two Stage");
    case 3: return QStringLiteral("Hotel Mode");
    default: return QString();
    }
}

QString EffectModeText(int outputType)
{
    switch (outputType) {
    case 1: return QStringLiteral("Intermittent");
    case 2: return QStringLiteral("Continuous");
    case 3: return QStringLiteral("March");
    default: return QString();
    }
}

QString LogicName(int op)
{
    switch (op) {
    case 1: return QStringLiteral("AND");
    case 2: return QStringLiteral("OR");
    case 4: return QStringLiteral("Coincidence");
    case 8: return QStringLiteral("NOT");
    default: return QString();
    }
}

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
    const auto separatorOf = [](const QString& format, QChar fallback) {
        for (const QChar c : format)
            if (!c.isLetter() && c != u' ' && c != u'\'')
                return c;
        return fallback;
    };
    s.DateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
    s.TimeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
    s.DecimalSeparator = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
    s.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator().at(0);
    return s;
}

TReportWriter::TReportWriter(TNetwork& network, const TReportSettings& settings, const TPanelLabels& labels,
                             QByteArray& out)
    : m_network(network), m_settings(settings), m_labels(labels), m_out(out), m_single(GetProductMode() == 1),
      m_lite(network.Host().IsLiteProject())
{
    const QString size = QString::number(settings.FontSize) + u'>';
    m_cell = QStringLiteral("<td>") + kFont + size;
    m_headerCell = QStringLiteral("<th align = left bgcolor=\"#C0C0C0\">") + kFont + size;
    m_wideHeaderCell = QStringLiteral("<th align = left bgcolor=\"#C0C0C0\" colspan=2>") + kFont + size;
    BuildHeaderRows();
}

TReportWriter::~TReportWriter()
{
    Flush();
}

QString TReportWriter::TableStart()
{
    return QStringLiteral("<table align = left CELLSPACING=0 CELLPADDING=4 frame = below border = 0>");
}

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

QString TReportWriter::Fmt(QStringView pattern, std::initializer_list<double> args) const
{
    QString out;
    auto arg = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        int precision = -1;
        qsizetype j = i + 1;
        if (pattern[j] == u'.') {
            precision = 0;
            for (++j; j < pattern.size() && pattern[j].isDigit(); ++j)
                precision = precision * 10 + pattern[j].digitValue();
        }
        if (j >= pattern.size() || arg == args.end()) {
            out += c;
            continue;
        }
        const QChar kind = pattern[j].toLower();
        const double value = *arg++;
        if (kind == u'd') {
            const qint64 v = qint64(value);
            QString digits = QString::number(v < 0 ? -v : v);
            if (digits.size() < precision)
                digits.prepend(QString(precision - digits.size(), u'0'));
            out += (v < 0 ? QStringLiteral("-") : QString()) + digits;
        } else {
            // A number with its decimals and the thousands grouped, in the user's separators.
            const int decimals = precision < 0 ? 2 : precision;
            const QString plain = QString::number(value < 0 ? -value : value, 'f', decimals);
            const qsizetype dot = plain.indexOf(u'.');
            const QString whole = dot < 0 ? plain : plain.left(dot);
            QString grouped;
            for (qsizetype k = 0; k < whole.size(); ++k) {
                if (k > 0 && (whole.size() - k) % 3 == 0)
                    grouped += m_settings.ThousandSeparator;
                grouped += whole[k];
            }
            if (value < 0 && plain.toDouble() != 0)
                grouped.prepend(u'-');
            out += grouped;
            if (dot >= 0)
                out += m_settings.DecimalSeparator + plain.mid(dot + 1);
        }
        i = j;
    }
    return out;
}

void TReportWriter::Line(const QString& text)
{
    // Encoded a block at a time: opening the converter for each of a large report's lines would
    // cost more than writing them.
    constexpr qsizetype kBlockChars = 1 << 20;
    m_text += text;
    m_text += QStringLiteral("\r\n");
    if (m_text.size() >= kBlockChars)
        Flush();
}

void TReportWriter::Flush()
{
    if (m_text.isEmpty())
        return;
    m_out += ToWin1252(m_text);
    m_text.clear();
}

void TReportWriter::Status(const QString& text)
{
    if (FStatus)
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
    m_panelHeaderRow = row({"Panel", "Fire", "Evac", "Alert", "Pre Al", "Security", "Fault", "Disab.", "Tech.", "Test"})
                       + m_headerCell + QStringLiteral("Status");
    m_ioHeaderRow = m_single ? row({"I/O", "Type", "Zone", "Flags", "Text"})
                             : row({"I/O", "Type", "Zone", "Flags", "Action", "1st Delay", "2nd Delay", "Text"});
    m_deviceHeaderRow = m_single ? row({"Address", "Device", "Type", "Zone", "Flags", "Action", "Setting", "Text"})
                                 : row({"Address", "Name", "Type", "Zone", "Flags", "Action", "Setting", "1st Delay",
                                        "2nd Delay", "Text"});
}

void TReportWriter::WriteReport(const QStringList& tickedKeys)
{
    Line(QStringLiteral("<html><body>"));
    WriteTitle();
    Line(QStringLiteral("<table width = 100% border = 0>"));
    const QString gap = QStringLiteral("<tr>") + m_cell + QStringLiteral("<br></td></tr>");
    bool legend = false;
    for (const QString& key : tickedKeys) {
        if (key.isEmpty())
            continue;
        const QChar letter = key.at(0);
        bool ok = false;
        const int number = key.mid(1).toInt(&ok);
        if (!ok && letter != u'J')
            continue;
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
            legend = true;
        } else if (letter == u'G') {
            WriteActions();
        } else if (letter == u'F') {
            WriteDisablements();
        } else if (letter == u'g') {
            WriteTests();
        }
    }
    if (legend)
        WriteLegend();
    Status(QString());
    Line(QStringLiteral("</table></font></body></html>"));
    Flush();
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
    Line(Th(QStringLiteral("Flags")));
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
    const RNodeRec p = nodes.FRecord;
    const QString name = Esc(p.Name.str());
    Status(QStringLiteral("Panel ") + p.Name.str());
    const auto row = [this](const QString& label, const QString& value) {
        Line(QStringLiteral("<tr>") + Td(label) + Td(value) + QStringLiteral("</tr>"));
    };
    const QString number = QString::number(p.NodeNumber);
    if (p.Protocol == 'L') {
        Line(QStringLiteral("</td></tr><tr><td>"));
        Line(TableStart());
        Line(Th(QStringLiteral("Tarsk Repeater - ") + name));
        row(QStringLiteral("Text"), Esc(p.PanelText.str()));
        row(QStringLiteral("Network Address"), number);
    } else {
        Line(QStringLiteral("<tr><td>"));
        Line(TableStart());
        Line(Th(QStringLiteral("Panel")) + Th(name));
        row(QStringLiteral("Panel Text"), Esc(p.PanelText.str()));
        if (!m_single)
            row(QStringLiteral("Network Address"), number);
        if (p.ModemAttached == 1) {
            Line(QStringLiteral("<tr>") + Td(QStringLiteral("Panel Modem Installed")) + QStringLiteral("</tr>"));
            row(QStringLiteral("Phone Number"), Esc(p.SiteNumber.str()));
        }
        row(QStringLiteral("Ring Mode"), RingModeText(p.DefaultRingMode));
        if (p.Protocol == 'A')
            row(QStringLiteral("Intrinsically Safe"), p.IntrinsicallySafe ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (m_single)
            row(QStringLiteral("Sounders Delayed"), p.DefaultTone == 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (!m_single) {
            // The label cell carries its own closing tag, so the row has one "</td>" too many.
            row(QStringLiteral("First Node Address</td>"), QString::number(p.NetworkStartNode));
            row(QStringLiteral("Last Node Address</td>"), QString::number(p.NetworkEndNode));
        }
        if (p.Protocol != 'A')
            row(QStringLiteral("Default dB(A)"), QString::number(p.DefaultVolume));
        if (!m_single && p.Protocol != 'A')
            row(QStringLiteral("Default Tone"), QString::number(p.DefaultTone));
        if (m_single) {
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
        if (p.Protocol != '0') {
            Line(Th(QStringLiteral("Day of week")) + Th(QStringLiteral("Start")) + Th(QStringLiteral("End")));
            static const char* const days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
            for (int d = 0; d < 7; ++d) {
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
    if (m_network.NodeCount() > 1 && !m_lite && !m_single)
        WritePanelMatrix(p, name);
}

void TReportWriter::WritePanelMatrix(const RNodeRec& p, const QString& name)
{
    const int ownNode = p.NodeNumber;
    const bool repeater = p.Protocol == 'L';
    Line(TableStart());
    Line(m_wideHeaderCell + name + QStringLiteral(" - Network Interface</font></th>"));
    Line(QStringLiteral("<tr>") + m_panelHeaderRow + QStringLiteral("</td></tr>"));
    Line(QStringLiteral("<tr>"));
    static const char* const kinds[5] = {"Process", "Display", "Log", "Print", "Buzz "};
    for (int i = 1; i <= 64; ++i) {
        if (m_labels[size_t(i)] == kNoPanelLabel || i == ownNode)
            continue;
        Line(QStringLiteral("<tr>") + Td(Esc(m_labels[size_t(i)])) + QStringLiteral("</tr>"));
        for (int k = 0; k < 5; ++k) {
            if (repeater && (k == 2 || k == 3))
                continue;
            const uint16_t mask = p.NetworkEvents[k][i - 1];
            QString line = QStringLiteral("<tr>") + Td(QString::fromLatin1(kinds[k]));
            for (int bit = 0; bit < 10; ++bit)
                line += Td((mask >> bit) & 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
            Line(line + QStringLiteral("</tr>"));
        }
    }
    Line(QStringLiteral("</table></td></tr>"));
}

// ---- Local I/O and I/O module sections

QString TReportWriter::IOFlags(bool e, bool m, bool s, bool f, bool u, bool a) const
{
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

void TReportWriter::WriteLocalIO(int panelRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TLocalIO& points = *nodes.FLocalIO;
    if (!points.FindFirstOfNode(uint16_t(panelRecNo)) || !nodes.GotoRecord(points.FRecord.NodeKey))
        return;
    const QString panelName = nodes.FRecord.Name.str();
    const char panelType = nodes.FRecord.Protocol;
    const bool variant = nodes.IsVariantPanel();
    Line(TableStart());
    Line(Th(Esc(panelName) + QStringLiteral(" - Local I/O")));
    Line(QStringLiteral("<tr>") + m_ioHeaderRow + QStringLiteral("</tr>"));
    Status(QStringLiteral("Local I/O"));
    do {
        const RLocalIORec& r = points.FRecord;
        const int type = r.LIOType;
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
        if (!shown)
            continue;
        const QString name = m_single ? (type >= 0 && type < int(LocalOutputNames.size())
                                             ? QString::fromLatin1(LocalOutputNames[size_t(type)])
                                             : QString())
                                      : GetLocalIOName(type, variant);
        Status(QStringLiteral("Local I/O") + name);
        QString line = QStringLiteral("<tr>") + Td(Padded(name, 19));
        const QString zone = Fmt(u"%.02d", {double(r.Zone)});
        if (r.IsOutput) {
            QString flags = IOFlags(r.Evacuatable, r.DefRingMode, r.Silenceable, r.FaultOutput, false, r.PreAlarmOutput);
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
            line += Td(QStringLiteral("Input")) + Td(zone) + Td(flags) + Td(Padded(InputActionName(r.InputAction), 15));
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
    const RIOModuleRec m = modules.FRecord;
    if (!channels.FindFirstOfModule(m.RecNo) || !nodes.GotoRecord(m.NodeKey))
        return;
    const int type = m.ModuleType;
    Line(TableStart());
    Line(m_wideHeaderCell + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - ") + Esc(m.Name.str())
         + QStringLiteral(" - ") + QString::number(m.Address) + QStringLiteral("</font></th>"));
    if (type == 6) {
        Line(QStringLiteral("</table>"));
        return;
    }
    QStringList captions{QStringLiteral("Channel "), QStringLiteral("Type"), QStringLiteral("Zone"),
                         QStringLiteral("Flags"), QStringLiteral("Action"), QStringLiteral("1st Delay")};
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
        const QString action = Padded(InputActionName(c.InputAction), 15);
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
        if (type == 7) {
            const int number = (int(m.Address) - 20) * 16 + n;
            if (number <= 198) {
                const QString line = channelCell(number) + inputCells + text;
                Status(QStringLiteral("I/O Module ") + line);
                Line(line);
                Line(QStringLiteral("</tr>"));
            }
        } else if (type == 15) {
            const QString line = channelCell(n) + Td(QStringLiteral("Input")) + Td(zone) + Td(lb) + Td(action)
                                 + m_cell + QStringLiteral("N/A") + m_cell + QStringLiteral("N/A") + text;
            Status(QStringLiteral("I/O Module ") + line);
            Line(line);
            Line(QStringLiteral("</tr>"));
        } else if (type == 1 || type == 5 || type == 8 || type == 9 || type == 32) {
            if (type == 8 && (n < 1 || n > 8))
                continue;
            const bool zoneBoardRow = n == 1 || n == 3 || n == 5 || n == 6 || n == 9 || n == 11 || n == 13 || n == 15;
            if (type != 5 || zoneBoardRow) {
                QString line = channelCell(n);
                if (c.IsOutput) {
                    line += outputCells;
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
            if ((n >= 1 && n <= 8) || n == 15 || n == 16) {
                QString label;
                TIOModule::TemplateChannelName(3, n, label);
                Status(QStringLiteral("I/O Sounder Brd ") + label);
                Line(QStringLiteral("<tr>") + Td(label) + (c.IsOutput ? outputCells + secondDelay : inputCells) + text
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
    const RLoopRec loop = loops.FRecord;
    if (!nodes.GotoRecord(loop.NodeKey))
        return;
    const RNodeRec& p = nodes.FRecord;
    Status(QStringLiteral("Loop ") + QString::number(loop.LoopNumber));
    Line(TableStart());
    Line(m_wideHeaderCell + Esc(p.Name.str()) + QStringLiteral(" - Loop ")
         + QString::number(int(loop.LoopNumber) + int(p.LoopOffset) + 1) + QStringLiteral(" (")
         + QString::number(loop.DeviceCount) + QStringLiteral(" Devices)</font></th>"));
    if (loop.DeviceCount != 0)
        Line(QStringLiteral("<tr>") + m_deviceHeaderRow + QStringLiteral("</tr>"));
    TDevice& devices = *loops.FDevices;
    // One pass over the device table for the whole report, not one per loop or per address.
    if (!m_deviceIndex)
        m_deviceIndex = std::make_unique<TLoopDeviceIndex>(devices);
    int found = 0;
    for (int address = 1; address <= 254; ++address) {
        const int device = m_deviceIndex->DeviceAt(loopRecNo, address);
        if (device >= 0 && devices.GotoRecord(device)) {
            ++found;
            RDeviceTemplateV2 t;
            GetDeviceTemplate(devices.FRecord.DeviceType, t);
            const int deviceRecNo = devices.FRecNo;
            for (int sub = 0; sub < t.SubAddressCount; ++sub) {
                Line(QStringLiteral("<tr>"));
                WriteDeviceRow(deviceRecNo, sub);
                Line(QStringLiteral("</tr>"));
            }
        }
        if (found >= loop.DeviceCount)
            break;
    }
    Line(QStringLiteral("</table>"));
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

void TReportWriter::WriteDeviceRow(int deviceRecNo, int subAddress)
{
    TNetNode& nodes = *m_network.FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& points = *devices.FSubDevices;
    if (!devices.GotoRecord(deviceRecNo) || !points.FindSubAddress(devices.FRecord.RecNo, subAddress))
        return;
    const RDeviceRec& d = devices.FRecord;
    const RSubDeviceRec& s = points.FRecord;
    const int type = d.DeviceType;
    const RNodeRec& p = nodes.FRecord;  // the loop section made the panel current
    Status(QStringLiteral("Device") + Fmt(u"%.3d.%.2d", {double(d.Address), double(subAddress)}));
    RDeviceTemplateV2 t;
    GetDeviceTemplate(type, t);
    QString kind;
    GetDeviceKindName(s.Kind, kind);
    QString flags;
    const auto flag = [&flags](bool on, char16_t letter) {
        if (on)
            flags += QChar(letter);
    };
    flag(s.Evacuatable, u'E');
    flag(s.DefRingMode, u'M');
    flag(s.Silenceable, u'S');
    flag(s.FaultOutput, u'F');
    flag(s.PreAlarmOutput, u'A');
    flag(!m_single && s.Latching, u'L');
    flag(s.PreAlarm, u'P');
    flag(!m_single && s.OutputDelayBypass, u'B');
    flag(m_single && s.DayNight, u'D');
    flag(type == 80 ? !s.FlashPollLed : s.FlashPollLed != 0, u'H');
    flag(m_single && s.Resettable, u'R');
    QString line = Td(Fmt(u"%.03d.%.02d", {double(d.Address), double(subAddress)})) + Td(Padded(t.ShortName, 10))
                   + Td(Padded(kind, 15)) + Td(Fmt(u"%.02d", {double(s.Zone)})) + Td(flags);
    const QString delays = Td(Fmt(u"%.02n", {s.DelayStage1})) + Td(Fmt(u"%.02n", {s.DelayStage2}));
    switch (s.Kind) {
    case 2:
        WriteSensorSetting(line, s, type, p.Protocol);
        line += u'\t';
        if (!m_single)
            line += Td(Fmt(u" %.02d", {double(s.InputDelay)})) + Td(QString());
        break;
    case 7:
        WriteSounderCells(line, s, type, p.DefaultVolume);
        if (!m_single)
            line += delays;
        break;
    case 6:
        line += Td(QString()) + Td(type == 19 || type == 105 || type == 136 ? ReportPatternText(s.Data1) : QString());
        if (!m_single)
            line += delays;
        break;
    case 3:
    case 4:
    case 5:
        line += Td(InputActionName(s.InputAction)) + Td(QString());
        if (!m_single)
            line += Td(Fmt(u" %.02d", {double(s.InputDelay)})) + Td(QString());
        break;
    case 1:
        for (int i = 0; i < (m_single ? 2 : 4); ++i)
            line += Td(QString());
        break;
    default:
        break;
    }
    Line(line + Td(Esc(s.Location.str())));
}

void TReportWriter::WriteSensorSetting(QString& line, const RSubDeviceRec& s, int type, char panelType)
{
    const double day = s.DaySensitivity / 100.0;
    const double night = s.NightSensitivity / 100.0;
    const QString fire = Td(QStringLiteral("Fire"));
    if (panelType == 'H') {
        if (type == 80)
            line += fire
                    + Td((s.Data1 > 0 ? QStringLiteral("D-Rise ") : Fmt(u"D%.02n ", {day}))
                         + (s.Data2 > 0 ? QStringLiteral("N-Rise") : Fmt(u"N%.02n ", {night})));
        else if (m_single)
            line += fire + Td(Fmt(u"%.02n ", {day}));
        else
            line += fire + Td(Fmt(u"D%.02n N%.02n", {day, night}));
    } else if (panelType == 'A') {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        line += fire;
        if (t.Family == 1)
            line += m_single ? Td(Fmt(u"Mode %.01d ", {double(s.Data1)}))
                             : Td(Fmt(u"DM%.01d NM%.01d", {double(s.Data1), double(s.Data2)}));
        else if (type != 60)
            line += m_single ? Td(Fmt(u"%.01d", {double(s.DaySensitivity / 100)}))
                             : Td(Fmt(u"D%.01d N%.01d", {double(s.DaySensitivity / 100), double(s.NightSensitivity / 100)}));
        else
            line += Td(QString()) + (m_single ? QString() : QStringLiteral("\t"));
    }
}

void TReportWriter::WriteSounderCells(QString& line, const RSubDeviceRec& s, int type, int defaultVolume)
{
    QString setting;
    if (IsPlainSounder(type)) {
        line += Td(QString());
        setting = s.Data1 == 0 ? Td(Fmt(u"%.02ddB (Def.)", {double(defaultVolume)})) : Td(Fmt(u"%.02ddB", {double(s.Data1)}));
    }
    if (type == 16)
        setting = Td(QStringLiteral("100 dB")) + Td(QString());
    else if (!IsPlainSounder(type) && type != 114)
        setting = Td(QString()) + Td(QString());
    if (type == 71 || type == 72)
        line += QStringLiteral("</td>") + m_cell + ReportPatternText(s.Data1);
    line += setting;
}

// ---- Cause-and-effect sections

QString TReportWriter::CauseHeading(int op) const
{
    return QStringLiteral("<tr>") + Th(QStringLiteral("Cause (") + LogicName(op) + u')') + QStringLiteral("</tr>");
}

void TReportWriter::WriteDeviceMember(int subDeviceRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TDevice& devices = *nodes.FLoops->FDevices;
    TSubDevice& points = *devices.FSubDevices;
    if (!points.GotoRecord(subDeviceRecNo) || !devices.GotoRecord(points.FRecord.DeviceKey)
        || !nodes.FLoops->GotoRecord(devices.FRecord.LoopKey) || !nodes.GotoRecord(nodes.FLoops->FRecord.NodeKey))
        return;
    Line(QStringLiteral("<tr>") + m_cell);
    Line(u'\t' + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - Loop ")
         + QString::number(int(nodes.FLoops->FRecord.LoopNumber) + int(nodes.FRecord.LoopOffset) + 1)
         + QStringLiteral(" Address ")
         + Fmt(u"%.3d.%.2d", {double(devices.FRecord.Address), double(points.FRecord.SubAddress)}));
    Line(QStringLiteral("</td></tr>"));
}

void TReportWriter::WriteZoneMember(int v)
{
    const int node = (v / 512) % 256;
    const int zone = v % 512;
    Line(QStringLiteral("<tr>") + m_cell);
    Line(QStringLiteral("\tZone ") + QString::number(zone) + u' '
         + (node != 0 ? QStringLiteral("Node ") + QString::number(node) : QStringLiteral("Global")));
    Line(QStringLiteral("</td></tr>"));
}

void TReportWriter::WriteZoneRange(int first, int last, int filter)
{
    QString name;
    GetDeviceFilterName(filter, name);
    Line(QStringLiteral("<tr>") + m_cell);
    Line(QStringLiteral("\tZone Range ") + QString::number(first) + QStringLiteral(" - ") + QString::number(last)
         + QStringLiteral(", Device Type : ") + name);
    Line(QStringLiteral("</td></tr>"));
}

void TReportWriter::WriteLoopMember(int loopRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    if (!nodes.FLoops->GotoRecord(loopRecNo) || !nodes.GotoRecord(nodes.FLoops->FRecord.NodeKey))
        return;
    Line(QStringLiteral("<tr>") + m_cell);
    Line(u'\t' + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - Loop ")
         + QString::number(int(nodes.FLoops->FRecord.LoopNumber) + int(nodes.FRecord.LoopOffset) + 1));
    Line(QStringLiteral("</td></tr>"));
}

void TReportWriter::WriteLocalIOMember(int localIORecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TLocalIO& points = *nodes.FLocalIO;
    if (!points.GotoRecord(localIORecNo) || !nodes.GotoRecord(points.FRecord.NodeKey))
        return;
    const int type = points.FRecord.LIOType;
    const QString name = m_single ? (type >= 0 && type < int(LocalOutputNames.size())
                                         ? QString::fromLatin1(LocalOutputNames[size_t(type)])
                                         : QString())
                                  : GetLocalIOName(type, nodes.IsVariantPanel());
    Line(QStringLiteral("<tr>") + m_cell);
    Line(u'\t' + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - ") + name);
    Line(QStringLiteral("</td></tr>"));
}

void TReportWriter::WriteChannelMember(int channelRecNo)
{
    TNetNode& nodes = *m_network.FNodes;
    TIOModule& modules = *nodes.FIOModules;
    TIOChannel& channels = *modules.FChannels;
    if (!channels.GotoRecord(channelRecNo) || !modules.FindRecNo(channels.FRecord.ModuleKey)
        || !nodes.GotoRecord(modules.FRecord.NodeKey))
        return;
    Line(QStringLiteral("<tr>") + m_cell);
    Line(u'\t' + Esc(nodes.FRecord.Name.str()) + QStringLiteral(" - ") + Esc(modules.FRecord.Name.str()) + u' '
         + QString::number(modules.FRecord.Address) + QStringLiteral(" - Channel ")
         + Fmt(u"%.2d", {double(channels.FRecord.Number)}));
    Line(QStringLiteral("</td></tr>"));
}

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
        const RActionRec& r = actions.FRecord;
        const QString name = r.Name.str();
        Status(QStringLiteral("Action ") + name);
        Line(QStringLiteral("<tr><td>"));
        Line(TableStart());
        Line(Th(QStringLiteral("Action : ") + Esc(name)));
        Line(CauseHeading(r.Operator));
        WriteCauses(r);
        // Zone words are read unsigned: the zones of panel 64 are listed like any other.
        for (int i = 0; i < kZoneSlots; ++i)
            if (r.InputZones.GetZone(i) > 0)
                WriteZoneMember(r.InputZones.GetZone(i));
        if (r.InputZoneFrom > 0)
            WriteZoneRange(r.InputZoneFrom, r.InputZoneTo, r.DeviceFilter);
        if (r.GroupRef >= 0 && m_network.FGroups->GotoRecord(r.GroupRef))
            Line(u'\t' + Esc(m_network.FGroups->FRecord.Name.str()));
        Line(Th(QStringLiteral("Effect (") + EffectModeText(r.OutputType) + u')'));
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
        Line(QStringLiteral("<tr><td>"));
        Line(TableStart());
        Status(QStringLiteral("Disablement ") + r.Name.str());
        Line(Th(QStringLiteral("Disablement : ") + Esc(r.Name.str())));
        Line(CauseHeading(r.Operator));
        WriteCauses(r);
        Line(Th(QStringLiteral("Effect (Disablement)")));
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
        Line(QStringLiteral("<tr><td>"));
        Line(TableStart());
        Status(Th(QStringLiteral("Test Mode ") + r.Name.str()));
        Line(Th(QStringLiteral("Test Mode : ") + Esc(r.Name.str())));
        Line(CauseHeading(r.Operator));
        WriteCauses(r);
        Line(Th(QStringLiteral("Effect (Test)")));
        Line(QStringLiteral("<tr>")
             + Td(QStringLiteral("Include Call Points: ") + (r.IncludeCallPoints ? QStringLiteral("Yes") : QStringLiteral("No")))
             + QStringLiteral("</tr>"));
        const QString sounders = r.OutputType == 0   ? QStringLiteral("Silent")
                                 : r.OutputType == 1 ? QStringLiteral("Audible")
                                                     : QString();
        Line(QStringLiteral("<tr>") + Td(QStringLiteral("Sounders: ") + sounders) + QStringLiteral("</tr>"));
        for (int i = 0; i < kZoneSlots; ++i)
            if (r.TestZones.Get(i) > -1.0)
                WriteZoneMember(int(r.TestZones.Get(i)));
        Line(QStringLiteral("</table>"));
        Line(kEndEntry);
    }
}
