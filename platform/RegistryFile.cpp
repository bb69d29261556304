#include "platform/RegistryFile.h"

#include <algorithm>

#include <unistd.h>

#include <QFile>
#include <QFileDevice>
#include <QLocale>
#include <QMap>
#include <QSaveFile>
#include <QTemporaryDir>

#include "model/FileWrite.h"

namespace {

const QString kValues = QStringLiteral("values");

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// A bare value: a flag, a whole number that fits an int, another number, or else text.
QVariant bareValue(const QString& text)
{
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int whole = text.toInt(&ok);
    if (ok)
        return whole;
    const double number = text.toDouble(&ok);
    if (ok)
        return number;
    return text;
}

// Whether a line still holds the text once the reader trims it and looks for quotes.
bool bareLineHolds(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text.front().isSpace() || text.back().isSpace() || text.front() == u'"')
        return false;
    return std::none_of(text.cbegin(), text.cend(), isControl);
}

bool bareName(const QString& name)
{
    // '[' would start a section and ';' or '#' a comment.
    return !name.isEmpty() && bareLineHolds(name) && !name.contains(u'=') && !QStringView(u"[;#").contains(name.front());
}

bool bareText(const QString& text)
{
    // Text never starts with a bare '@', so it cannot be taken for the old binary form.
    return bareLineHolds(text) && !text.startsWith(u'@') && bareValue(text).typeId() == QMetaType::QString;
}

QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (isControl(c))
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// Reads the quoted text that starts at text[0]; *end, when asked for, is set past its closing
// quote. A line that lost its closing quote in an editor gives what is there.
QString unquoted(const QString& text, qsizetype* end = nullptr)
{
    QString out;
    qsizetype i = 1;
    for (; i < text.size() && text.at(i) != u'"'; ++i) {
        if (text.at(i) != u'\\' || i + 1 == text.size()) {
            out += text.at(i);
            continue;
        }
        const QChar next = text.at(++i);
        bool hex = false;
        const ushort code = next == u'x' ? text.mid(i + 1, 2).toUShort(&hex, 16) : 0;
        if (next == u'n')
            out += u'\n';
        else if (next == u'r')
            out += u'\r';
        else if (next == u't')
            out += u'\t';
        else if (hex) {
            out += QChar(code);
            i += 2;
        } else
            out += next;
    }
    if (end)
        *end = std::min(i + 1, text.size());
    return out;
}

QString nameText(const QString& name)
{
    return bareName(name) ? name : quoted(name);
}

QString valueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::Double: {
        QString text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (bareValue(text).typeId() != QMetaType::Double)
            text += QStringLiteral(".0");  // 2.0 must not come back as the whole number 2
        return text;
    }
    default: {
        const QString text = value.toString();
        return bareText(text) ? text : quoted(text);
    }
    }
}

// "name=value"; a quoted name may hold '=', a bare one ends at the first.
bool parseValueLine(const QString& line, QString* name, QVariant* value)
{
    qsizetype pos = 0;
    if (line.startsWith(u'"')) {
        *name = unquoted(line, &pos);
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        if (pos == line.size() || line.at(pos) != u'=')
            return false;
    } else {
        pos = line.indexOf(u'=');
        if (pos < 0)
            return false;
        *name = line.left(pos).trimmed();
    }
    const QString text = line.mid(pos + 1).trimmed();
    *value = text.startsWith(u'"') ? QVariant(unquoted(text)) : bareValue(text);
    return true;
}

bool readText(QIODevice& device, QSettings::SettingsMap& map)
{
    const QString text = QString::fromUtf8(device.readAll());  // drops an editor's byte-order mark
    QMap<QString, TRegistryValues> sections;
    // Names differing by case alone are two values of a key that asked for exact names; a name
    // repeated exactly (an editor's slip) keeps its last value.
    const auto section = [&sections](const QString& entry) -> TRegistryValues& {
        auto it = sections.find(entry);
        if (it == sections.end())
            it = sections.insert(entry, TRegistryValues(Qt::CaseSensitive));
        return *it;
    };
    QString entry;  // the section being read; lines before the first belong to none
    for (const QStringView raw : QStringView(text).split(u'\n')) {
        const QString line = raw.trimmed().toString();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            const QString key = NormalisedRegistryKey(line.mid(1, close > 0 ? close - 1 : -1));
            entry = key.isEmpty() ? QString() : RegistryValuesEntry(key);
            if (!entry.isEmpty())
                section(entry);
            continue;
        }
        QString name;
        QVariant value;
        if (!entry.isEmpty() && parseValueLine(line, &name, &value))
            section(entry).Set(name, value);
    }
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        map.insert(it.key(), it.value().Pairs());
    return true;
}

bool writeText(QIODevice& device, const QSettings::SettingsMap& map)
{
    const QString suffix = u'/' + kValues;
    QString text;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!it.key().endsWith(suffix))
            continue;
        if (!text.isEmpty())
            text += u'\n';
        text += u'[' + it.key().chopped(suffix.size()).replace(u'/', u'\\') + QStringLiteral("]\n");
        for (const QVariant& pair : it.value().toList()) {
            const QVariantList p = pair.toList();
            if (p.size() == 2)
                text += nameText(p.at(0).toString()) + u'=' + valueText(p.at(1)) + u'\n';
        }
    }
    const QByteArray bytes = text.toUtf8();
    // QSettings hands a file made beside the settings file and renames it over that one once this
    // says it is written, even when the disk took only part of it: so the bytes go straight to the
    // disk here, each checked, flushed and read back, and a short write leaves the old file whole.
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file || file->handle() < 0)
        return device.write(bytes) == bytes.size();
    const int fd = file->handle();
    return WriteFileAt(fd, file->fileName(), 0, bytes.constData(), bytes.size()) && ::fsync(fd) == 0
           && FileReadsBackAs(fd, bytes.constData(), bytes.size());
}

// The old form: every key's values in one QSettings INI line, "...\values=@Variant(...)", or
// "@Invalid()" for a key without values.
bool isOldForm(const QByteArray& data)
{
    for (const QByteArray& raw : data.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        const bool valuesName = name == "values" || name.endsWith("\\values") || name.endsWith("/values");
        if (valuesName && (value.startsWith("@Variant(") || value.startsWith("@Invalid(")))
            return true;
    }
    return false;
}

}  // namespace

QSettings::Format RegistryTextFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readText, writeText);
    return format;
}

QString RegistryValuesEntry(const QString& key)
{
    return key + u'/' + kValues;
}

QString NormalisedRegistryKey(const QString& key)
{
    QString k = key;
    k.replace(u'\\', u'/');
    return k.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

void ConvertOldRegistryFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !isOldForm(file.readAll()))
        return;
    file.close();
    // QSettings reads the old form, from a copy: it keeps what it parsed per file name, and the
    // text reader must see this file afresh.
    QTemporaryDir scratch;
    const QString copy = scratch.path() + QStringLiteral("/old.ini");
    if (!scratch.isValid() || !QFile::copy(path, copy))
        return;
    QSettings::SettingsMap map;
    {
        QSettings old(copy, QSettings::IniFormat);
        for (const QString& entry : old.allKeys()) {
            if (!entry.endsWith(u'/' + kValues))
                continue;
            TRegistryValues values;
            for (const QVariant& pair : old.value(entry).toList()) {
                const QVariantList p = pair.toList();
                if (p.size() == 2)
                    values.Set(p.at(0).toString(), p.at(1));
            }
            map.insert(entry, values.Pairs());
        }
    }
    // Written beside the old file and renamed over it, so a failure leaves the old one whole.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && writeText(out, map))
        out.commit();
}

QString TRegistryValues::indexName(const QString& name) const
{
    return m_case == Qt::CaseSensitive ? name : name.toCaseFolded();
}

void TRegistryValues::rebuildIndex()
{
    m_index.clear();
    m_sameNames = false;
    for (qsizetype i = 0; i < m_pairs.size(); ++i) {
        const QVariantList p = m_pairs.at(i).toList();
        if (p.size() != 2)
            continue;
        // Of two pairs with one name the first is the one found, as a scan of the key finds it.
        const QString name = indexName(p.at(0).toString());
        if (m_index.contains(name))
            m_sameNames = true;
        else
            m_index.insert(name, i);
    }
}

void TRegistryValues::Assign(const QVariantList& pairs)
{
    m_pairs = pairs;
    rebuildIndex();
}

void TRegistryValues::SetCaseSensitivity(Qt::CaseSensitivity cs)
{
    if (cs == m_case)
        return;
    m_case = cs;
    rebuildIndex();
}

qsizetype TRegistryValues::Find(const QString& name) const
{
    return m_index.value(indexName(name), -1);
}

QVariant TRegistryValues::Value(qsizetype at) const
{
    const QVariantList p = m_pairs.value(at).toList();
    return p.size() == 2 ? p.at(1) : QVariant();
}

void TRegistryValues::Set(const QString& name, const QVariant& value)
{
    const qsizetype i = Find(name);
    if (i < 0) {
        m_pairs.append(QVariant(QVariantList{name, value}));
        m_index.insert(indexName(name), m_pairs.size() - 1);
        return;
    }
    QVariantList p = m_pairs.at(i).toList();
    p[1] = value;
    m_pairs[i] = p;
}

bool TRegistryValues::Remove(const QString& name)
{
    const qsizetype i = Find(name);
    if (i < 0)
        return false;
    // The place stays empty, so that the places the index holds stay right.
    m_pairs[i] = QVariant();
    m_index.remove(indexName(name));
    if (m_sameNames)
        rebuildIndex();  // another pair of that name is found from now on
    return true;
}

QStringList TRegistryValues::Names() const
{
    QStringList names;
    for (const QVariant& pair : m_pairs) {
        const QVariantList p = pair.toList();
        if (p.size() == 2)
            names << p.at(0).toString();
    }
    return names;
}

QVariantList TRegistryValues::Pairs() const
{
    QVariantList pairs;
    pairs.reserve(m_pairs.size());
    for (const QVariant& pair : m_pairs)
        if (pair.toList().size() == 2)
            pairs.append(pair);
    return pairs;
}
