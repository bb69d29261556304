#pragma once
// The about box: the version and release date, the maker's credits and link, and what the machine
// has of memory and which system it runs. The panel with the product's details can be dragged out
// into a window of its own and docked back.
#include <QDialog>

class QDockWidget;
class QLabel;
class QPushButton;

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget* parent = nullptr);

    void FormShow();
    void lblDorvantClick();
    void imgDorvantMouseDown();

    QDockWidget* pnlAbout = nullptr;
    QLabel* lblVersionNo = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblDorvant = nullptr;
    QLabel* imgDorvant = nullptr;
    QLabel* lblos = nullptr;
    QLabel* PhysMem = nullptr;
    QLabel* FreeRes = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TfrmAboutBox* frmAboutBox;
