#pragma once
// The Loop Manager: one loop of a panel as a tree of its devices and their sub-addresses, where
// input and output attributes are set on many points at once and written straight into the
// sub-device records, and wired devices of an 'A' loop are replaced by their wireless kin.
#include "ui/ZpMovableDialog.h"

class IMainContext;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TNetwork;

class TfrmLoops : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmLoops(QWidget* parent = nullptr);

    // The window the launch works for: the replacement of a device and the bold-fonts option
    // come from it.
    void SetContext(IMainContext* context) { FContext = context; }

    // The loop chooser: one entry per loop, carrying the loop's record number.
    void ClearLoopChoices();
    void AddLoopChoice(const QString& caption, int loopRecNo);
    // The entry carrying the record number chosen; none when no entry carries it.
    void SelectLoopChoice(int loopRecNo);

    // Fills the window for one loop of the project; the loop becomes current.
    void FillLoop(TNetwork* network, int loopRecNo);

    // The delay lists: entry i stands for i half minutes; a stored delay shows as the entry equal
    // to it, any other as entry 0.
    static float IndexToDelay(int index);
    static int DelayToIndex(float delay);

    // Handlers.
    void FormShow();
    void TreeListCanNodeSelected();
    void TreeListSelectedCountChange();
    void cmdSetAttribsClick();
    void chbAlertOutputClick(bool checked);
    void chbSilencableClick(bool checked);
    void cmdSelAllClick();
    void btnSelectDiscoSensorClick();
    void btnSelectSensorClick();
    void btnPOMSelectClick();
    void cmdLoopsChange();
    void btnConvertToWirelessClick();
    void cmdCloseClick();

    void ShowAttributes(int deviceRecNo, int subAddress);
    void EnableAttributeGroups(bool outputs, bool inputs);

    // The row's key: "D" + device record, "E" + sub-device record.
    static QString KeyOf(const QTreeWidgetItem* row);

    // Controls.
    QComboBox* cmdLoops = nullptr;
    QTreeWidget* TreeList = nullptr;
    QGroupBox* grpInput = nullptr;
    QCheckBox* chbOutputDelayBypass = nullptr;
    QCheckBox* chbPollingLED = nullptr;
    QGroupBox* grpOutput = nullptr;
    QCheckBox* chbAlertOutput = nullptr;
    QCheckBox* chbEvacuateOutput = nullptr;
    QCheckBox* chbDefRingMode = nullptr;
    QCheckBox* chbSecurityOutput = nullptr;
    QCheckBox* chbFaultOutput = nullptr;
    QCheckBox* chbTechAlarmOutput = nullptr;
    QCheckBox* chbPreAlarmOutput = nullptr;
    QCheckBox* chbSilencable = nullptr;
    QComboBox* cmbFirstDelay = nullptr;
    QComboBox* cmbSecondDelay = nullptr;
    QLabel* lblNote = nullptr;
    QGroupBox* grpPOM = nullptr;
    QComboBox* cmbFaultDelay = nullptr;
    QPushButton* cmdSetAttribs = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* btnSelectDiscoSensor = nullptr;
    QPushButton* btnSelectSensor = nullptr;
    QPushButton* btnPOMSelect = nullptr;
    QPushButton* btnConvertToWireless = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ResetControls();
    void ShowSubDeviceAttributes(int subDeviceRecNo);
    void SelectChildrenOfSelected();
    // Exactly the device rows whose device type passes `wanted` are selected.
    template <typename Wanted>
    void SelectDeviceRows(Wanted wanted);
    void StoreAttributes(int deviceRecNo, int subAddress);
    void StoreInputAttributes();
    void StoreOutputAttributes();
    // A stage delay that no list entry equals stays unless a delay was picked from the list.
    float StoredDelay(const QComboBox* list, bool picked, float stored) const;
    // The attribute captions blue while several rows are selected, black for one.
    void ShowCaptionsFor(bool several);
    // The tree sorted by address, its first row selected and current, the keyboard on it.
    void SelectFirstRow();
    char PanelProtocol() const;

    TNetwork* FNetwork = nullptr;
    IMainContext* FContext = nullptr;
    int FLoopRecNo = -1;
    // Set while the form changes the selection itself.
    bool FSuppressSelectCount = false;
    int FSelectedCount = 0;
    // A delay picked from its list since the row's attributes were shown.
    bool FFirstDelayPicked = false;
    bool FSecondDelayPicked = false;
};

extern TfrmLoops* frmLoops;
