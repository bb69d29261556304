// The working root under the per-user temporary folder: what a start clears, what it keeps, and
// that the folders are private to the user.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/UserTempFolder.h"
#include "tests/shell/ShellFixtures.h"

namespace {

void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

int ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_value;
};

TEST(WorkingFolder, StartClearsLeftProjectFoldersButKeepsOneHoldingAFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = temp.path() + "/Pellorin";
    ASSERT_TRUE(QDir().mkpath(root + "/Pellorin-0.25"));
    ASSERT_TRUE(QDir().mkpath(root + "/Pellorin-0.5"));
    ASSERT_TRUE(QDir().mkpath(root + "/Pellorin-0.75/inner"));
    ASSERT_TRUE(QDir().mkpath(root + "/.hidden"));
    Touch(root + "/Pellorin-0.25/Site.qzp");
    Touch(root + "/Pellorin-0.25/.lock");
    Touch(root + "/Pellorin-0.5/NTNode.qdb");
    Touch(root + "/Pellorin-0.75/Site.qzp");
    Touch(root + "/Pellorin-0.75/inner/kept.txt");

    EmptyWorkingFolder(root);

    EXPECT_FALSE(QFileInfo::exists(root + "/Pellorin-0.25"));
    EXPECT_FALSE(QFileInfo::exists(root + "/Pellorin-0.5"));
    EXPECT_TRUE(QFileInfo::exists(root + "/Pellorin-0.75/inner/kept.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/Pellorin-0.75/Site.qzp"));  // its own files went first
    EXPECT_TRUE(QFileInfo::exists(root + "/.hidden"));

    // Nothing left in it: the root is made again, private.
    ASSERT_TRUE(QDir(root + "/Pellorin-0.75/inner").removeRecursively());
    ASSERT_TRUE(QDir().rmdir(root + "/Pellorin-0.75"));
    ASSERT_TRUE(QDir().rmdir(root + "/.hidden"));
    ASSERT_TRUE(QFile::setPermissions(root, QFileDevice::Permissions(0x7755)));
    EmptyWorkingFolder(root);
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_EQ(ModeOf(root), 0700);
    EXPECT_TRUE(QDir(root).isEmpty());
}

TEST(WorkingFolder, StartNeverFollowsALinkOutOfTheRoot)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // A folder of the user's that links point at: nothing in it may go.
    const QString outside = temp.path() + "/Documents";
    ASSERT_TRUE(QDir().mkpath(outside + "/Site"));
    Touch(outside + "/Site/Site.avl");
    Touch(outside + "/report.txt");
    const QStringList kept{outside + "/Site/Site.avl", outside + "/report.txt"};

    const struct {
        const char* what;
        QString link;    // made as a link to `outside`
    } cases[] = {
        {"a project folder that is a link", temp.path() + "/root1/Pellorin-0.5"},
        {"a root that is a link", temp.path() + "/root2"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.link).path()));
        ASSERT_TRUE(QFile::link(outside, c.link)) << c.what;
        const QString root = QFileInfo(c.link).fileName().startsWith("Pellorin-") ? QFileInfo(c.link).path() : c.link;

        EmptyWorkingFolder(root);

        for (const QString& file : kept)
            EXPECT_TRUE(QFileInfo::exists(file)) << c.what << ": " << file.toStdString();
        EXPECT_TRUE(QFileInfo(root).isDir() && !QFileInfo(root).isSymLink()) << c.what;
    }
}

TEST(WorkingFolder, MainWindowMakesTheRootInThePerUserTemporaryFolder)
{
    ClearProgramSettings();
    const QString root = WorkingRootPath();
    ASSERT_EQ(root, qEnvironmentVariable("XDG_RUNTIME_DIR") + "/Pellorin");
    QDir(root).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root + "/Pellorin-0.1"));
    Touch(root + "/Pellorin-0.1/Site.qzp");
    TfrmMain main;
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_FALSE(QFileInfo::exists(root + "/Pellorin-0.1"));
    EXPECT_EQ(ModeOf(root), 0700);
}

TEST(WorkingFolder, WithoutARuntimeFolderTheUserGetsAPrivateOneThatNobodyCanPlantFirst)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    EnvGuard runtime("XDG_RUNTIME_DIR");
    EnvGuard tmpdir("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString own = temp.path() + QStringLiteral("/pellorin-%1").arg(::getuid());

    // Made private on first use; a folder of ours that became readable is narrowed again.
    EXPECT_EQ(UserTempFolder(), own);
    EXPECT_EQ(ModeOf(own), 0700);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    EXPECT_EQ(UserTempFolder(), own);
    EXPECT_EQ(ModeOf(own), 0700);

    // A link planted under the usual name is not followed: a fresh private folder is used.
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/elsewhere"));
    ASSERT_TRUE(QFile::link(temp.path() + "/elsewhere", own));
    const QString fallback = UserTempFolder();
    EXPECT_NE(fallback, own);
    EXPECT_TRUE(fallback.startsWith(own + "-")) << fallback.toStdString();
    EXPECT_EQ(ModeOf(fallback), 0700);
    EXPECT_TRUE(QDir(temp.path() + "/elsewhere").isEmpty());
}

}  // namespace
