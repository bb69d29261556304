#pragma once
// The site editor: the project's site name and its dial-in time-out. The edit dispatcher's site
// case fills it and writes both back after OK.
#include <QString>

#include "editors/ZpDialogKit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TfrmEditSite : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmEditSite(QWidget* parent = nullptr);

    // An empty name closes the dialog as cancelled, so nothing is written back.
    void cmdOKClick();
    // Fills the name box. A typed name holds at most 25 characters; a longer one that a header of an
    // earlier release kept shows whole and goes back as it is unless the user changes it.
    void SetSiteName(const QString& name);

    QLabel* dxfLabel1 = nullptr;
    QLineEdit* txtName = nullptr;
    QWidget* pnldial = nullptr;
    QComboBox* cmbDialTimeout = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void txtNameEdited();

    QString m_shownName;  // the name box's text before the user's last edit
};

extern TfrmEditSite* frmEditSite;
