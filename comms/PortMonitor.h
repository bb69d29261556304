#pragma once
// The serial monitor's page, shared by the panel connection window and the single-loop panel
// window: whatever arrives on the port is shown as raw characters, and the text can be saved as
// rich text.
#include <QByteArray>
#include <QString>

class QTextEdit;
class QWidget;
class TPanelLine;

// The received bytes as the monitor shows them: control codes as their pictures.
QString MonitorText(const QByteArray& bytes);
// Reads every byte waiting on an open line and appends them to the monitor's text as one new line,
// scrolled into view; nothing when none waits.
void AppendMonitorBytes(TPanelLine& line, QTextEdit& text);
// Asks for a file name and saves the monitor's text there as rich text; a failed write is told.
void SaveMonitorText(QTextEdit& text, QWidget* parent);
// The font dialog (starting at Courier 12 pt); a confirmed font becomes the monitor's, in white.
void ChooseMonitorFont(QTextEdit& text, QWidget* parent);

class QPushButton;
class QTimer;

// The monitor page's controls, under their component names.
struct TMonitorControls {
    QPushButton* cmdStartMonitor = nullptr;
    QPushButton* cmdFont2 = nullptr;
    QPushButton* cmdSavemonitor = nullptr;
    QPushButton* cmdClear = nullptr;
    QTextEdit* txtcom = nullptr;
    QTimer* TimerMonitor = nullptr;  // one tick a second, owned by `timerOwner`, not started
};
// Lays the monitor page out on `page`: the tool bar, then the text with its greeting.
TMonitorControls BuildMonitorPage(QWidget* page, QObject* timerOwner);
// The start button as it shows while the monitor runs (or not).
void ShowMonitorRunning(QPushButton& start, bool running);
