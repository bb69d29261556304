#pragma once
// The dialer settings editor: a panel's alarm communicator (site number, numbers to call, dialling
// method, line monitoring, rings, the daily test call and four receiver accounts). It owns no data:
// the edit dispatcher's dialer case fills it from the panel record and writes it back unless it
// closed with Cancel.
#include <array>

#include "editors/ZpDialogKit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TRadioGroup;

// What the dialog shows, field by field as the panel record keeps it.
struct TDialerValues {
    static constexpr int kAccounts = 4;
    static constexpr int kReportGroups = 5;
    QString SiteNumber;
    std::array<QString, kAccounts> Phones;
    std::array<QString, kAccounts> Accounts;
    bool Line1 = false;
    bool Line2 = false;
    std::array<bool, kAccounts> ContactId{};  // "Contact ID" rather than "SIA"
    std::array<bool, kAccounts * kReportGroups> ReportGroups{};
    int Rings = 2;
    int DialType = 0;
    bool Backup2 = false;
    bool Backup4 = false;
    int TestHour = 0;
    int TestMinute = 0;
    bool ByPoint = false;
    bool operator==(const TDialerValues&) const = default;
};

class TfrmUSADialer : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmUSADialer(QWidget* parent = nullptr);

    void SetValues(const TDialerValues& values);
    TDialerValues Values() const;

    void cmdOKClick();
    void cmdCancelClick();
    // The minutes carry into the hours at 60; the hours stop at 23.
    void cmbTestMinChange();
    void cmbTestHrChange() {}

    QTabWidget* pcgcont = nullptr;
    QTabWidget* pgcmain = nullptr;
    QLineEdit* txtPhone = nullptr;
    std::array<QLineEdit*, 4> txtPhnum{};
    TRadioGroup* radDial = nullptr;
    QCheckBox* chbLineMon1 = nullptr;
    QCheckBox* chbLineMon2 = nullptr;
    QComboBox* cmbrngs = nullptr;
    QSpinBox* cmbTestHr = nullptr;
    QSpinBox* cmbTestMin = nullptr;
    std::array<QLineEdit*, 4> txtAcc{};
    std::array<TRadioGroup*, 4> radCID{};
    std::array<QCheckBox*, 20> chkGroups{};  // chkA1G1 .. chkA4G5, account by account
    QCheckBox* chkBackup2 = nullptr;
    QCheckBox* chkBackup4 = nullptr;
    QCheckBox* chkZoneorAddr = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildDialerPage();
    QWidget* BuildAccountsPage();
};

extern TfrmUSADialer* frmUSADialer;
