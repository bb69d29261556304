#pragma once
// XML written straight into UTF-8 bytes, to the letter as the stream writer of Qt writes it without
// auto-formatting (the same calls, the same escapes, an empty element closed as "<tag/>"). The
// exports write over a million elements: the stream writer's cost per call, in strings made and
// device writes, was most of their time.
#include <vector>

#include <QByteArray>
#include <QStringView>

class QIODevice;

class TXmlBytes {
public:
    explicit TXmlBytes(QIODevice& out);

    void writeStartElement(QStringView name);
    void writeEmptyElement(QStringView name);
    void writeAttribute(QStringView name, QStringView value);
    void writeCharacters(QStringView text);
    void writeCDATA(QStringView text);
    void writeEndElement();
    void writeProcessingInstruction(QStringView target, QStringView data);
    void writeDTD(QStringView dtd);
    // Writes what is still held; false when a write to the device failed, now or before.
    bool Finish();
    bool hasError() const { return m_error; }

private:
    void FinishStartElement();
    void Raw(QStringView text);
    void Raw(const char* text, qsizetype size) { m_buffer.append(text, size); }
    template <int N>
    void Raw(const char (&text)[N]) { m_buffer.append(text, N - 1); }
    void Escaped(QStringView text, bool whitespace);
    void FlushIfFull();
    void PopTag();

    QIODevice& m_out;
    QByteArray m_buffer;
    // The open elements' names, one after another, and where each starts.
    QByteArray m_tagNames;
    std::vector<qsizetype> m_tagStarts;
    bool m_inStart = false;
    bool m_inEmpty = false;
    bool m_error = false;
};
