#pragma once
// The settings file's own form: INI-style text that a user can read and change in an editor.
//
//   [Software\Dorvant\Zaphor\Settings]
//   MemSize=2
//   DefFolder=/home/x/Projects
//   ShowToolBar=true
//   AutoSaveInterval="3"
//
// One section per key, one line per value in the key's own order. A number reads as a number,
// true/false as a flag, anything else as text; text that would read as something else, or that
// a bare line cannot hold, is written in double quotes with backslash escapes, and so is a value
// name that a bare line cannot hold. Earlier versions wrote each key's values as one binary
// blob; such a file is rewritten as text the first time it is opened.
#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The QSettings format that reads and writes the text. Each entry of its map is named by
// RegistryValuesEntry and holds the key's values as [name, value] pairs in order.
QSettings::Format RegistryTextFormat();
QString RegistryValuesEntry(const QString& key);

// "\Software\Dorvant\\Zaphor\" gives "Software/Dorvant/Zaphor", the form QSettings names keys in.
QString NormalisedRegistryKey(const QString& key);

// A file left in the old binary form is rewritten as text; any other file is left alone.
void ConvertOldRegistryFile(const QString& path);

// The value pairs of one key, in order, with an index by name, so that finding, setting or
// removing a value costs the same however many values the key holds. Value names ignore case,
// as in the registry, unless a key asks for exact names (file paths, which differ by case alone
// on this system); setting a value that exists keeps its place and the spelling of its name.
class TRegistryValues {
public:
    explicit TRegistryValues(Qt::CaseSensitivity cs = Qt::CaseInsensitive) : m_case(cs) {}
    // Takes a key's pairs as they are stored: [name, value] lists, anything else ignored.
    void Assign(const QVariantList& pairs);
    void SetCaseSensitivity(Qt::CaseSensitivity cs);

    // The value's place among the pairs, or -1.
    qsizetype Find(const QString& name) const;
    QVariant Value(qsizetype at) const;
    void Set(const QString& name, const QVariant& value);
    bool Remove(const QString& name);

    QStringList Names() const;
    // The pairs as they are stored, in order.
    QVariantList Pairs() const;

private:
    QString indexName(const QString& name) const;
    void rebuildIndex();

    Qt::CaseSensitivity m_case;
    QVariantList m_pairs;  // a removed value leaves an empty place until the pairs are taken
    QHash<QString, qsizetype> m_index;
    bool m_sameNames = false;  // two pairs share a name as this key compares them
};
