#pragma once
// What the program does first once its forms exist: dialer mode when the executable is called
// "dialer", otherwise what the command line asks for.
#include <QString>
#include <QStringList>

class TfrmMain;

enum class TStartAction {
    None,        // nothing after the open
    Print,       // "P": the configuration report in its preview
    PCConnect,   // "S": the panel connection window
    SingleLoop,  // "A" n: send the project to the single-loop panel on serial port n, then end
};

struct TStartPlan {
    bool dialer = false;        // the command line is then ignored
    bool startDialog = false;   // no argument: the start dialog before the main window shows
    QString projectPath;        // argument 1, made absolute
    TStartAction action = TStartAction::None;
    QString portText;           // argument 3, for SingleLoop
};

// True when the executable's file name, lower-cased, is "dialer" or "dialer.exe".
bool IsDialerExecutable(const QString& programPath);
// `arguments` as the process got them, the program first.
TStartPlan PlanStart(const QStringList& arguments);
// Carries the plan out on the main window; for dialer mode and "A" the application is then told
// to terminate, and its event loop must not start.
void RunStart(TfrmMain& main, const TStartPlan& plan);
