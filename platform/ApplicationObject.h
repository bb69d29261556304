#pragma once
// The application object's few settings the program keeps beside Qt's own: its title, its help
// file and the request to end, which start-up may make before the event loop runs.
#include <QApplication>
#include <QString>

// An exception that escapes an event handler ends only that event, silently.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
};

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
void SetApplicationHelpFile(const QString& fileName);
QString ApplicationHelpFile();

// How long a hint stays up once shown, in milliseconds, for every widget's hint that sets no time
// of its own; 0 leaves the time to the platform (its default). Forms that want their hints read at
// leisure set it while they show and put the previous value back when they close.
void SetHintHidePause(int ms);
int HintHidePause();

// Ends the event loop when it runs; when it does not run yet, whoever starts it must look at
// ApplicationTerminated() first and not start it. `status` is what the program ends with: a
// script that started a transfer from the command line learns from it whether the transfer ran.
void TerminateApplication(int status = 0);
bool ApplicationTerminated();
int TerminationStatus();

// True once the application has agreed to quit (its last window closed, File > Exit, the desktop's
// session ending). From then on every event loop returns at once, a nested one started later too,
// and no timer fires: a wait that pumps events must end on this rather than wait again.
bool ApplicationQuitting();
// Tests run several start-ups in one process.
void ClearTerminateRequestForTests();
