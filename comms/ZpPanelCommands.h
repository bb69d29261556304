#pragma once
// The main window's panel commands: the panel connection window with its report of what reading
// from panels added, dial-up, the detection of a connected panel and "Get Loop From Panel".
#include <QPointer>
#include <QString>

#include "comms/ZpChangeSnapshot.h"
#include "platform/BalloonTip.h"

class IMainContext;
class QAction;
class QTimer;
class QWidget;

class TStatusBar;

// Dialer mode's panel connection window, narrowed to its service pages (the start dialog's
// connect flag is set through the context).
void PrepareFormsForDialer();

// The main-window widgets the detection shows its result on; any may be absent.
struct TPanelWidgets {
    TStatusBar* StatusBar = nullptr;
    QAction* PCConnect = nullptr;  // the connection command: its picture says connected or not
    QWidget* PCConnectButton = nullptr;  // where the balloon points
    QTimer* Balloon = nullptr;
};

class TPanelCommands {
public:
    static constexpr int StatusPanel = 4;       // status bar panel of the detection's text
    static constexpr int PictureConnected = 22;
    static constexpr int PictureNotConnected = 21;
    static constexpr int DetectionAddresses = 64;

    // `poll` is the window's detection timer.
    TPanelCommands(IMainContext& context, QTimer* poll) : m_context(context), tmrPoll(poll) {}
    virtual ~TPanelCommands();
    void SetWidgets(const TPanelWidgets& widgets) { m_widgets = widgets; }

    virtual void actPCConnectExecute();
    // Dial-up: to the project's panels with a modem or dialer, or, for a project still without
    // panels (and in dialer mode), to a number of the phone book. In dialer mode it calls again
    // until the user cancels the dial-up window, then the program ends.
    virtual void actDialUpExecute();
    // Rebuild the navigator after a dial-up to the project's panels; the dial-up window's Cancel
    // clears it for that call.
    bool SetRebuildAfterDialUp(bool value) { return FRebuildAfterDialUp = value; }
    bool FRebuildAfterDialUp = true;
    bool FDialerStop = false;  // dialer mode: the user cancelled, no further call
    // The firmware window, shown modally.
    virtual void mnuFlashClick();
    virtual void tmrPollTimer();
    void tmrBalloonTimer();
    virtual void mnuGetLoopFromPanelClick();
    // Starts the detection's interval afresh.
    void RestartDetection();
    // One detection run; `force` runs it whatever the "AutoConn" setting says.
    void DetectConnectedPanel(bool force);

    // What the detection found: the node on the cable (0 none) and its loop protocol code (0 "A",
    // 1 "H", 2 "U"; -1 none), as the status bar carries them.
    int StatusNode() const { return m_statusNode; }
    int StatusProtocol() const { return m_statusProtocol; }
    int ConnectionPicture() const { return m_picture; }
    // The balloons opened so far and the title of the last.
    int BalloonCount() const { return m_balloonCount; }
    QString LastBalloonTitle() const { return m_lastBalloonTitle; }
    QString LastBalloonText() const { return m_lastBalloonText; }

    // Waits of the detection for each reply, in real time; tests shorten it.
    int DetectTimeoutMs = 2000;
    // The snapshot taken before the connection window opens.
    TConfigSnapshot FSnapshot;

protected:
    // The single-loop panel's own window, on the port chosen in Options.
    virtual void ShowSinglePanelLink();

    IMainContext& m_context;
    QTimer* tmrPoll;

private:
    // A panel command started while a detection run waits takes over: the run is abandoned and the
    // command runs once the run's wait has ended. True when the command was put off.
    template <typename Command>
    bool TakeOverFromDetection(Command command);
    bool Superseded(int run) const { return run != m_run; }
    // Another window holds a port: the detection leaves them all alone and says nothing.
    bool PortHeldElsewhere() const;
    void ShowDetection(int node, const QString& name, int protocolCode);
    void OpenBalloon(bool connected, const QString& text);
    void MarkModifiedIfChanged(quint64 changesBefore);
    // A read that turned the project into a 'U' one renamed its file: the caption follows and the
    // user is told which file a save writes.
    void FollowProjectRename(const QString& fileBefore);
    void ShowNewItemsReport();
    void GetLoopFromPanel();
    void HookDialerCancel();
    void EndGetLoop(bool pollWasRunning);

    TPanelWidgets m_widgets;
    bool m_detecting = false;
    int m_run = 0;
    bool m_dialerHooked = false;
    int m_statusNode = 0;
    int m_statusProtocol = -1;
    int m_picture = 0;  // none shown by a run yet
    int m_balloonCount = 0;
    QString m_lastBalloonTitle;
    QString m_lastBalloonText;
    QPointer<TBalloonTip> m_balloon;  // the balloon goes with its control
};
