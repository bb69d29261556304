#pragma once
// The modem settings editor: the phone number the dialer calls to reach a panel's site. It owns no
// data; the edit dispatcher's modem case fills it and stores the number after OK.
#include "editors/ZpDialogKit.h"

class QLineEdit;
class QPushButton;

class TfrmModem : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmModem(QWidget* parent = nullptr);

    // Closes with OK only for a number of digits, commas and blanks; otherwise the user is told
    // and the number stays in the box to be put right.
    void cmdOKClick();

    QLineEdit* txtPhone = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

extern TfrmModem* frmModem;
