#pragma once
// Reads a conversion file ("pn9") as its importer would: line by line, every line in one of its
// forms at the indentation its element takes, every checksum recomputed, and then the whole text
// through an XML parser. Problems come back as text naming the line.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TPn9Value {
    QString Path;  // the enclosing elements and the tag, joined by "/", with numbered openings as tag[n]
    QString Text;  // the value or text as the file holds it, unescaped
};

struct TPn9Check {
    QStringList Problems;
    QList<TPn9Value> Values;  // in file order
    int Lines = 0;
    // The first value whose path ends with `suffix`; an empty text when none does.
    QString Value(const QString& suffix) const;
    QStringList ValuesOf(const QString& suffix) const;
};

TPn9Check CheckPn9(const QByteArray& file);
