// Monitor Mode: while it runs, whatever arrives on the port bypasses the link's receive state
// machine and is shown as raw characters, collected once a second.
#include <QTimer>

#include "comms/PortMonitor.h"
#include "comms/ZpPC.h"

QString TfrmPC::MonitorText(const QByteArray& bytes) { return ::MonitorText(bytes); }

void TfrmPC::cmdStartMonitorClick()
{
    if (FMonitorRecording) {
        FMonitorRecording = false;
        ShowMonitorRunning(*cmdStartMonitor, false);
        TimerMonitor->stop();
        return;
    }
    if (!PortOpen() && !OpenChosenPort()) {
        ClosePort();
        return;
    }
    FMonitorRecording = true;
    ShowMonitorRunning(*cmdStartMonitor, true);
    TimerMonitor->start();
}

void TfrmPC::TimerMonitorTimer()
{
    if (TPanelLine* line = ComPort())
        AppendMonitorBytes(*line, *txtcom);
}

void TfrmPC::cmdSavemonitorClick() { SaveMonitorText(*txtcom, this); }

void TfrmPC::cmdClearClick() { txtcom->clear(); }
