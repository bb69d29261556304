// One copy per user: the lock and its message server in one process, then the real program
// started twice.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SingleInstance.h"
#include "tests/shell/ShellFixtures.h"

namespace {

TEST(SingleInstance, OnlyOneHolderAndItHearsTheRaiseMessage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto first = std::make_unique<TSingleInstance>(folder.path(), "ZAPHOR");
    ASSERT_TRUE(first->Acquire());
    TSingleInstance second(folder.path(), "ZAPHOR");
    EXPECT_FALSE(second.Acquire());
    TSingleInstance otherName(folder.path(), "OTHER");
    EXPECT_TRUE(otherName.Acquire());

    QStringList heard;
    QObject::connect(first.get(), &TSingleInstance::MessageReceived, [&](const QString& m) { heard << m; });
    QLocalSocket client;
    client.connectToServer(TSingleInstance::ServerPath(folder.path(), "ZAPHOR"));
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("ZAPHOR\n");
    EXPECT_TRUE(RunUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(heard, QStringList({"ZAPHOR"}));

    first.reset();  // the holder ends: the name is free again
    EXPECT_TRUE(second.Acquire());
}

#ifdef PELLORIN_EXE
// The real program, in a throwaway home of its own so that it touches none of the user's files.
class ProgramRun {
public:
    explicit ProgramRun(const QString& home, const QString& log)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("HOME", home);
        env.insert("PATH", home + "/bin");  // no desktop tools to run against the throwaway home
        env.insert("PELLORIN_MESSAGE_LOG", log);
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(PELLORIN_EXE));
    }
    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

TEST(SingleInstance, ASecondProgramSaysPellorinIsAlreadyRunningAndLeavesTheFirstAlone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.path() + "/run"));
    ASSERT_TRUE(QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner));
    const QString server = TSingleInstance::ServerPath(home.path() + "/run", "ZAPHOR");

    ProgramRun first(home.path(), home.filePath("first.log"));
    first.process.start();
    ASSERT_TRUE(first.process.waitForStarted(10000));
    QLocalSocket probe;
    ASSERT_TRUE(RunUntil([&] {
        if (first.process.state() != QProcess::Running)
            return true;
        probe.abort();
        probe.connectToServer(server);
        return probe.waitForConnected(100);
    }, 30000));
    ASSERT_EQ(first.process.state(), QProcess::Running) << first.process.readAllStandardError().toStdString();
    probe.abort();

    ProgramRun second(home.path(), home.filePath("second.log"));
    second.process.start();
    ASSERT_TRUE(second.process.waitForFinished(30000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(ReadTextFile(home.filePath("second.log")), "Pellorin is already running.\n");

    // The first still runs its event loop: it takes the raise message and hangs up.
    EXPECT_EQ(first.process.state(), QProcess::Running);
    QLocalSocket client;
    client.connectToServer(server);
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("ZAPHOR\n");
    EXPECT_TRUE(RunUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(first.process.state(), QProcess::Running);
    // Started without a project, it showed the start dialog (answered Cancel by the log) and nothing else.
    EXPECT_EQ(ReadTextFile(home.filePath("first.log")), "form frmNew\n");
    EXPECT_TRUE(QFileInfo(home.path() + "/run/Pellorin").isDir());
}

// The "A" start's status reaches the program's end: a start that sent nothing (a port that is not
// a number, or a project with no panel to send) ends with a failing status.
TEST(SingleInstance, ACommandLineSendThatSentNothingEndsWithAFailingStatus)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.path() + "/run"));
    ASSERT_TRUE(QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner));
    for (const char* port : {"x", "3"}) {
        SCOPED_TRACE(port);
        const QString log = home.filePath(QStringLiteral("start-%1.log").arg(port));
        ProgramRun run(home.path(), log);
        run.process.setArguments({home.filePath("missing.yrv"), "A", port});
        run.process.start();
        ASSERT_TRUE(run.process.waitForFinished(30000));
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.process.exitCode(), 1) << ReadTextFile(log).toStdString();
        EXPECT_EQ(ReadTextFile(log).contains("form frmYorv"), port == std::string("3"));
    }
}
#endif

}  // namespace
