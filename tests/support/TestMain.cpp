// The main of every test executable: the program's application object on the offscreen platform,
// settings in test mode, and a private folder for this process's settings and temporary files so
// that test executables running side by side never share state.
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ApplicationObject.h"
#include "platform/Registry.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir privateDir;
    if (privateDir.isValid()) {
        qputenv("XDG_RUNTIME_DIR", privateDir.path().toLocal8Bit());
        qputenv("TMPDIR", privateDir.path().toLocal8Bit());
    }
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellorin"));
    SetRegistryFileForTests(privateDir.path() + QStringLiteral("/registry.ini"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
