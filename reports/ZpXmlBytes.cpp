#include "reports/ZpXmlBytes.h"

#include <QIODevice>

namespace {
constexpr qsizetype kFlushAt = 1 << 16;
}

TXmlBytes::TXmlBytes(QIODevice& out) : m_out(out)
{
    m_buffer.reserve(kFlushAt + 4096);
}

void TXmlBytes::FlushIfFull()
{
    if (m_buffer.size() < kFlushAt)
        return;
    if (m_out.write(m_buffer) != m_buffer.size())
        m_error = true;
    m_buffer.resize(0);
}

bool TXmlBytes::Finish()
{
    FinishStartElement();
    if (!m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
        m_error = true;
    m_buffer.resize(0);
    return !m_error;
}

void TXmlBytes::Raw(QStringView text)
{
    // UTF-8 by hand: names and numbers are ASCII, and the few other characters need no converter.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            m_buffer.append(char(c));
        } else if (c < 0x800) {
            m_buffer.append(char(0xC0 | (c >> 6)));
            m_buffer.append(char(0x80 | (c & 0x3F)));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
            m_buffer.append(char(0xF0 | (u >> 18)));
            m_buffer.append(char(0x80 | ((u >> 12) & 0x3F)));
            m_buffer.append(char(0x80 | ((u >> 6) & 0x3F)));
            m_buffer.append(char(0x80 | (u & 0x3F)));
        } else if (QChar::isSurrogate(c)) {
            // A lone surrogate has no UTF-8 form: the converter writes a replacement character.
            m_buffer.append("\xEF\xBF\xBD", 3);
        } else {
            m_buffer.append(char(0xE0 | (c >> 12)));
            m_buffer.append(char(0x80 | ((c >> 6) & 0x3F)));
            m_buffer.append(char(0x80 | (c & 0x3F)));
        }
    }
}

void TXmlBytes::Escaped(QStringView text, bool whitespace)
{
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char* escape = nullptr;
        switch (c) {
        case u'<': escape = "&lt;"; break;
        case u'>': escape = "&gt;"; break;
        case u'&': escape = "&amp;"; break;
        case u'"': escape = "&quot;"; break;
        case u'\t': escape = whitespace ? "&#9;" : nullptr; break;
        case u'\n': escape = whitespace ? "&#10;" : nullptr; break;
        case u'\r': escape = whitespace ? "&#13;" : nullptr; break;
        default:
            // A character XML cannot hold is left out, and the writer reports an error.
            if (c < 0x20 || c >= 0xFFFE) {
                Raw(text.sliced(plain, i - plain));
                plain = i + 1;
                m_error = true;
            }
            continue;
        }
        if (!escape)
            continue;
        Raw(text.sliced(plain, i - plain));
        m_buffer.append(escape);
        plain = i + 1;
    }
    Raw(text.sliced(plain));
}

void TXmlBytes::PopTag()
{
    m_tagNames.truncate(m_tagStarts.back());
    m_tagStarts.pop_back();
}

void TXmlBytes::FinishStartElement()
{
    if (!m_inStart)
        return;
    m_inStart = false;
    if (m_inEmpty) {
        Raw("/>");
        PopTag();
        m_inEmpty = false;
    } else {
        Raw(">");
    }
}

void TXmlBytes::writeStartElement(QStringView name)
{
    FinishStartElement();
    FlushIfFull();
    Raw("<");
    const qsizetype at = m_buffer.size();
    Raw(name);
    m_tagStarts.push_back(m_tagNames.size());
    m_tagNames.append(QByteArrayView(m_buffer).sliced(at));
    m_inStart = true;
}

void TXmlBytes::writeEmptyElement(QStringView name)
{
    writeStartElement(name);
    m_inEmpty = true;
}

void TXmlBytes::writeAttribute(QStringView name, QStringView value)
{
    Raw(" ");
    Raw(name);
    Raw("=\"");
    Escaped(value, true);
    Raw("\"");
}

void TXmlBytes::writeCharacters(QStringView text)
{
    FinishStartElement();
    Escaped(text, false);
}

void TXmlBytes::writeCDATA(QStringView text)
{
    FinishStartElement();
    Raw("<![CDATA[");
    // "]]>" would end the section: it is split over two.
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(u"]]>", from);
        if (end < 0) {
            Raw(text.sliced(from));
            break;
        }
        Raw(text.sliced(from, end - from));
        Raw("]]]]><![CDATA[>");
        from = end + 3;
    }
    Raw("]]>");
}

void TXmlBytes::writeEndElement()
{
    if (m_tagStarts.empty())
        return;
    if (m_inStart && !m_inEmpty) {
        Raw("/>");
        m_inStart = false;
        PopTag();
        return;
    }
    FinishStartElement();
    if (m_tagStarts.empty())
        return;
    Raw("</");
    m_buffer.append(QByteArrayView(m_tagNames).sliced(m_tagStarts.back()));
    PopTag();
    Raw(">");
}

void TXmlBytes::writeProcessingInstruction(QStringView target, QStringView data)
{
    FinishStartElement();
    Raw("<?");
    Raw(target);
    if (!data.isNull()) {
        Raw(" ");
        Raw(data);
    }
    Raw("?>");
}

void TXmlBytes::writeDTD(QStringView dtd)
{
    FinishStartElement();
    Raw(dtd);
}
