#include "comms/ZpPanelCommands.h"

#include <QTimer>
#include <QWidget>

#include "comms/ZpPC.h"
#include "comms/Zpflash.h"
#include "model/RecordFile.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "shell/ZpMainContext.h"
#include "shell/ZpMainSettings.h"
#include "shell/ZpNavigator.h"

// The panel link over the configured serial port. The window's own pages come with their units;
// until then it is opened for the link alone.
void TPanelCommands::actPCConnectExecute()
{
    if (!frmPC)
        return;
    const int port = m_context.Settings().FCommPort + 1;
    if (!frmPC->OpenPort(port)) {
        m_context.Message(QStringLiteral("Unable to open COM %1").arg(port), TMsgDlgType::mtError, mbOK);
        return;
    }
    // No automatic save while the window works on the project.
    m_context.StopAutoSave();
    const quint64 changesBefore = RecordChangeCount();
    m_context.ShowForm(frmPC);
    frmPC->ClosePort();
    m_context.ApplyAutoSaveInterval();
    // Only what the window changed makes the project unsaved: a look at the panels changes nothing.
    if (RecordChangeCount() != changesBefore)
        m_context.SetModified(true);
    if (m_context.SelectedNode())
        m_context.Navigator().SelectRecordByCode(m_context.SelectedKey());
}

void TPanelCommands::mnuFlashClick()
{
    if (frmFlash)
        m_context.ShowForm(frmFlash);
}

// Placeholder until the dial-up window exists: in dialer mode there is no call to make, so the
// dialer ends as if the user had cancelled it.
void TPanelCommands::actDialUpExecute()
{
    if (!gDialerMode)
        return;
    m_context.DialogParent()->close();
    TerminateApplication();
}

// Placeholder until the connected-panel detection is written: the timer runs, the handler waits.
void TPanelCommands::tmrPollTimer() {}

void TPanelCommands::RestartDetection()
{
    tmrPoll->start();
}
