#pragma once
// The Sensitivity Manager: the day and night sensitivity (or mode) of every sensor of one family
// at once, on the loops or the single sensors ticked, across the panels of the project. It writes
// straight into the device and point records.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TNetwork;

class TfrmSens : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSens(QWidget* parent = nullptr);

    // The sensor families on offer, in the order the chooser lists them.
    enum TSensorEntry {
        MaviroPhoto,
        MaviroIon,
        MaviroHeat,
        MaviroMulti,
        RurevuDodedaziv,
        RurevuRA95,
        RurirPhoto,
        RurirMulti,
    };

    // Keeps the project, sets the mode lists back and lists the loops.
    void SetupForNetwork(TNetwork& network);
    void FormShow();
    void cmbTypeChange();
    void cmbDayChange();
    void cmbNightChange();
    void radSelectClick();
    void cmdSetClick();
    void cmdOKClick();
    void ListByLoops();
    void ListByDevices();
    // Whether the user may tick or untick the row: loops in "By Loops", sensors in "By Devices".
    bool lsvOptionsChanging(const QTreeWidgetItem* row) const;

    // The stored form of a typed value: times 100, a half going to the even neighbour.
    static int ScaledSensitivity(double value);

    // The entry the type chooser shows; -1 with none.
    int CurrentEntry() const;
    // Every row of the list in the order shown.
    QList<QTreeWidgetItem*> Rows() const;
    static QString RowKey(const QTreeWidgetItem* row);
    static int RowIcon(const QTreeWidgetItem* row);

    QTreeWidget* lsvOptions = nullptr;
    QRadioButton* radLoops = nullptr;
    QRadioButton* radDevices = nullptr;
    QComboBox* cmbType = nullptr;
    QLineEdit* txtDay = nullptr;
    QLineEdit* txtNight = nullptr;
    QComboBox* cmbDay = nullptr;
    QComboBox* cmbNight = nullptr;
    QLabel* lblMin = nullptr;
    QLabel* lblMinValue = nullptr;
    QLabel* lblMax = nullptr;
    QLabel* lblMaxValue = nullptr;
    QWidget* pnlHeat = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdSet = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddPanelRows(bool withDevices);
    void FillModeLists(const QStringList& modes);
    void ShowValueBoxes(bool shown);
    // The typed value of a box, ',' read as '.'; false when it is empty or no number.
    static bool ReadValue(QLineEdit* box, double& value);
    bool InRange(double value, const QComboBox* modes) const;
    bool DevicePasses(int entry, int deviceType) const;

    TNetwork* FNetwork = nullptr;
    double FMin = 0;
    double FMax = 0;
};

extern TfrmSens* frmSens;
