#pragma once
// The short "Added" notice beside the mouse pointer: gone after a second or at the first click
// elsewhere.
#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent = nullptr);

    // Shows the notice with its left edge 25 pixels right of the pointer and its top 6 above it.
    void ShowBesidePointer();
    void tmrShowTimer();

    QFrame* shpout = nullptr;
    QLabel* imgCE = nullptr;
    QLabel* lblinfo = nullptr;
    QTimer* tmrShow = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
};

extern TfrmInfo* frmInfo;
