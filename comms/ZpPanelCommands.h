#pragma once
// The main window's panel commands: P. C. Connect, dial-up and the detection of a connected
// panel.
class IMainContext;
class QTimer;

class TPanelCommands {
public:
    // `poll` is the window's detection timer.
    TPanelCommands(IMainContext& context, QTimer* poll) : m_context(context), tmrPoll(poll) {}
    virtual ~TPanelCommands() = default;

    virtual void actPCConnectExecute();
    virtual void actDialUpExecute();
    // The firmware window, shown modally.
    virtual void mnuFlashClick();
    virtual void tmrPollTimer();
    // Starts the detection's interval afresh.
    void RestartDetection();

protected:
    IMainContext& m_context;
    QTimer* tmrPoll;
};
