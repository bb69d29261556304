// The settings wrapper: registry-style keys, value order, any value name, kinds and defaults; the
// settings file as text a user can read and edit, settings files of the old binary form, and a
// settings file the disk cannot take.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "tests/support/RefusingDisk.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Dorvant\\Zaphor\\Settings");
const QString kRecentKey = QStringLiteral("Software\\Dorvant\\Zaphor\\Recent");

// The name of value i of a key of many values.
QString ManyValuesName(int i) { return QStringLiteral("/p/Site %1.avl").arg(i); }

// Points the settings at a file of the test's own, and back at the run's file afterwards.
class OwnSettingsFile {
public:
    explicit OwnSettingsFile(const QByteArray& content = QByteArray()) : m_previous(RegistryFilePath())
    {
        Use(content);
    }
    ~OwnSettingsFile() { SetRegistryFileForTests(m_previous); }
    OwnSettingsFile(const OwnSettingsFile&) = delete;
    OwnSettingsFile& operator=(const OwnSettingsFile&) = delete;

    QByteArray Bytes() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file under a name the store has not seen, so it is read afresh, as at a restart.
    void Use(const QByteArray& content)
    {
        m_path = m_dir.filePath(QStringLiteral("registry%1.ini").arg(++m_files));
        if (!content.isEmpty()) {
            QFile f(m_path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        SetRegistryFileForTests(m_path);
    }
    void Restart() { Use(Bytes()); }
    // Every file beside the settings file, the settings file too.
    QStringList Folder() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_path;
    int m_files = 0;
};

// Which readers accept a value: S string, I integer, B flag, F float.
QString ReadersAccepting(const TRegistry& reg, const QString& name)
{
    QString kinds;
    bool ok = false;
    reg.ReadString(name, QString(), &ok);
    kinds += ok ? QStringLiteral("S") : QString();
    reg.ReadInteger(name, 0, &ok);
    kinds += ok ? QStringLiteral("I") : QString();
    reg.ReadBool(name, false, &ok);
    kinds += ok ? QStringLiteral("B") : QString();
    reg.ReadFloat(name, 0.0, &ok);
    kinds += ok ? QStringLiteral("F") : QString();
    return kinds;
}

TEST(Registry, ValuesKeepOrderKindAndAnyName)
{
    const QString key = "Software\\Dorvant\\Zaphor\\RecentTest";
    {
        TRegistry reg;
        ASSERT_FALSE(reg.OpenKey(key, false));
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString("C:\\Projects\\zeta.avl", "summary one");
        reg.WriteInteger("MemSize", 2);
        reg.WriteBool("AutoSave", true);
        reg.WriteString("a/b=c;d", "odd name");
        reg.WriteFloat("Ratio", 0.25);
        reg.WriteInteger("memsize", 1);  // value names ignore case, as in the registry
    }
    TRegistry reg;
    ASSERT_TRUE(reg.KeyExists(key));
    ASSERT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.GetValueNames(),
              QStringList({"C:\\Projects\\zeta.avl", "MemSize", "AutoSave", "a/b=c;d", "Ratio"}));
    EXPECT_EQ(reg.ReadString("C:\\Projects\\zeta.avl"), "summary one");
    EXPECT_EQ(reg.ReadInteger("MemSize", 0), 1);
    EXPECT_TRUE(reg.ReadBool("AutoSave"));
    EXPECT_EQ(reg.ReadString("a/b=c;d"), "odd name");
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Ratio"), 0.25);

    bool ok = true;
    EXPECT_EQ(reg.ReadInteger("C:\\Projects\\zeta.avl", 17, &ok), 17);  // a text is no number
    EXPECT_FALSE(ok);
    EXPECT_EQ(reg.ReadString("Missing", "def", &ok), "def");
    EXPECT_FALSE(ok);

    EXPECT_TRUE(reg.DeleteValue("MemSize"));
    EXPECT_FALSE(reg.ValueExists("MemSize"));
    reg.CloseKey();
    EXPECT_TRUE(reg.OpenKey("Software\\Dorvant\\Zaphor\\RecentTest\\Sub", true));
    reg.CloseKey();
    EXPECT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Sub"}));
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey(key));
    EXPECT_FALSE(reg.KeyExists(key));
    EXPECT_FALSE(reg.KeyExists(key + "\\Sub"));
}

TEST(RegistryFile, IsTextWithOneLinePerValueInTheOrderWritten)
{
    OwnSettingsFile file;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettingsKey, true));
        reg.WriteInteger("MemSize", 1);
        reg.WriteString("DefFolder", "/home/x/Projects");
        reg.WriteBool("ShowToolBar", true);
        reg.WriteBool("TaskSnap", false);
        reg.WriteString("AutoSaveInterval", "3");
        reg.WriteFloat("Ratio", 0.25);
        reg.WriteInteger("frmTop", -5);
        reg.WriteInteger("MemSize", 2);
        reg.CloseKey();
        ASSERT_TRUE(reg.OpenKey(kRecentKey, true));
        reg.WriteString("C:\\Projects\\zeta.avl", "summary");
        reg.WriteString("/home/x/Projects/Site one.avl", "Site one");
    }
    EXPECT_EQ(file.Bytes(), QByteArray("[Software\\Dorvant\\Zaphor\\Recent]\n"
                                       "C:\\Projects\\zeta.avl=summary\n"
                                       "/home/x/Projects/Site one.avl=Site one\n"
                                       "\n"
                                       "[Software\\Dorvant\\Zaphor\\Settings]\n"
                                       "MemSize=2\n"
                                       "DefFolder=/home/x/Projects\n"
                                       "ShowToolBar=true\n"
                                       "TaskSnap=false\n"
                                       "AutoSaveInterval=\"3\"\n"
                                       "Ratio=0.25\n"
                                       "frmTop=-5\n"));
}

TEST(RegistryFile, EveryKindAndAwkwardNameComesBackAfterARestart)
{
    const struct {
        const char* name;  // UTF-8
        QVariant value;
        const char* readers;
    } cases[] = {
        {"MemSize", 2, "IB"},
        {"Lowest", std::numeric_limits<int>::min(), "IB"},
        {"Highest", std::numeric_limits<int>::max(), "IB"},
        {"AutoSave", true, "B"},
        {"TaskSnap", false, "B"},
        {"Ratio", 0.25, "F"},
        {"Whole", 2.0, "F"},
        {"Third", 1.0 / 3, "F"},
        {"Tiny", -1e-7, "F"},
        {"Endless", std::numeric_limits<double>::infinity(), "F"},
        {"DefFolder", QString("/home/x/Projects"), "S"},
        {"Empty", QString(""), "S"},
        // Text that a bare line would give back as another kind, or not at all.
        {"Digits", QString("3"), "S"},
        {"Signed", QString("-5"), "S"},
        {"Beyond", QString("99999999999"), "S"},
        {"Decimal", QString("2.5"), "S"},
        {"Word", QString("True"), "S"},
        {"Nothing", QString("nan"), "S"},
        {"Padded", QString("  two spaces "), "S"},
        {"Quoted", QString("\"quoted\" text"), "S"},
        {"values", QString("@Variant(\\0)"), "S"},  // not to be taken for the old binary form
        {"Lines", QString("one\ntwo\r\nthree\tfour\x01"), "S"},
        {"Kept", QString("a=b; c # d \\x \"e\""), "S"},
        // Names a bare line cannot hold, or that read as something else there.
        {"C:\\Projects\\zeta.avl", QString("backslashes"), "S"},
        {"/home/x/My Projects/Site one.avl", QString("slashes and spaces"), "S"},
        {"a/b=c;d", QString("equals"), "S"},
        {"Projekt Müller – Ölfeld ✓", QString("Grüße"), "S"},
        {" padded name ", 7, "IB"},
        {"[not a section]", QString("bracket"), "S"},
        {";not a comment", QString("semicolon"), "S"},
        {"#not a comment", QString("hash"), "S"},
        {"\"quoted\" \\name", QString("quote"), "S"},
        {"tab\tand\nnew line", QString("controls"), "S"},
        {"", QString("the key's own value"), "S"},
    };
    OwnSettingsFile file;
    QStringList names;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettingsKey, true));
        for (const auto& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            names << name;
            switch (c.value.typeId()) {
            case QMetaType::Int: reg.WriteInteger(name, c.value.toInt()); break;
            case QMetaType::Bool: reg.WriteBool(name, c.value.toBool()); break;
            case QMetaType::Double: reg.WriteFloat(name, c.value.toDouble()); break;
            default: reg.WriteString(name, c.value.toString());
            }
        }
    }
    EXPECT_EQ(file.Bytes().count('\n'), qsizetype(std::size(cases)) + 1);  // the section, then one line each
    file.Restart();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
    EXPECT_EQ(reg.GetValueNames(), names);
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ReadersAccepting(reg, name), c.readers) << c.name;
        switch (c.value.typeId()) {
        case QMetaType::Int: EXPECT_EQ(reg.ReadInteger(name), c.value.toInt()) << c.name; break;
        case QMetaType::Bool: EXPECT_EQ(reg.ReadBool(name), c.value.toBool()) << c.name; break;
        case QMetaType::Double: EXPECT_EQ(reg.ReadFloat(name), c.value.toDouble()) << c.name; break;
        default: EXPECT_EQ(reg.ReadString(name), c.value.toString()) << c.name;
        }
    }
}

// Recent-project summaries are named by file paths: a key opened for exact names keeps two paths
// that differ by case alone as two values, in the store and after a restart; other keys still
// take a name in any case as the same value.
TEST(RegistryFile, ExactNamesKeepPathsThatDifferByCaseApart)
{
    const QString dataKey = QStringLiteral("Software\\Dorvant\\Zaphor\\RecentData");
    OwnSettingsFile file;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(dataKey, true));
        reg.SetExactValueNames(true);
        reg.WriteString("/p/a.avl", "lower");
        reg.WriteString("/p/A.avl", "upper");
        reg.WriteString("/p/a.avl", "lower again");
        EXPECT_FALSE(reg.ValueExists("/P/A.AVL"));
        EXPECT_TRUE(reg.DeleteValue("/p/A.avl"));
        reg.WriteString("/p/A.avl", "upper again");
    }
    file.Restart();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(dataKey, false));
    reg.SetExactValueNames(true);
    EXPECT_EQ(reg.GetValueNames(), QStringList({"/p/a.avl", "/p/A.avl"}));
    EXPECT_EQ(reg.ReadString("/p/a.avl"), "lower again");
    EXPECT_EQ(reg.ReadString("/p/A.avl"), "upper again");
    // Reopening the key gives the registry's own rule back.
    ASSERT_TRUE(reg.OpenKey(dataKey, false));
    reg.WriteString("/P/A.AVL", "any case");
    EXPECT_EQ(reg.GetValueNames(), QStringList({"/p/a.avl", "/p/A.avl"}));
    EXPECT_EQ(reg.ReadString("/p/a.avl"), "any case");
}

TEST(RegistryFile, AFileChangedInATextEditorIsReadAsEdited)
{
    OwnSettingsFile file;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettingsKey, true));
        reg.WriteInteger("MemSize", 2);
        reg.WriteString("DefFolder", "/home/x/Projects");
        reg.WriteBool("ShowToolBar", true);
        reg.WriteInteger("AutoSaveInterval", 3);
    }
    QByteArray edited = file.Bytes();
    edited.replace("MemSize=2", "  MemSize = 0  ");
    edited.replace("DefFolder=/home/x/Projects", "DefFolder=/home/y/Work Files");
    edited.replace("ShowToolBar=true", "ShowToolBar=0");  // the way the registry keeps flags
    edited.replace("AutoSaveInterval=3", "; saving every ten minutes\n# for now\n\nAutoSaveInterval=2\nTitle=Site \"B\"");
    edited.replace("\n", "\r\n");  // saved by an editor with its own line ends
    file.Use("\xEF\xBB\xBF" + edited);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
        EXPECT_EQ(reg.GetValueNames(), QStringList({"MemSize", "DefFolder", "ShowToolBar", "AutoSaveInterval", "Title"}));
        bool ok = false;
        EXPECT_EQ(reg.ReadInteger("MemSize", 1, &ok), 0);
        EXPECT_TRUE(ok);
        EXPECT_EQ(reg.ReadString("DefFolder"), "/home/y/Work Files");
        EXPECT_FALSE(reg.ReadBool("ShowToolBar", true, &ok));
        EXPECT_TRUE(ok);
        EXPECT_EQ(reg.ReadInteger("AutoSaveInterval"), 2);
        EXPECT_EQ(reg.ReadString("Title"), "Site \"B\"");
        reg.WriteBool("TaskSnap", true);
    }
    EXPECT_EQ(file.Bytes(), QByteArray("[Software\\Dorvant\\Zaphor\\Settings]\n"
                                       "MemSize=0\n"
                                       "DefFolder=/home/y/Work Files\n"
                                       "ShowToolBar=0\n"
                                       "AutoSaveInterval=2\n"
                                       "Title=Site \"B\"\n"
                                       "TaskSnap=true\n"));
}

TEST(RegistryFile, AFileOfTheOldBinaryFormIsReadAndRewrittenAsText)
{
    // As the earlier versions wrote it: a key with values of every kind and an awkward name, a
    // key with one value and a key with none.
    const QByteArray old =
        R"old([Software]
Dorvant\Zaphor\Recent\values=@Variant(\0\0\0\t\0\0\0\x1\0\0\0\t\0\0\0\x2\0\0\0\n\0\0\0\x1a\0/\0h\0o\0m\0\x65\0/\0x\0/\0\x61\0.\0\x61\0v\0l\0\0\0\n\0\0\0\x2\0\x41)
Dorvant\Zaphor\RecentData\values=@Invalid()
Dorvant\Zaphor\Settings\values=@Variant(\0\0\0\t\0\0\0\x2\0\0\0\n\0\0\0\xe\0M\0\x65\0m\0S\0i\0z\0\x65\0\0\0\x2\0\0\0\x2), )old"
        R"old(@Variant(\0\0\0\t\0\0\0\x2\0\0\0\n\0\0\0\x12\0\x44\0\x65\0\x66\0\x46\0o\0l\0\x64\0\x65\0r\0\0\0\n\0\0\0 \0/\0h\0o\0m\0\x65\0/\0x\0/\0P\0r\0o\0j\0\x65\0\x63\0t\0s), )old"
        R"old(@Variant(\0\0\0\t\0\0\0\x2\0\0\0\n\0\0\0\x10\0\x41\0u\0t\0o\0S\0\x61\0v\0\x65\0\0\0\x1\x1), )old"
        R"old(@Variant(\0\0\0\t\0\0\0\x2\0\0\0\n\0\0\0 \0\x41\0u\0t\0o\0S\0\x61\0v\0\x65\0I\0n\0t\0\x65\0r\0v\0\x61\0l\0\0\0\n\0\0\0\x2\0\x33), )old"
        R"old(@Variant(\0\0\0\t\0\0\0\x2\0\0\0\n\0\0\0\n\0R\0\x61\0t\0i\0o\0\0\0\x6?\xd0\0\0\0\0\0\0), )old"
        R"old("@Variant(\0\0\0\t\0\0\0\x2\0\0\0\n\0\0\0$\0\x43\0:\0\\\0S\0i\0t\0\x65\0 \0o\0n\0\x65\0=\0M\0\xfc\0l\0l\0\x65\0r\0\0\0\n\0\0\0\f\0\xd6\0l\0\x66\0\x65\0l\0\x64)"
)old";
    OwnSettingsFile file(old);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"MemSize", "DefFolder", "AutoSave", "AutoSaveInterval", "Ratio",
                                                QString::fromUtf8("C:\\Site one=Müller")}));
    EXPECT_EQ(reg.ReadInteger("MemSize"), 2);
    EXPECT_EQ(reg.ReadString("DefFolder"), "/home/x/Projects");
    EXPECT_TRUE(reg.ReadBool("AutoSave"));
    EXPECT_EQ(ReadersAccepting(reg, "AutoSaveInterval"), "S");  // stored as text, and still text
    EXPECT_EQ(reg.ReadFloat("Ratio"), 0.25);
    EXPECT_EQ(reg.ReadString(QString::fromUtf8("C:\\Site one=Müller")), QString::fromUtf8("Ölfeld"));
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey(kRecentKey, false));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"/home/x/a.avl"}));
    EXPECT_EQ(reg.ReadString("/home/x/a.avl"), "A");
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists("Software\\Dorvant\\Zaphor\\RecentData"));

    EXPECT_EQ(file.Bytes(), QString::fromUtf8("[Software\\Dorvant\\Zaphor\\Recent]\n"
                                              "/home/x/a.avl=A\n"
                                              "\n"
                                              "[Software\\Dorvant\\Zaphor\\RecentData]\n"
                                              "\n"
                                              "[Software\\Dorvant\\Zaphor\\Settings]\n"
                                              "MemSize=2\n"
                                              "DefFolder=/home/x/Projects\n"
                                              "AutoSave=true\n"
                                              "AutoSaveInterval=\"3\"\n"
                                              "Ratio=0.25\n"
                                              "\"C:\\\\Site one=Müller\"=Ölfeld\n")
                                .toUtf8());
}

// A key of `values` values in a file of its own: the file is read, every value found by name, half
// of them removed and the rest rewritten, and another reader sees the changes while the key is
// still open. `seconds` is what that took; the file is left as the changes made it.
void ChangeManyValues(OwnSettingsFile& file, int values, double& seconds)
{
    QByteArray text = "[Software\\Dorvant\\Zaphor\\Recent]\n";
    for (int i = 0; i < values; ++i)
        text += ManyValuesName(i).toUtf8() + "=Summary " + QByteArray::number(i) + '\n';
    file.Use(text);

    QElapsedTimer timer;
    timer.start();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kRecentKey, false));
        const QStringList names = reg.GetValueNames();
        ASSERT_EQ(names.size(), values);
        int found = 0;
        for (int i = 0; i < values; ++i)
            found += reg.ReadString(names.at(i).toUpper()) == QStringLiteral("Summary %1").arg(i);
        EXPECT_EQ(found, values);
        for (int i = 0; i < values; i += 2)
            EXPECT_TRUE(reg.DeleteValue(ManyValuesName(i)));
        for (int i = 1; i < values; i += 2)
            reg.WriteString(ManyValuesName(i), QStringLiteral("Kept %1").arg(i));
        TRegistry other;
        ASSERT_TRUE(other.OpenKey(kRecentKey, false));
        EXPECT_EQ(other.GetValueNames().size(), values / 2);
        EXPECT_FALSE(other.ValueExists(ManyValuesName(0)));
    }
    seconds = double(timer.nsecsElapsed()) / 1e9;
}

QString SettingsNotWritten()
{
    return "Unable to write the settings file \"" + RegistryFilePath() + "\". The changed settings have not been saved.";
}

// A save the disk cannot take (full, losing bytes silently, or a folder that takes no new file) is
// told once however many keys it writes, and leaves the old file whole with nothing beside it; the
// store keeps the changes, and the first save with room writes them all. The next time the disk
// refuses is told again.
TEST(RegistryFile, ASaveTheDiskCannotTakeIsToldOnceAndLeavesTheOldFileWhole)
{
    // Far longer than the room a full disk leaves.
    const QString longFolder = "/home/x/" + QString(256, u'f');
    for (const TRefusingDisk& disk : RefusingDisks()) {
        SCOPED_TRACE(disk.Name);
        OwnSettingsFile file("[Software\\Dorvant\\Zaphor\\Settings]\nSplashShow=true\nMemSize=1\n");
        const QByteArray old = file.Bytes();
        const QStringList folder = file.Folder();
        {
            const auto refused = disk.Refuse(RegistryFilePath());
            ASSERT_TRUE(refused) << "the disk cannot be made to refuse here";
            DialogScript script;
            script.Message(SettingsNotWritten(), TMsgDlgType::mtError);
            {
                TRegistry reg;
                ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
                reg.WriteBool("SplashShow", false);
                reg.WriteString("DefFolder", longFolder);
            }
            {
                TRegistry reg;
                ASSERT_TRUE(reg.OpenKey(kRecentKey, true));
                reg.WriteString("0", "/p/Site.avl");
            }
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(file.Bytes(), old);
            EXPECT_EQ(file.Folder(), folder);
            // The program goes on with what it asked for.
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
            EXPECT_FALSE(reg.ReadBool("SplashShow", true));
        }
        {
            DialogScript quiet;
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
            reg.WriteInteger("MemSize", 2);
        }
        EXPECT_EQ(file.Folder(), folder);
        file.Restart();
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
            EXPECT_FALSE(reg.ReadBool("SplashShow", true));
            EXPECT_EQ(reg.ReadString("DefFolder"), longFolder);
            EXPECT_EQ(reg.ReadInteger("MemSize"), 2);
            ASSERT_TRUE(reg.OpenKey(kRecentKey, false));
            EXPECT_EQ(reg.ReadString("0"), "/p/Site.avl");
        }
        {
            const auto refused = disk.Refuse(RegistryFilePath());
            ASSERT_TRUE(refused);
            DialogScript script;
            script.Message(SettingsNotWritten(), TMsgDlgType::mtError);
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
            reg.WriteString("DefFolder", longFolder + "/again");
            reg.CloseKey();
            EXPECT_TRUE(script.Done());
        }
        DialogScript quiet;
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
        reg.CloseKey();
        EXPECT_TRUE(file.Bytes().contains("/again"));
    }
}

// A key of a hundred thousand values, as a file grown by a fault or edited by hand may hold, is
// read and changed at a cost per value no higher than a key of a tenth as many, and the order and
// names survive. A busy moment of a shared machine slows a run, never speeds it up: the smaller key
// keeps its least time of a few runs, and the larger is run again only while it looks too slow.
TEST(RegistryFile, AKeyOfManyValuesIsReadAndChangedInLinearTime)
{
    constexpr int kValues = 100000;
    constexpr int kFewer = kValues / 10;
    constexpr int kRounds = 3;
    OwnSettingsFile file;
    double fewer = 0, many = 0, seconds = 0;
    for (int round = 0; round < kRounds; ++round) {
        ChangeManyValues(file, kFewer, seconds);
        fewer = round == 0 ? seconds : std::min(fewer, seconds);
    }
    const auto slower = [&] { return many / kValues >= 3 * fewer / kFewer; };
    for (int round = 0; round < kRounds && (round == 0 || slower()); ++round) {
        ChangeManyValues(file, kValues, seconds);
        many = round == 0 ? seconds : std::min(many, seconds);
    }
    std::printf("  %d values read, found, removed and rewritten in %.3f s, %d in %.3f s\n", kFewer, fewer, kValues,
                many);
    EXPECT_FALSE(slower()) << many << " s for " << kValues << " values, " << fewer << " s for " << kFewer;

    file.Restart();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kRecentKey, false));
    const QStringList names = reg.GetValueNames();
    ASSERT_EQ(names.size(), kValues / 2);
    EXPECT_EQ(names.first(), ManyValuesName(1));
    EXPECT_EQ(names.last(), ManyValuesName(kValues - 1));
    EXPECT_EQ(reg.ReadString(ManyValuesName(kValues - 1)), QStringLiteral("Kept %1").arg(kValues - 1));
}

}  // namespace
