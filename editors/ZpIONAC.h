#pragma once
// The new I/O module kind dialog: the kind of a new module, its name and a free module address.
// The New I/O Module command prepares the address list, shows the dialog and reads the choices
// back after OK.
#include "editors/ZpDialogKit.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
struct TPanelModules;

class TfrmNAC : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmNAC(QWidget* parent = nullptr);

    // The project the dialog offers addresses of (its current panel), whether it is a Lite
    // project, and the "Bold Fonts" setting; set before each show.
    void SetProject(TNetwork* net, bool lite, bool boldFonts);

    // Addresses "1".."32" with the first selected; the name "I/O Module".
    void SetDefaults();
    void RemoveAvailableAddress(int address, int moduleType);
    // The addresses the panel's modules leave free for a module of that type, the first selected.
    void OfferAddresses(const TPanelModules& present, int moduleType);
    // The chosen kind: "H" + the module type; empty when none is selected.
    QString SelectedKey() const;

    void FormActivate();
    void lstNACClick();
    void cmdOKClick();

    QListWidget* lstNAC = nullptr;
    QLineEdit* txtName = nullptr;
    QComboBox* cmbAddress = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TNetwork* FNetwork = nullptr;
    bool FLite = false;
    bool FBoldFonts = false;
};

extern TfrmNAC* frmNAC;
