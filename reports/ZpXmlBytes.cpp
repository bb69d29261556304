/*
 * Turns calls for elements, attributes and text into UTF-8 bytes and hands them to a TByteOut over
 * the device. A start tag stays open after its name so that attributes can follow, and
 * FinishStartElement closes it when the next content or end tag comes. The names of open elements
 * lie end to end in m_tagNames, with their starts in m_tagStarts, which is how writeEndElement
 * knows what to close. So attributes must come straight after their start tag, and Finish after
 * the last write.
 */
#include "reports/ZpXmlBytes.h"

#include <cstring>

namespace {
// What an ASCII character becomes in text (and, with whitespace escaped, in an attribute value):
// nullptr for itself, "" for a character XML cannot hold, which is left out.
const char* escapeOf(unsigned char c, bool whitespace)
{
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    // A parser turns a literal tab or line break in an attribute value into a space, so there it
    // goes out as a character reference; in text it stays as it is.
    case '\t': return whitespace ? "&#9;" : nullptr;
    case '\n': return whitespace ? "&#10;" : nullptr;
    case '\r': return whitespace ? "&#13;" : nullptr;
    default: return c < 0x20 ? "" : nullptr;
    }
}

// Whether a byte may need escaping: the test of the inner loops, a table look each.
struct TSpecial {
    // Bytes from 0x80 up stay false, so multi-byte UTF-8 sequences pass through the byte overload
    // of Escaped untouched.
    bool Is[256] = {};
    constexpr TSpecial()
    {
        for (int c = 0; c < 0x20; ++c)
            Is[c] = true;
        for (const char c : {'<', '>', '&', '"'})
            Is[static_cast<unsigned char>(c)] = true;
    }
};
constexpr TSpecial kSpecial;
}  // namespace

TXmlBytes::TXmlBytes(QIODevice& out) : m_bytes(out) {}

bool TXmlBytes::Finish()
{
    // Completes a tag still open, but writes no end tags for elements the caller left open.
    FinishStartElement();
    // The device is flushed first, so held bytes are written even when m_error already decides the
    // result.
    return m_bytes.Finish() && !m_error;
}

void TXmlBytes::Utf8(QStringView text)
{
    // UTF-8 by hand: names and numbers are ASCII, and the few other characters need no converter.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            Put(char(c));
        } else if (c < 0x800) {
            // U+00E9 gives C3 A9: the top bits 3 go into the lead byte, the low six bits 29 into
            // the second.
            const char bytes[] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            Put(bytes, 2);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            // The low surrogate is used up here; otherwise the next pass would take it for a lone
            // one.
            ++i;
            const char bytes[] = {char(0xF0 | (u >> 18)), char(0x80 | ((u >> 12) & 0x3F)),
                                  char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
            Put(bytes, 4);
        } else if (QChar::isSurrogate(c)) {
            // A lone surrogate has no UTF-8 form: the converter writes a replacement character.
            Raw("\xEF\xBF\xBD");
        } else {
            const char bytes[] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
            Put(bytes, 3);
        }
    }
}

void TXmlBytes::Escaped(QStringView text, bool whitespace)
{
    // Start of the run not yet written. For "a<b" the escape at 1 first writes "a", then plain
    // becomes 2 and the last call writes "b".
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Surrogates stay in the run, so Utf8 sees each pair whole; above ASCII only U+FFFE and
        // U+FFFF are dropped.
        const char* escape = c < 0x80 ? (kSpecial.Is[c] ? escapeOf((unsigned char)c, whitespace) : nullptr)
                             : c >= 0xFFFE ? ""
                                           : nullptr;
        if (!escape)
            continue;
        Utf8(text.sliced(plain, i - plain));
        plain = i + 1;
        if (*escape)
            Put(escape, qsizetype(std::strlen(escape)));
        else
            m_error = true;  // a character XML cannot hold is left out, and the writer reports an error
    }
    Utf8(text.sliced(plain));
}

void TXmlBytes::Escaped(std::string_view text, bool whitespace)
{
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!kSpecial.Is[c])
            continue;
        const char* escape = escapeOf(c, whitespace);
        // A tab or line break in text is marked in the table but stands for itself, so it stays in
        // the run.
        if (!escape)
            continue;
        Put(text.data() + plain, qsizetype(i - plain));
        plain = i + 1;
        if (*escape)
            Put(escape, qsizetype(std::strlen(escape)));
        else
            m_error = true;
    }
    Put(text.data() + plain, qsizetype(text.size() - plain));
}

void TXmlBytes::PushTag(std::string_view name)
{
    // With "a" and "bc" open, the names are "abc" and the starts 0 and 1; PopTag then cuts back to
    // "a".
    m_tagStarts.push_back(m_tagNames.size());
    m_tagNames.append(name.data(), qsizetype(name.size()));
    m_inStart = true;
}

void TXmlBytes::PopTag()
{
    // At least one element must be open: back() of an empty vector is undefined.
    m_tagNames.truncate(m_tagStarts.back());
    m_tagStarts.pop_back();
}

void TXmlBytes::FinishStartElement()
{
    if (!m_inStart)
        return;
    m_inStart = false;
    // An empty element gets no end call of its own, so its name is popped here.
    if (m_inEmpty) {
        Raw("/>");
        PopTag();
        m_inEmpty = false;
    } else {
        Put('>');
    }
}

void TXmlBytes::writeStartElement(QStringView name)
{
    const QByteArray bytes = name.toUtf8();
    writeStartElement(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void TXmlBytes::writeStartElement(std::string_view name)
{
    FinishStartElement();
    Put('<');
    Put(name.data(), qsizetype(name.size()));
    PushTag(name);
}

void TXmlBytes::writeEmptyElement(QStringView name)
{
    writeStartElement(name);
    // Set only after the start call, which closes the parent's open tag: set earlier, it would
    // close the parent as empty.
    m_inEmpty = true;
}

void TXmlBytes::writeEmptyElement(std::string_view name)
{
    writeStartElement(name);
    m_inEmpty = true;
}

void TXmlBytes::writeAttribute(QStringView name, QStringView value)
{
    Put(' ');
    Utf8(name);
    Raw("=\"");
    Escaped(value, true);
    Put('"');
}

void TXmlBytes::writeAttribute(std::string_view name, std::string_view value)
{
    Put(' ');
    Put(name.data(), qsizetype(name.size()));
    Raw("=\"");
    Escaped(value, true);
    Put('"');
}

void TXmlBytes::writeCharacters(QStringView text)
{
    FinishStartElement();
    Escaped(text, false);
}

void TXmlBytes::writeCharacters(std::string_view text)
{
    FinishStartElement();
    Escaped(text, false);
}

void TXmlBytes::writeCDATA(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    writeCDATA(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void TXmlBytes::writeCDATA(std::string_view text)
{
    FinishStartElement();
    Raw("<![CDATA[");
    // "]]>" would end the section: it is split over two.
    for (size_t from = 0;;) {
        const size_t end = text.find("]]>", from);
        if (end == std::string_view::npos) {
            Put(text.data() + from, qsizetype(text.size() - from));
            break;
        }
        Put(text.data() + from, qsizetype(end - from));
        // For "a]]>b" the first section holds "a]]" and the second ">b", so neither contains the
        // end mark.
        Raw("]]]]><![CDATA[>");
        from = end + 3;
    }
    Raw("]]>");
}

void TXmlBytes::writeEndElement()
{
    if (m_tagStarts.empty())
        return;
    // A pending empty element is not the one being ended: the call is meant for its parent.
    if (m_inStart && !m_inEmpty) {
        Raw("/>");
        m_inStart = false;
        PopTag();
        return;
    }
    FinishStartElement();
    // Closing a pending empty element may have popped the last name, leaving nothing to end.
    if (m_tagStarts.empty())
        return;
    Raw("</");
    // A view into m_tagNames, so it must be written before PopTag truncates the array.
    const QByteArrayView name = QByteArrayView(m_tagNames).sliced(m_tagStarts.back());
    Put(name.data(), name.size());
    PopTag();
    Put('>');
}

void TXmlBytes::writeProcessingInstruction(QStringView target, QStringView data)
{
    FinishStartElement();
    Raw("<?");
    Utf8(target);
    // A null view writes no space; an empty one that is not null still does.
    if (!data.isNull()) {
        Put(' ');
        Utf8(data);
    }
    Raw("?>");
}

void TXmlBytes::writeDTD(QStringView dtd)
{
    FinishStartElement();
    Utf8(dtd);
}
