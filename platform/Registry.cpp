#include "platform/Registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "platform/Dialogs.h"
#include "platform/RegistryFile.h"

namespace {
QString& testFile()
{
    static QString path;
    return path;
}

QSettings& store()
{
    // One store for the whole run, so values written are seen by every reader at once.
    static QSettings* settings = nullptr;
    static QString openedPath;
    const QString path = RegistryFilePath();
    if (!settings || openedPath != path) {
        delete settings;
        ConvertOldRegistryFile(path);
        settings = new QSettings(path, RegistryTextFormat());
        openedPath = path;
    }
    return *settings;
}

QVariantList readValues(const QString& key)
{
    return store().value(RegistryValuesEntry(key)).toList();
}

QList<TRegistry*>& unpublishedKeys()
{
    static QList<TRegistry*> keys;
    return keys;
}

// Writes the settings file as the store holds it: beside the old file, renamed over it only once
// whole, so a write that fails leaves the old file as it was and the store keeps the changes for
// the next write. The store would keep its first error for the rest of the run: each write is
// judged by a QSettings of its own on the same file, which shares the store's values.
bool writeStore()
{
    store();
    QSettings writer(RegistryFilePath(), RegistryTextFormat());
    writer.sync();
    return writer.status() == QSettings::NoError;
}

// The user hears of settings that cannot be written once, when it happens: not for each key of
// the same save, and again only once a write has gone through in between.
void saveStore()
{
    static bool failing = false;
    const bool told = failing;
    failing = !writeStore();
    if (failing && !told)
        MessageDlg(QStringLiteral("Unable to write the settings file \"%1\". The changed settings have not been saved.")
                       .arg(RegistryFilePath()),
                   TMsgDlgType::mtError, mbOK);
}

bool keyExists(const QString& key)
{
    QSettings& s = store();
    if (s.contains(RegistryValuesEntry(key)))
        return true;
    s.beginGroup(key);
    const bool any = !s.childGroups().isEmpty();
    s.endGroup();
    return any;
}
}  // namespace

void SetRegistryFileForTests(const QString& path)
{
    testFile() = path;
}

QString RegistryFilePath()
{
    if (!testFile().isEmpty())
        return testFile();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Pellorin");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/registry.ini");
}

TRegistry::~TRegistry()
{
    CloseKey();
}

void TRegistry::changed()
{
    if (!m_unpublished)
        unpublishedKeys().append(this);
    m_unpublished = true;
}

void TRegistry::publish()
{
    if (!m_unpublished)
        return;
    store().setValue(RegistryValuesEntry(m_key), m_values.Pairs());
    unpublishedKeys().removeOne(this);
    m_unpublished = false;
}

void TRegistry::publishAll()
{
    const QList<TRegistry*> keys = unpublishedKeys();
    for (TRegistry* key : keys)
        key->publish();
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    CloseKey();
    publishAll();
    const QString k = NormalisedRegistryKey(key);
    if (k.isEmpty())
        return false;
    if (!keyExists(k)) {
        if (!canCreate)
            return false;
        store().setValue(RegistryValuesEntry(k), QVariantList());
    }
    m_key = k;
    m_values.SetCaseSensitivity(Qt::CaseInsensitive);
    m_values.Assign(readValues(k));
    m_open = true;
    return true;
}

void TRegistry::CloseKey()
{
    if (m_open) {
        publishAll();
        saveStore();
    }
    m_open = false;
    m_key.clear();
    m_values.Assign({});
}

void TRegistry::SetExactValueNames(bool exact)
{
    m_values.SetCaseSensitivity(exact ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool TRegistry::KeyExists(const QString& key) const
{
    publishAll();
    return keyExists(NormalisedRegistryKey(key));
}

bool TRegistry::DeleteKey(const QString& key)
{
    publishAll();
    const QString k = NormalisedRegistryKey(key);
    if (k.isEmpty() || !keyExists(k))
        return false;
    store().remove(k);
    saveStore();
    if (m_open && (m_key == k || m_key.startsWith(k + u'/')))
        m_values.Assign({});
    return true;
}

QStringList TRegistry::GetKeyNames() const
{
    if (!m_open)
        return {};
    publishAll();
    QSettings& s = store();
    s.beginGroup(m_key);
    QStringList names = s.childGroups();
    s.endGroup();
    return names;
}

QVariant TRegistry::value(const QString& name, bool* found) const
{
    const qsizetype i = m_values.Find(name);
    *found = i >= 0;
    return *found ? m_values.Value(i) : QVariant();
}

void TRegistry::write(const QString& name, const QVariant& v)
{
    if (!m_open)
        return;
    m_values.Set(name, v);
    changed();
}

bool TRegistry::ValueExists(const QString& name) const
{
    bool found = false;
    value(name, &found);
    return found;
}

QStringList TRegistry::GetValueNames() const
{
    return m_values.Names();
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (!m_values.Remove(name))
        return false;
    changed();
    return true;
}

void TRegistry::WriteString(const QString& name, const QString& v) { write(name, QVariant(v)); }
void TRegistry::WriteInteger(const QString& name, int v) { write(name, QVariant(v)); }
void TRegistry::WriteBool(const QString& name, bool v) { write(name, QVariant(v)); }
void TRegistry::WriteFloat(const QString& name, double v) { write(name, QVariant(v)); }

QString TRegistry::ReadString(const QString& name, const QString& def, bool* ok) const
{
    bool found = false;
    const QVariant v = value(name, &found);
    const bool good = found && v.typeId() == QMetaType::QString;
    if (ok)
        *ok = good;
    return good ? v.toString() : def;
}

int TRegistry::ReadInteger(const QString& name, int def, bool* ok) const
{
    bool found = false;
    const QVariant v = value(name, &found);
    const bool good = found && v.typeId() == QMetaType::Int;
    if (ok)
        *ok = good;
    return good ? v.toInt() : def;
}

bool TRegistry::ReadBool(const QString& name, bool def, bool* ok) const
{
    bool found = false;
    const QVariant v = value(name, &found);
    // The registry keeps booleans as numbers; either kind reads as a flag.
    const bool good = found && (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::Int);
    if (ok)
        *ok = good;
    return good ? (v.typeId() == QMetaType::Bool ? v.toBool() : v.toInt() != 0) : def;
}

double TRegistry::ReadFloat(const QString& name, double def, bool* ok) const
{
    bool found = false;
    const QVariant v = value(name, &found);
    const bool good = found && v.typeId() == QMetaType::Double;
    if (ok)
        *ok = good;
    return good ? v.toDouble() : def;
}
