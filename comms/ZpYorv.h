#pragma once
// The single-loop panel's window: retrieves the panel's configuration into the open project, sends
// the project to the panel, or watches the raw traffic, over a serial port of its own and the
// panel's line protocol (comms/YorvLine). What the lines say is decided by the pure units
// comms/YorvRetrieve and comms/YorvSend; this window carries them and keeps the user informed.
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class QWidget;
class TComPort;
class TNetwork;

// Whether the window was opened by the command line's "A" start, which sends at once and retries.
struct TCommandLine {
    bool On = false;
};

class TfrmYorv : public QDialog {
    Q_OBJECT
public:
    // Further send attempts of a command-line start after the first one failed.
    static constexpr int CommandLineRetries = 3;

    explicit TfrmYorv(QWidget* parent = nullptr);
    ~TfrmYorv() override;

    // Each character of a reply must come within this time; tests shorten it.
    int CharTimeoutMs;
    // The pause before a further command-line attempt grows by this each time (2, 4, 6 s); tests
    // shorten it.
    int RetryStepMs = 2000;

    // The project, and the port: COM Port + 1 (the Options index), or COM Port itself from the
    // command line.
    void SetupConnection(TNetwork* network, int port, TCommandLine commandLine);
    bool OpenPort();
    void ClosePort();
    void SendLine(const QString& payload);
    // One framed line's payload; false on a time-out, an over-long line or a bad frame (which is
    // told at once).
    bool ReadLine(QString& line);
    bool ExpectReply(const QString& expected);
    void RetrieveConfiguration();
    void SendConfiguration();

    TComPort* ComPort() const { return FPort; }
    QString ErrorText() const { return FErrorText; }
    bool Transferring() const { return FRunning; }
    // What a command-line start ends the program with: 0 once a send went through to its end,
    // else 1 (a project without a panel sends nothing and says nothing, but did not send).
    int ExitStatus() const { return FSent ? 0 : 1; }
    // The pause before the latest command-line attempt.
    int RetryDelay() const { return FRetryDelay; }

    // The handlers.
    void cmdretireveClick();
    void cmdSendClick();
    void cmdcloseClick();
    void cmdStartMonitorClick();
    void TimerMonitorTimer();
    void pgcmainChange(int index);
    void cmdFont2Click();
    void cmdSavemonitorClick();
    void cmdClearClick();

    // Components.
    QLabel* lblHeader;
    QTabWidget* pgcmain;
    QPushButton* cmdretireve;
    QWidget* pnlProgRet;
    QProgressBar* ProgRetrv;
    QPushButton* cmdSend;
    QWidget* pnlProgSend;
    QProgressBar* ProgSend;
    QPlainTextEdit* txthelp;
    QPushButton* cmdStartMonitor;
    QPushButton* cmdFont2;
    QPushButton* cmdSavemonitor;
    QPushButton* cmdClear;
    QTextEdit* txtcom;
    QTimer* TimerMonitor;
    QPushButton* cmdclose;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    bool hasPanel() const;
    bool singlePanelProject();
    void resetProgress();
    void enableTransferButtons();
    void stopMonitor();
    // One send attempt's lines after the plan was made; FErrorText holds the message in force.
    void sendLines();
    // Waits `ms` with the window painted and answering.
    void pause(int ms);

    TComPort* FPort;
    TNetwork* FNetwork = nullptr;
    QString FErrorText;
    TCommandLine FCommandLine;
    int FRetryDelay = 0;
    bool FMonitoring = false;
    bool FRunning = false;  // a transfer runs: the window stays until it ends
    bool FSent = false;
};

extern TfrmYorv* frmYorv;

// The command line's "A" start: the window set up for COM `port` in its command-line form and shown
// modally, which sends the project at once. The status the program ends with (ExitStatus).
int RunSingleLoopTransfer(TNetwork& network, int port);
