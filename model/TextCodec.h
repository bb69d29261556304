#pragma once
// Record strings and the project's text files are single-byte Windows-1252; this is the one
// place where they meet QString.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

QString FromWin1252(QByteArrayView bytes);
// Characters that Windows-1252 cannot hold become '?', as the Windows conversion did.
QByteArray ToWin1252(const QString& text);

// What a record or a project text file can take of a typed or pasted text. A stored text is one
// line of single-byte characters: a control character (line break, carriage return, tab, bell …)
// would split a header line, a loop file's line or a panel frame, so each becomes a blank (a
// carriage return and line feed together one blank). The text is also composed, so that a letter
// and an accent typed or pasted apart become the one character Windows-1252 has for them.
QString StorableText(const QString& typed);
// The characters of text that Windows-1252 has no byte for, each once and in order of first use
// (a character beyond the basic plane whole): what a box names when it refuses a text.
QStringList CharsOutsideWin1252(const QString& text);

// The text a field of `width` bytes gives back for `text`: what the project keeps of it.
QString StoredText(const QString& text, int width);
// What names are compared by wherever a name must be unique: the name as a field of `width` bytes
// stores it, ignoring case. Two names typed apart can be one name stored, and the panels and the
// next opening see only the stored one.
QString StoredNameKey(const QString& name, int width);
