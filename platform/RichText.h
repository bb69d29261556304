#pragma once
// The notes' rich-text files: a reader and a writer for the part of the format the notes editor
// uses (character styles, fonts, colours, paragraph alignment, tabs and line breaks). Text is
// Windows-1252 with \uN escapes for what that code page cannot hold; everything else in a file is
// skipped. The reader takes any bytes: hostile or cut files give whatever text they hold, never a
// crash or a hang.
#include <QByteArray>

class QTextDocument;

// True when the bytes are rich text; anything else is plain Windows-1252 text.
bool IsRichText(const QByteArray& bytes);

// Replaces the document's contents with the file's text: rich text when IsRichText, else plain.
void ReadRichText(const QByteArray& bytes, QTextDocument& document);

// The document as rich text.
QByteArray WriteRichText(const QTextDocument& document);

// Limits that keep a hostile file from costing more than its size.
constexpr int kRichTextMaxDepth = 256;
constexpr int kRichTextMaxDigits = 10;
