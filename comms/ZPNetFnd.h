#pragma once
// The network-search window shown while the panel network is scanned. Its Stop and Skip flags end
// every wait of the panel link while they are set.
#include <QDialog>

#include "platform/DragMove.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TListView;

class TfrmNetFnd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNetFnd(QWidget* parent = nullptr);

    void cmdStopClick();
    void cmdSkipClick();
    // The addresses the search goes through: the bar shows how many of them are done.
    void SetAddressRange(int first, int last);
    // The address being looked at; the ones before it are done.
    void ShowPanelNumber(int node);

    bool FStop = false;
    bool FSkip = false;

    QLabel* dxfLabel1;
    QProgressBar* aniNetFind;
    QLabel* lblLookingFor;
    QLabel* lblPanel;
    TListView* lstView;
    QPushButton* cmdStop;
    QPushButton* cmdSkip;

signals:
    // Stop or Skip was pressed: a running wait ends at once.
    void StopOrSkipRequested();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TDragMove m_drag;
};

extern TfrmNetFnd* frmNetFnd;
