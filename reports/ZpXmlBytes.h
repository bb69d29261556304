#pragma once
// XML written straight into UTF-8 bytes, to the letter as the stream writer of Qt writes it without
// auto-formatting (the same calls, the same escapes, an empty element closed as "<tag/>"). The
// exports write millions of elements: the stream writer's cost per call, in strings made and
// device writes, was most of their time. Each call also takes ASCII names and UTF-8 text as bytes,
// so that a writer that has its numbers and names as bytes makes no string at all.
#include <cstdint>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QStringView>

#include "reports/ZpByteOut.h"

class QIODevice;

class TXmlBytes {
public:
    explicit TXmlBytes(QIODevice& out);

    void writeStartElement(QStringView name);
    void writeStartElement(std::string_view name);
    void writeEmptyElement(QStringView name);
    void writeEmptyElement(std::string_view name);
    void writeAttribute(QStringView name, QStringView value);
    void writeAttribute(std::string_view name, std::string_view value);
    void writeCharacters(QStringView text);
    void writeCharacters(std::string_view text);
    void writeCDATA(QStringView text);
    void writeCDATA(std::string_view text);
    void writeEndElement();
    void writeProcessingInstruction(QStringView target, QStringView data);
    void writeDTD(QStringView dtd);
    // Bytes that are already well-formed XML text with nothing to escape (line breaks, indentation,
    // a number, a whole element made by the caller), after any start tag still open is closed.
    void Markup(std::string_view bytes)
    {
        if (m_inStart)
            FinishStartElement();
        m_bytes.Put(bytes);
    }
    // Writes what is still held; false when a write to the device failed, now or before, or a
    // character XML cannot hold was left out.
    bool Finish();
    bool hasError() const { return m_error || m_bytes.Failed(); }

private:
    void Put(const char* bytes, qsizetype size) { m_bytes.Put(bytes, size); }
    void Put(char c) { m_bytes.Put(c); }
    template <int N>
    void Raw(const char (&text)[N]) { m_bytes.Put(text, N - 1); }
    void Utf8(QStringView text);
    void Escaped(QStringView text, bool whitespace);
    void Escaped(std::string_view text, bool whitespace);
    void FinishStartElement();
    void PushTag(std::string_view name);
    void PopTag();

    TByteOut m_bytes;
    // The open elements' names, one after another, and where each starts.
    QByteArray m_tagNames;
    std::vector<qsizetype> m_tagStarts;
    bool m_inStart = false;
    bool m_inEmpty = false;
    bool m_error = false;
};
