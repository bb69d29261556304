#pragma once
// The notes' rich-text files: a reader and a writer for the part of the format the notes editor
// uses (character styles, fonts, colours, paragraph alignment, tabs and line breaks). Text is
// Windows-1252 with \uN escapes for what that code page cannot hold; everything else in a file is
// skipped. The reader takes any bytes: hostile or cut files give whatever text they hold, never a
// crash or a hang.
#include <algorithm>

#include <QByteArray>

class QTextDocument;

// True when the bytes are rich text; anything else is plain Windows-1252 text.
bool IsRichText(const QByteArray& bytes);

// Replaces the document's contents with the file's text: rich text when IsRichText, else plain.
// Reading takes time and memory in proportion to the file. False, with the document left as it
// was, when the file holds more paragraphs than RichTextParagraphLimit allows.
bool ReadRichText(const QByteArray& bytes, QTextDocument& document);

// The document as rich text.
QByteArray WriteRichText(const QTextDocument& document);

// Limits that keep a hostile file from costing more than its size.
constexpr int kRichTextMaxDepth = 256;
constexpr int kRichTextMaxDigits = 10;
// A paragraph costs the document a couple of hundred bytes however short it is, so a file of
// little but line ends would take gigabytes. A file may hold one paragraph for every
// kRichTextBytesPerParagraph of its bytes, as text of any kind does, or kRichTextMinParagraphs
// whatever its size.
constexpr qsizetype kRichTextMinParagraphs = 100000;
constexpr qsizetype kRichTextBytesPerParagraph = 40;
constexpr qsizetype RichTextParagraphLimit(qsizetype fileSize)
{
    return std::max(kRichTextMinParagraphs, fileSize / kRichTextBytesPerParagraph);
}
