#include "platform/ApplicationObject.h"

namespace {
QString g_helpFile;
bool g_terminated = false;
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        return false;
    }
}

void SetApplicationTitle(const QString& title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

QString ApplicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

void SetApplicationHelpFile(const QString& fileName)
{
    g_helpFile = fileName;
}

QString ApplicationHelpFile()
{
    return g_helpFile;
}

void TerminateApplication()
{
    g_terminated = true;
    QCoreApplication::quit();
}

bool ApplicationTerminated()
{
    return g_terminated;
}

void ClearTerminateRequestForTests()
{
    g_terminated = false;
}
