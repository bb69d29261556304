#include "platform/ApplicationObject.h"

#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace {
QString g_title;
QString g_helpFile;
bool g_terminated = false;
bool g_quitting = false;
int g_terminationStatus = 0;
int g_hintHidePause = 0;

// Shows a widget's own hint for the application's hint pause. It sees the hint request at every
// widget it passes on its way up to the window, so a hint found on a parent is timed too; item
// views and others that answer hint requests themselves keep their own timing.
class THintPause : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || g_hintHidePause <= 0 || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTip().isEmpty() || widget->toolTipDuration() >= 0)
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget, QRect(),
                           g_hintHidePause);
        return true;
    }
};
QPointer<THintPause> g_hintFilter;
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

bool TApplication::event(QEvent* event)
{
    const bool handled = QApplication::event(event);
    // A quit that a window refused (a project the user chose not to leave) is ignored, and the
    // program goes on.
    if (event->type() == QEvent::Quit && event->isAccepted())
        g_quitting = true;
    return handled;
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

void SetHintHidePause(int ms)
{
    g_hintHidePause = ms;
    if (!g_hintFilter && qApp) {
        g_hintFilter = new THintPause(qApp);
        qApp->installEventFilter(g_hintFilter);
    }
}

int HintHidePause()
{
    return g_hintHidePause;
}

void TerminateApplication(int status)
{
    g_terminated = true;
    g_terminationStatus = status;
    // quit rather than exit(status): exit would also end every nested event loop that runs now or
    // starts later outside the main one; main returns the status kept here.
    QCoreApplication::quit();
}

bool ApplicationTerminated()
{
    return g_terminated;
}

int TerminationStatus()
{
    return g_terminationStatus;
}

bool ApplicationQuitting()
{
    return g_quitting;
}

void ClearTerminateRequestForTests()
{
    g_terminated = false;
    g_terminationStatus = 0;
}
