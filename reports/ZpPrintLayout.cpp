#include "reports/ZpPrintLayout.h"

#include <algorithm>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {
// Every table's cells stand this far apart, their text this far below and above their edges: the
// report's tables about as the preview shows them.
constexpr double kSpacing = 2;
constexpr double kRowPadding = 2;
// A cell's text wider than its column by less than this is taken to fit (the widths are sums).
constexpr double kSlack = 0.01;
// More columns than any report has; a span past it is taken as this.
constexpr int kMostSpan = 1000;
constexpr QChar kLineBreak = QChar::LineSeparator;

struct TTag {
    QString Name;  // lower case
    bool Closing = false;
    std::vector<std::pair<QString, QString>> Attributes;  // names in lower case

    QString Attribute(QStringView name) const
    {
        for (const auto& [key, value] : Attributes)
            if (key == name)
                return value;
        return {};
    }
};

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The tag that starts at `text[at]` (a '<'), and where it ends; no tag when the '<' opens none (a
// '<' before no letter, or with no '>' after it), when it stands as text.
bool ReadTag(QStringView text, qsizetype at, TTag& tag, qsizetype& end)
{
    const qsizetype close = text.indexOf(u'>', at);
    if (close < 0)
        return false;
    qsizetype i = at + 1;
    tag = TTag();
    if (i < close && text[i] == u'/') {
        tag.Closing = true;
        ++i;
    }
    const qsizetype nameFrom = i;
    while (i < close && (text[i].isLetterOrNumber()))
        ++i;
    if (i == nameFrom || !text[nameFrom].isLetter())
        return false;
    tag.Name = text.sliced(nameFrom, i - nameFrom).toString().toLower();
    while (i < close) {
        while (i < close && (IsSpace(text[i]) || text[i] == u'/'))
            ++i;
        const qsizetype keyFrom = i;
        while (i < close && !IsSpace(text[i]) && text[i] != u'=' && text[i] != u'/')
            ++i;
        if (i == keyFrom)
            break;
        QString key = text.sliced(keyFrom, i - keyFrom).toString().toLower();
        while (i < close && IsSpace(text[i]))
            ++i;
        QString value;
        if (i < close && text[i] == u'=') {
            ++i;
            while (i < close && IsSpace(text[i]))
                ++i;
            if (i < close && (text[i] == u'"' || text[i] == u'\'')) {
                const QChar quote = text[i];
                qsizetype valueEnd = text.indexOf(quote, i + 1);
                if (valueEnd < 0 || valueEnd > close)
                    valueEnd = close;
                value = text.sliced(i + 1, valueEnd - i - 1).toString();
                i = std::min(valueEnd + 1, close);
            } else {
                const qsizetype valueFrom = i;
                while (i < close && !IsSpace(text[i]))
                    ++i;
                value = text.sliced(valueFrom, i - valueFrom).toString();
            }
        }
        tag.Attributes.emplace_back(std::move(key), std::move(value));
    }
    end = close + 1;
    return true;
}

// The character an entity at `text[at]` (a '&') stands for, and where it ends; none for an
// entity not known, which stands as written.
bool ReadEntity(QStringView text, qsizetype at, QString& out, qsizetype& end)
{
    const qsizetype semicolon = text.indexOf(u';', at);
    if (semicolon < 0 || semicolon - at > 10)
        return false;
    const QStringView name = text.sliced(at + 1, semicolon - at - 1);
    static const std::pair<const char16_t*, char16_t> kNamed[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0xA0}};
    for (const auto& [entity, c] : kNamed)
        if (name == QStringView(entity)) {
            out = QChar(c);
            end = semicolon + 1;
            return true;
        }
    if (name.size() < 2 || name[0] != u'#')
        return false;
    bool ok = false;
    const uint code = name[1] == u'x' || name[1] == u'X' ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    const char32_t c = code;
    out = QString::fromUcs4(&c, 1);
    end = semicolon + 1;
    return true;
}

struct TFormat {
    QString Face;
    QString Size;
    int Heading = 0;
};

struct TCell {
    QString Text;
    TFormat Format;
    bool HasText = false;
    bool Header = false;
    int Span = 1;
    QColor Background;
    Qt::Alignment Align = Qt::AlignLeft;
    int Column = 0;
};

struct TRow {
    std::vector<TCell> Cells;
};

// A table, or the text between two tables.
struct TBlock {
    bool IsTable = false;
    std::vector<TRow> Rows;
    bool Centred = false;
    QStringList Lines;  // the text's, the last one open
    TFormat Format;
};

// Reads the report's tags into tables and text. Tables stand one after another (the report nests
// none inside a section); rows and cells outside a table are no structure, and their text stands
// as text.
class TReader {
public:
    std::vector<TBlock> Read(QStringView html)
    {
        qsizetype i = 0;
        QString run;
        const auto flush = [&] {
            if (!run.isEmpty())
                Append(run);
            run.clear();
        };
        while (i < html.size()) {
            const QChar c = html[i];
            if (c == u'<') {
                if (html.sliced(i).startsWith(u"<!--")) {
                    flush();
                    const qsizetype end = html.indexOf(u"-->", i + 4);
                    i = end < 0 ? html.size() : end + 3;
                    continue;
                }
                TTag tag;
                qsizetype end = 0;
                if (ReadTag(html, i, tag, end)) {
                    flush();
                    Tag(tag);
                    i = end;
                    continue;
                }
            } else if (c == u'&') {
                QString decoded;
                qsizetype end = 0;
                if (ReadEntity(html, i, decoded, end)) {
                    // Decoded, a space is no longer one to fold.
                    run += decoded == u" " ? QString(QChar(0xA0)) : decoded;
                    i = end;
                    continue;
                }
            }
            run += c;
            ++i;
        }
        flush();
        CloseTable();
        for (TBlock& block : m_blocks)
            if (!block.IsTable) {
                for (QString& line : block.Lines)
                    TrimEnd(line);
                if (!block.Lines.isEmpty() && block.Lines.constLast().isEmpty())
                    block.Lines.removeLast();
            }
        return std::move(m_blocks);
    }

private:
    static void TrimEnd(QString& text)
    {
        while (!text.isEmpty() && text.back() == u' ')
            text.chop(1);
    }

    // Folds runs of white space into one space, and none at the start of a line.
    static void AppendFolded(QString& to, QStringView text)
    {
        for (const QChar c : text) {
            if (IsSpace(c)) {
                if (to.isEmpty() || to.back() == u' ' || to.back() == kLineBreak)
                    continue;
                to += u' ';
            } else {
                to += c;
            }
        }
    }

    static bool AllSpace(QStringView text)
    {
        return std::all_of(text.begin(), text.end(), IsSpace);
    }

    TBlock& Paragraph()
    {
        if (m_blocks.empty() || m_blocks.back().IsTable) {
            m_blocks.emplace_back();
            m_blocks.back().Lines.append(QString());
            m_blocks.back().Format = m_format;
        }
        return m_blocks.back();
    }

    void Append(QStringView text)
    {
        if (m_inCell) {
            TCell& cell = m_blocks.back().Rows.back().Cells.back();
            if (!cell.HasText && !AllSpace(text)) {
                cell.HasText = true;
                cell.Format = m_format;
            }
            AppendFolded(cell.Text, text);
            return;
        }
        if (AllSpace(text))
            return;
        if (m_inTable) {
            // Text between a table's cells is kept, in a row of its own.
            OpenCell(TTag(), false);
            Append(text);
            CloseRow();
            return;
        }
        TBlock& paragraph = Paragraph();
        if (paragraph.Lines.size() == 1 && paragraph.Lines.constLast().isEmpty())
            paragraph.Format = m_format;
        AppendFolded(paragraph.Lines.last(), text);
    }

    void Tag(const TTag& tag)
    {
        const QString& name = tag.Name;
        if (name == u"table") {
            if (tag.Closing) {
                CloseTable();
                return;
            }
            CloseTable();
            TBlock table;
            table.IsTable = true;
            table.Centred = tag.Attribute(u"align").trimmed().compare(u"center", Qt::CaseInsensitive) == 0;
            m_blocks.push_back(std::move(table));
            m_inTable = true;
            m_format = TFormat();
        } else if (name == u"tr") {
            if (m_inTable)
                CloseRow();
        } else if (name == u"td" || name == u"th") {
            if (!m_inTable)
                return;
            CloseCell();
            if (!tag.Closing)
                OpenCell(tag, name == u"th");
        } else if (name == u"br") {
            if (m_inCell) {
                QString& text = m_blocks.back().Rows.back().Cells.back().Text;
                TrimEnd(text);
                text += kLineBreak;
            } else if (!m_inTable) {
                TBlock& paragraph = Paragraph();
                TrimEnd(paragraph.Lines.last());
                paragraph.Lines.append(QString());
            }
        } else if (name == u"font") {
            m_format.Face = tag.Closing ? QString() : tag.Attribute(u"face");
            m_format.Size = tag.Closing ? QString() : tag.Attribute(u"size").trimmed();
        } else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
            m_format.Heading = tag.Closing ? 0 : name[1].digitValue();
        }
    }

    void OpenCell(const TTag& tag, bool header)
    {
        TBlock& table = m_blocks.back();
        if (!m_inRow) {
            table.Rows.emplace_back();
            m_inRow = true;
        }
        TCell cell;
        cell.Header = header;
        cell.Span = std::clamp(tag.Attribute(u"colspan").trimmed().toInt(), 1, kMostSpan);
        const QString background = tag.Attribute(u"bgcolor").trimmed();
        if (!background.isEmpty())
            cell.Background = QColor::fromString(background);
        const QString align = tag.Attribute(u"align").trimmed().toLower();
        cell.Align = align == u"center"  ? Qt::AlignHCenter
                     : align == u"right" ? Qt::AlignRight
                     : align == u"left"  ? Qt::AlignLeft
                     : header            ? Qt::AlignHCenter
                                         : Qt::AlignLeft;
        // A cell's font tags end with it.
        m_format = TFormat();
        cell.Format = m_format;
        table.Rows.back().Cells.push_back(std::move(cell));
        m_inCell = true;
    }

    void CloseCell()
    {
        if (!m_inCell)
            return;
        TCell& cell = m_blocks.back().Rows.back().Cells.back();
        while (!cell.Text.isEmpty() && (cell.Text.back() == u' ' || cell.Text.back() == kLineBreak))
            cell.Text.chop(1);
        if (!cell.HasText)
            cell.Format = m_format;
        m_format = TFormat();
        m_inCell = false;
    }

    void CloseRow()
    {
        CloseCell();
        m_inRow = false;
    }

    void CloseTable()
    {
        if (!m_inTable)
            return;
        CloseRow();
        m_inTable = false;
        m_format = TFormat();
    }

    std::vector<TBlock> m_blocks;
    TFormat m_format;
    bool m_inTable = false;
    bool m_inRow = false;
    bool m_inCell = false;
};

// A row that heads what follows it: header cells only, or a single cell over a row of several (a
// panel's name over its rows in the network matrix).
bool IsHeading(const TBlock& table, size_t row)
{
    const std::vector<TCell>& cells = table.Rows[row].Cells;
    if (cells.empty())
        return false;
    if (std::all_of(cells.begin(), cells.end(), [](const TCell& cell) { return cell.Header; }))
        return true;
    return cells.size() == 1 && row + 1 < table.Rows.size() && table.Rows[row + 1].Cells.size() > 1;
}

// Lays `layout` out in lines `width` wide (unbounded when negative); returns its height.
double LayOut(QTextLayout& layout, double width)
{
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width < 0 ? 1e9 : std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

double NaturalWidth(const QTextLayout& layout)
{
    double width = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        width = std::max(width, layout.lineAt(i).naturalTextWidth());
    return width;
}

// Each column's width from the cells': a cell wider than the columns it spans widens them alike.
std::vector<double> ColumnWidths(const TBlock& table, const std::vector<std::vector<double>>& cellWidths,
                                 int columns)
{
    std::vector<double> widths(size_t(columns), 0);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t r = 0; r < table.Rows.size(); ++r)
            for (size_t c = 0; c < table.Rows[r].Cells.size(); ++c) {
                const TCell& cell = table.Rows[r].Cells[c];
                const double need = cellWidths[r][c];
                if ((cell.Span == 1) != (pass == 0))
                    continue;
                const int last = std::min(columns, cell.Column + cell.Span);
                double have = kSpacing * (last - cell.Column - 1);
                for (int k = cell.Column; k < last; ++k)
                    have += widths[size_t(k)];
                if (need > have)
                    for (int k = cell.Column; k < last; ++k)
                        widths[size_t(k)] += (need - have) / (last - cell.Column);
            }
    return widths;
}

// The width of each cell's longest word.
std::vector<std::vector<double>> LongestWords(const std::vector<std::vector<QTextLayout*>>& layouts)
{
    std::vector<std::vector<double>> widths(layouts.size());
    for (size_t r = 0; r < layouts.size(); ++r)
        for (QTextLayout* layout : layouts[r]) {
            double need = 0;
            if (layout) {
                QTextOption option = layout->textOption();
                option.setWrapMode(QTextOption::WordWrap);
                layout->setTextOption(option);
                LayOut(*layout, 0);
                need = NaturalWidth(*layout);
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                layout->setTextOption(option);
            }
            widths[r].push_back(need);
        }
    return widths;
}

// Columns as wide as `widest` fitted into `room`: each keeps its longest word (`least`) and the room
// left goes to the columns in the measure they would take more. Where even the longest words do
// not fit, the widest columns give up their width down to a width they all keep, and their words
// break rather than run off the page.
std::vector<double> FittedWidths(const std::vector<double>& widest, const std::vector<double>& least, double room)
{
    double sumLeast = 0, flex = 0;
    for (size_t c = 0; c < widest.size(); ++c) {
        sumLeast += least[c];
        flex += std::max(0.0, widest[c] - least[c]);
    }
    std::vector<double> widths(widest.size());
    if (sumLeast >= room) {
        // The width no column goes past, found by halves.
        double low = 0, high = room;
        for (int i = 0; i < 50; ++i) {
            const double cap = (low + high) / 2;
            double sum = 0;
            for (const double w : least)
                sum += std::min(w, cap);
            (sum > room ? high : low) = cap;
        }
        for (size_t c = 0; c < widest.size(); ++c)
            widths[c] = std::min(least[c], low);
        return widths;
    }
    for (size_t c = 0; c < widest.size(); ++c)
        widths[c] = least[c] + (flex > 0 ? std::max(0.0, widest[c] - least[c]) * (room - sumLeast) / flex : 0);
    return widths;
}
}  // namespace

const TPrintFonts::TFont& TPrintFonts::For(const QString& face, const QString& size, bool header, int heading)
{
    const auto key = std::make_tuple(face, size, header, heading);
    const auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second;
    // The same tags in a document of their own; a value that would break out of its attribute is
    // left out.
    QString html = header ? QStringLiteral("<table><tr><th>") : QStringLiteral("<table><tr><td>");
    const auto safe = [](const QString& value) {
        return !value.contains(u'"') && !value.contains(u'<') && !value.contains(u'>');
    };
    if (!face.isEmpty() || !size.isEmpty()) {
        html += QStringLiteral("<font");
        if (!face.isEmpty() && safe(face))
            html += QStringLiteral(" face=\"") + face + u'"';
        if (!size.isEmpty() && safe(size))
            html += QStringLiteral(" size=\"") + size + u'"';
        html += u'>';
    }
    if (heading > 0)
        html += QStringLiteral("<h%1>").arg(heading);
    html += QStringLiteral("x</td></tr></table>");
    QTextDocument doc;
    doc.setDefaultFont(m_base);
    doc.setHtml(html);
    const QTextCursor x = doc.find(QStringLiteral("x"));
    TFont font;
    font.Font = x.isNull() ? m_base : x.charFormat().font();
    // A PDF's text is read back from the glyphs drawn: a ligature reads as a character of its own
    // (the "ff" of "Effect" as U+FB00), and no search or copy of the word finds it. A letter spacing,
    // even one that moves nothing, makes the shaping leave out the ligatures of the scripts that do
    // not need them.
    font.Font.setLetterSpacing(QFont::PercentageSpacing, 100);
    const QFontMetricsF metrics(font.Font);
    font.LineHeight = metrics.height() + std::max(0.0, metrics.leading());
    return m_fonts.emplace(key, font).first->second;
}

TPrintedSection::TPrintedSection(const QString& html, double width, TPrintFonts& fonts)
{
    const auto fontOf = [&fonts](const TFormat& format, bool header) -> const TPrintFonts::TFont& {
        return fonts.For(format.Face, format.Size, header, format.Heading);
    };
    const auto addLines = [this](const QTextLayout& layout, QPointF origin) {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            m_lines.push_back({&layout, i, origin, origin.y() + line.y(), origin.y() + line.y() + line.height()});
        }
    };
    const auto newLayout = [this](const QString& text, const QFont& font, Qt::Alignment align) -> QTextLayout& {
        auto layout = std::make_unique<QTextLayout>(text, font);
        // Drawn from the shapes made for the layout, not shaped again.
        layout->setCacheEnabled(true);
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        m_layouts.push_back(std::move(layout));
        return *m_layouts.back();
    };

    double y = 0;
    // The lines of each heading row, from the first to one past the last.
    std::vector<std::pair<size_t, size_t>> headings;
    TReader reader;
    std::vector<TBlock> blocks = reader.Read(html);
    for (TBlock& block : blocks) {
        if (!block.IsTable) {
            const TPrintFonts::TFont& font = fontOf(block.Format, false);
            for (const QString& text : block.Lines) {
                if (text.isEmpty()) {
                    y += font.LineHeight;
                    continue;
                }
                QTextLayout& layout = newLayout(text, font.Font, Qt::AlignLeft);
                const double height = LayOut(layout, width);
                addLines(layout, QPointF(0, y));
                y += height;
            }
            continue;
        }

        int columns = 0;
        std::vector<std::vector<double>> natural(block.Rows.size());
        std::vector<std::vector<double>> heights(block.Rows.size());
        std::vector<std::vector<QTextLayout*>> layouts(block.Rows.size());
        for (size_t r = 0; r < block.Rows.size(); ++r) {
            int column = 0;
            for (TCell& cell : block.Rows[r].Cells) {
                cell.Column = column;
                column += cell.Span;
                QTextLayout* layout = nullptr;
                double need = 0;
                double height = 0;
                if (!cell.Text.isEmpty()) {
                    layout = &newLayout(cell.Text, fontOf(cell.Format, cell.Header).Font, cell.Align);
                    height = LayOut(*layout, -1);
                    need = NaturalWidth(*layout);
                }
                natural[r].push_back(need);
                heights[r].push_back(height);
                layouts[r].push_back(layout);
            }
            columns = std::max(columns, column);
        }
        if (columns == 0)
            continue;
        std::vector<double> widths = ColumnWidths(block, natural, columns);
        double total = kSpacing * (columns + 1);
        for (const double w : widths)
            total += w;
        const bool shrunk = total > width;
        if (shrunk) {
            const std::vector<double> least = ColumnWidths(block, LongestWords(layouts), columns);
            widths = FittedWidths(widths, least, std::max(0.0, width - kSpacing * (columns + 1)));
            total = kSpacing * (columns + 1);
            for (const double w : widths)
                total += w;
        }
        std::vector<double> left(size_t(columns) + 1);
        left[0] = (block.Centred && total < width ? (width - total) / 2 : 0) + kSpacing;
        for (int c = 0; c < columns; ++c)
            left[size_t(c) + 1] = left[size_t(c)] + widths[size_t(c)] + kSpacing;

        y += kSpacing;
        for (size_t r = 0; r < block.Rows.size(); ++r) {
            double rowHeight = 0;  // of the tallest text
            for (size_t c = 0; c < block.Rows[r].Cells.size(); ++c) {
                const TCell& cell = block.Rows[r].Cells[c];
                const int last = std::min(columns, cell.Column + cell.Span);
                const double inner = left[size_t(last)] - kSpacing - left[size_t(cell.Column)];
                double height = fontOf(cell.Format, cell.Header).LineHeight;
                if (QTextLayout* layout = layouts[r][c]) {
                    // Laid out again only where the text wraps or stands other than at the left.
                    height = shrunk || natural[r][c] > inner + kSlack || cell.Align != Qt::AlignLeft
                                 ? LayOut(*layout, inner + kSlack)
                                 : heights[r][c];
                }
                rowHeight = std::max(rowHeight, height);
            }
            rowHeight += 2 * kRowPadding;
            const size_t firstLine = m_lines.size();
            for (size_t c = 0; c < block.Rows[r].Cells.size(); ++c) {
                const TCell& cell = block.Rows[r].Cells[c];
                const int last = std::min(columns, cell.Column + cell.Span);
                const double x = left[size_t(cell.Column)];
                if (cell.Background.isValid())
                    m_fills.push_back({QRectF(x, y, left[size_t(last)] - kSpacing - x, rowHeight), cell.Background});
                if (const QTextLayout* layout = layouts[r][c])
                    addLines(*layout, QPointF(x, y + kRowPadding));
            }
            if (m_lines.size() > firstLine && IsHeading(block, r))
                headings.emplace_back(firstLine, m_lines.size());
            y += rowHeight + kSpacing;
        }
    }
    m_height = y;

    std::vector<std::pair<double, double>> spans;
    spans.reserve(m_lines.size());
    for (const TLine& line : m_lines)
        spans.emplace_back(line.Top, line.Bottom);
    std::sort(spans.begin(), spans.end());
    double bottom = 0;
    for (const auto& [top, lineBottom] : spans) {
        if (top > bottom && bottom > 0)
            m_cuts.push_back((bottom + top) / 2);
        bottom = std::max(bottom, lineBottom);
    }
    KeepHeadingsWithNext(headings);
}

void TPrintedSection::KeepHeadingsWithNext(const std::vector<std::pair<size_t, size_t>>& headings)
{
    // A heading goes onto the next page with the first line after it: no cut within it or under it
    // before that line. The spans follow each other down the section, as the cuts do.
    std::vector<std::pair<double, double>> kept;
    for (const auto& [first, end] : headings) {
        double top = m_lines[first].Top;
        double bottom = m_lines[first].Bottom;
        for (size_t i = first; i < end; ++i) {
            top = std::min(top, m_lines[i].Top);
            bottom = std::max(bottom, m_lines[i].Bottom);
        }
        kept.emplace_back(top, end < m_lines.size() ? m_lines[end].Top : bottom);
    }
    size_t span = 0;
    std::vector<double> cuts;
    cuts.reserve(m_cuts.size());
    for (const double cut : m_cuts) {
        while (span < kept.size() && kept[span].second <= cut)
            ++span;
        if (span == kept.size() || cut <= kept[span].first)
            cuts.push_back(cut);
    }
    m_cuts = std::move(cuts);
}

TPrintedSection::~TPrintedSection() = default;

void TPrintedSection::Draw(QPainter& painter, double from, double to) const
{
    for (const TFill& fill : m_fills)
        if (fill.Rect.bottom() > from && fill.Rect.top() < to)
            painter.fillRect(fill.Rect, fill.Colour);
    for (const TLine& line : m_lines)
        if (line.Bottom > from && line.Top < to)
            line.Layout->lineAt(line.Index).draw(&painter, line.Origin);
}

QString TPrintedSection::Text() const
{
    QStringList lines;
    for (const TLine& line : m_lines) {
        const QTextLine text = line.Layout->lineAt(line.Index);
        QString shown = line.Layout->text().mid(text.textStart(), text.textLength());
        if (shown.endsWith(kLineBreak))
            shown.chop(1);
        lines.append(shown);
    }
    return lines.join(u'\n');
}
