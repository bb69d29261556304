#pragma once
// The transfer window: a small always-on-top window that shows the progress of a transfer, an
// identification or the event-log reading while the panel connection window works.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TfrmTrans : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrans(QWidget* parent = nullptr);

    void SetNodeAddress(int node);
    void SetDirection(const QString& from, const QString& to);
    void SetStatusText(const QString& text);
    void SetRange(int n);
    void StepProgress();
    // The link handled a batch of received bytes: the packet lamp lights for a moment.
    void ShowPacketLamp();
    // The time-out bar of the wait that runs.
    void SetTimeoutRange(int ms);
    void SetTimeoutPosition(int ms);

    void BitBtn1Click();
    void tmrshowpktTimer();
    bool IsAnimating() const;

    QLabel* lblPanelAddr;
    QLabel* lblAddr;
    QLabel* lblFromlbl;
    QLabel* lblFrom;
    QLabel* lblTolbl;
    QLabel* lblTo;
    QLabel* ImgPnl;
    QLabel* imgCPU;
    QLabel* lblTransfer;
    QProgressBar* aniTrans;
    QProgressBar* pgbCurrentTrans;
    QProgressBar* progtimeout;
    QLabel* shpon;
    QTimer* tmrshowpkt;
    QPushButton* BitBtn1;

signals:
    // Cancel was pressed: the panel connection window ends its wait and stops the operation.
    void CancelRequested();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

public slots:
    void reject() override;  // Escape acts as Cancel
};

extern TfrmTrans* frmTrans;
