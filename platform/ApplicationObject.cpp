#include "platform/ApplicationObject.h"

namespace {
QString g_title;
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

// Kept apart from Qt's application display name: a display name that is set gets appended to
// every window title ("Pellorin - Site.avl — Pellorin"), and captions are exactly as given.
void SetApplicationTitle(const QString& title)
{
    g_title = title;
}

QString ApplicationTitle()
{
    return g_title.isEmpty() ? QCoreApplication::applicationName() : g_title;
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
