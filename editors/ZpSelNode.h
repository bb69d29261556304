#pragma once
// The node picker: one panel of the project, and where a caller asks for it, a destination
// address. Callers fill it, show it and read the choice back.
#include "editors/ZpDialogKit.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class TfrmSelNode : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmSelNode(QWidget* parent = nullptr);

    // Lists every live panel as "%.2d - " + name (display repeaters only when asked), the first
    // of them chosen, and hides the address panel. True when the project holds a live panel, even
    // one not listed.
    bool FillPanels(TNetwork& net, bool includeLCD);
    // Record number of the selected panel; -1 when none is.
    int SelectedPanel() const;
    // Shows the address panel instead of the panels (a caller that needs an address fills it).
    void ShowAddresses(bool shown);

    void cmdokClick();
    void cmdcancelClick();

    QListWidget* ListView = nullptr;
    QWidget* pnlAddress = nullptr;
    QListWidget* lstAddress = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdcancel = nullptr;
};

extern TfrmSelNode* frmSelNode;
