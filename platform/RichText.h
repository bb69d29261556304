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
// What reading a file may cost the document: ten times the file at its peak. The document keeps
// two bytes for each character and, however short the paragraph, some 140 bytes for each paragraph
// besides (measured). While its tables grow it holds up to a quarter more for a moment, so what it
// keeps is held to kRichTextKeptPerByte times the file. A file holds no more characters than bytes;
// what is left once its text is kept pays for one paragraph in every kRichTextBytesPerParagraph
// bytes, and a file of more is refused before anything is built. Below kRichTextMinParagraphs the
// count is not held against a file, whatever its size.
constexpr qsizetype kRichTextKeptPerByte = 8;
constexpr qsizetype kRichTextCharacterBytes = 2;
constexpr qsizetype kRichTextParagraphBytes = 144;
constexpr qsizetype kRichTextBytesPerParagraph =
    kRichTextParagraphBytes / (kRichTextKeptPerByte - kRichTextCharacterBytes);
static_assert(kRichTextBytesPerParagraph * (kRichTextKeptPerByte - kRichTextCharacterBytes)
              == kRichTextParagraphBytes);
constexpr qsizetype kRichTextMinParagraphs = 100000;
constexpr qsizetype RichTextParagraphLimit(qsizetype fileSize)
{
    return std::max(kRichTextMinParagraphs, fileSize / kRichTextBytesPerParagraph);
}
