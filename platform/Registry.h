#pragma once
// The program keeps its settings under registry-style key paths ("Software\Dorvant\Zaphor\Settings").
// This wrapper stores them in one settings file of the user's, as text the user can edit
// (platform/RegistryFile.h), keeping the values of a key in the order they were first written and
// allowing any value name (recent-project values are named by full file paths). An open key holds
// its changes and hands them to the store when it closes or when anything else reads the store, so
// that a key of many values costs each change the same.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "platform/RegistryFile.h"

class TRegistry {
public:
    TRegistry() = default;
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens a key; with canCreate a missing key is made. False when it is missing and not made.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    bool KeyExists(const QString& key) const;
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;  // sub-keys of the open key

    // Value names of the open key compare exactly from here on, until the key is closed: for keys
    // whose values are named by file paths.
    void SetExactValueNames(bool exact);

    bool ValueExists(const QString& name) const;
    QStringList GetValueNames() const;
    bool DeleteValue(const QString& name);

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    // A missing value, or one of another kind, gives the default and `ok` false.
    QString ReadString(const QString& name, const QString& def = QString(), bool* ok = nullptr) const;
    int ReadInteger(const QString& name, int def = 0, bool* ok = nullptr) const;
    bool ReadBool(const QString& name, bool def = false, bool* ok = nullptr) const;
    double ReadFloat(const QString& name, double def = 0.0, bool* ok = nullptr) const;

private:
    QVariant value(const QString& name, bool* found) const;
    void write(const QString& name, const QVariant& value);
    void changed();
    void publish();
    // Changes held by open keys go into the store before anything else reads it.
    static void publishAll();

    QString m_key;  // in the settings file's own form, "/"-separated
    TRegistryValues m_values;
    bool m_open = false;
    bool m_unpublished = false;  // m_values holds changes the store has not seen
};

// Tests keep each process's settings in a file of their own.
void SetRegistryFileForTests(const QString& path);
QString RegistryFilePath();
