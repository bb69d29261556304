#pragma once
// The configuration report's writer: the open project, the ticked option keys and the locale's
// separators in, the report's bytes out (Windows-1252, CR LF lines). It knows nothing of windows,
// so the report can be built, timed and compared without one.
#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

class TNetwork;
struct RNodeRec;
struct RSubDeviceRec;
class TLoopDeviceIndex;

// What the report takes from the user's system and from the window.
struct TReportSettings {
    int FontSize = 1;  // the size digit of every font element, 1 to 4
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    // The separators of the user's locale.
    static TReportSettings FromLocale();
};

// Panel labels by node number 1..64 (index 0 unused): "~~~~" where no panel has the number.
using TPanelLabels = std::array<QString, 65>;
inline const QString kNoPanelLabel = QStringLiteral("~~~~");

class TReportWriter {
public:
    TReportWriter(TNetwork& network, const TReportSettings& settings, const TPanelLabels& labels, QByteArray& out);
    ~TReportWriter();

    // The whole report: frame, title block, a section for each ticked key in order, legend.
    void WriteReport(const QStringList& tickedKeys);

    // The sections, each at the current end of the output.
    void WritePanel(int panelRecNo);
    void WriteLocalIO(int panelRecNo);
    void WriteIOModule(int moduleRecNo);
    void WriteLoop(int loopRecNo);
    void WriteDeviceRow(int deviceRecNo, int subAddress);
    void WriteActions();
    void WriteDisablements();
    void WriteTests();

    // Member writers of the cause-and-effect sections: three lines, or none when a record on the
    // way is missing.
    void WriteDeviceMember(int subDeviceRecNo);
    void WriteZoneMember(int zoneValue);
    void WriteZoneRange(int first, int last, int filter);
    void WriteLoopMember(int loopRecNo);
    void WriteLocalIOMember(int localIORecNo);
    void WriteChannelMember(int channelRecNo);


    // The progress of the sections for the window's status line: a few times a second, and an empty
    // text at the end.
    std::function<void(const QString&)> FStatus;
    // Set (by the status callback) to stop the report after the section under way; the output is
    // then a report cut short.
    bool FStop = false;
    // Where each row of the table that holds the sections starts (a section, an entry, the legend),
    // as offsets into the output: a view can show the report a few rows at a time.
    std::vector<qsizetype> FSectionStarts;
    // The opening of that table: shown around a part of the report, it keeps the look of the whole.
    static QByteArray SectionFrame();

    // A Format-style pattern ("%.02d", "%.3d", "%.02n", "%.01d", "%.02D" and literal text) with
    // its numbers: the one place the report turns numbers into text.
    QString Fmt(QStringView pattern, std::initializer_list<double> args) const;
    // A project text made safe for the markup.
    static QString Esc(const QString& text);

    // The fragments every line is made of, at the report's font size.
    QString Cell() const { return m_cell; }
    QString HeaderCell() const { return m_headerCell; }
    static QString TableStart();

private:
    // The output is written in bytes as it goes: a large report is mostly the same few fragments, and
    // turning each row into text and back would cost many times the writing.
    void Line(const QString& text);
    // The output is kept longer than what was written (m_used bytes) and cut to it when the writer
    // is done, so that a put is a copy into place rather than a call into the array.
    char* Room(qsizetype n)
    {
        if (m_used + n > m_out.size())
            Grow(n);
        char* at = m_out.data() + m_used;
        m_used += n;
        return at;
    }
    void Grow(qsizetype n);
    void Settle();
    void Put(QByteArrayView bytes) { std::memcpy(Room(bytes.size()), bytes.data(), size_t(bytes.size())); }
    void Put(char c) { *Room(1) = c; }
    void PutText(QStringView text, bool escaped);
    template <int N>
    void PutStored(const char (&data)[N], int length, bool escaped);
    void PutInt(qint64 value, int width = 0);
    void PutFixed(double value, int decimals);
    void PutFormat(QStringView pattern, std::initializer_list<double> args);
    void FormatTo(std::string& out, QStringView pattern, std::initializer_list<double> args) const;
    void PutCell(QByteArrayView content);
    void PutEmptyCell() { Put(m_emptyCell); }
    void Eol() { Put("\r\n"); }
    void SectionStart() { FSectionStarts.push_back(m_used); }
    // True when the status line is due a new text; the text is made only then.
    bool StatusDue();
    void Status(const QString& text);
    QString Th(const QString& caption) const { return m_headerCell + caption + QStringLiteral("</font></th>"); }
    QString Td(const QString& text) const { return m_cell + text + QStringLiteral("</td>"); }
    // Header cells as a row of their own: left open, a text document opens the row with an empty
    // cell before them and they stand a column to the right of their data.
    static QString HeaderRow(const QString& cells) { return QStringLiteral("<tr>") + cells + QStringLiteral("</tr>"); }
    void BuildHeaderRows();
    void WriteTitle();
    void WriteLegend();
    void WritePanelMatrix(const RNodeRec& panel, const QString& name);
    void WriteSensorSetting(const RSubDeviceRec& point, int deviceType, char panelType);
    void WriteSounderCells(const RSubDeviceRec& point, int deviceType, int defaultVolume);
    // What the rows need of a device type, looked up once per type.
    struct TTypeInfo {
        int SubAddressCount = 0;
        int Family = -1;
        QByteArray NameCell;
    };
    const TTypeInfo& TypeInfo(int deviceType);
    // A cell of a catalogue name, escaped like any text (action 0 is "<None>"), made once per key.
    const QByteArray& NameCell(QHash<int, QByteArray>& cells, int key, const std::function<QString()>& name);
    QString IOFlags(bool e, bool m, bool s, bool f, bool u, bool a) const;
    // A panel's own input or output by its type: numbered outputs on a single-loop panel.
    QString LocalIOName(int type, bool variant) const;
    QString CauseHeading(int op) const;
    // A member's three lines: a row and cell of the entry's table around the text.
    void MemberLine(const QString& text);
    template <typename Rec>
    void WriteCauses(const Rec& r);

    TNetwork& m_network;
    TReportSettings m_settings;
    const TPanelLabels& m_labels;
    QByteArray& m_out;
    qsizetype m_used;
    QElapsedTimer m_statusShown;
    int m_statusAsks = 0;
    bool m_single;
    bool m_lite;
    QString m_cell;
    QString m_headerCell;
    QString m_wideHeaderCell;
    QString m_panelHeaderRow;
    QString m_ioHeaderRow;
    QString m_deviceHeaderRow;
    QString m_channelHeaderRow;
    std::unique_ptr<TLoopDeviceIndex> m_deviceIndex;  // made by the first loop section
    // Fragments of the rows that repeat by the thousand, made once.
    QByteArray m_cellBytes;       // m_cell in bytes
    QByteArray m_emptyCell;       // an empty cell
    QByteArray m_thousandBytes;   // the separators in the report's bytes
    QByteArray m_decimalBytes;
    QHash<int, TTypeInfo> m_types;
    QHash<int, QByteArray> m_kindCells;    // by point kind: its name cell
    QHash<int, QByteArray> m_actionCells;  // by input action: its name cell
    QHash<int, QByteArray> m_loopMemberTexts;  // by loop: a device member's text up to its address
};

// The pattern texts of an output's or sounder's tone pattern, empty for other values.
QString ReportPatternText(int pattern);
