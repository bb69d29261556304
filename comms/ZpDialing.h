#pragma once
// The dial-up window: the number of a panel's modem is picked (from the project's panels, or in
// dialer mode from a phone book kept with the settings) and dialled; the modem's progress shows in
// its status line while the panel connection window waits for the call.
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include "platform/DragMove.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

class TfrmDialer : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxNumberLength = 30;
    static constexpr int PhoneBookSize = 33;  // entries 0 to 32
    static QString PhoneBookKey() { return QStringLiteral("Software\\Dorvant\\Zaphor\\Settings\\ModemNum"); }

    explicit TfrmDialer(QWidget* parent = nullptr);

    QGroupBox* grpPhones;
    QLabel* lblNewnum;
    QLineEdit* txtNewnum;
    QTreeWidget* lstvwModem;  // "Panel", "Phone Number"
    QLabel* lblnum;
    QLabel* lblstatus;
    QLabel* lbldialing;
    QLabel* lbldots;
    QTimer* Timer1;
    QPushButton* cmdDial;
    QPushButton* cmdCancel;
    QPushButton* cmdSave;
    QMenu* PopupMenu;
    QAction* mnuDel;

    int FDotCount = 0;
    QStringList FNumbers;
    QStringList FNames;  // same order as FNumbers; a name may be empty

    void FormShow();
    void cmdDialClick();
    void cmdCancelClick();
    void lstvwModemSelectItem();
    void txtNewnumChange();
    void cmdSaveClick();
    void mnuDelClick();
    void Timer1Timer();
    void LoadPhoneBook();
    void SavePhoneBook();
    void FillPhoneList();

    // The controls as the modem's events leave them: ready to dial again after a failure, after
    // a busy line, or after the dial timed out.
    void ResetDialControls();
    void ShowBusy();
    void ShowDialTimedOut();

signals:
    // Dial pressed with a number to dial: the panel connection window dials it.
    void DialRequested(const QString& number);
    // Cancel pressed: the call is given up.
    void CancelRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool txtNewnumKeyPress(QKeyEvent* event);
    TDragMove m_drag;
};

extern TfrmDialer* frmDialer;
