#pragma once
// The device dialog: the user picks a loop device type from the catalogue, with its address,
// zone, location text and a quantity. It owns no data: the caller fills it, shows it and reads
// the choices back through the getters.
#include <array>

#include <QStringList>

#include "editors/ZpDialogKit.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;

class TfrmDevice : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmDevice(QWidget* parent = nullptr);

    // The project whose current panel the dialog is for, whether it is a Lite project, and the
    // "Bold Fonts" setting; set before each show.
    void SetProject(TNetwork* net, bool lite, bool boldFonts);
    void SetAddMode(bool add);
    void SetProtocol(char letter);
    void SetAddressList(const QStringList& addresses);
    void SetLocationTexts(const QStringList& texts);
    // Change mode, after the protocol and the address list are set: the dialog starts from loop
    // device `deviceRecNo` of the project: its sub-address 0's location text and zone, its own
    // address among the free ones, and its type selected (again after each catalogue fill).
    void LoadDevice(int deviceRecNo);

    // The type of the selected entry: 'H' from the Maviro list, 'A' and 'U' from the list of the
    // active tab; -1 when nothing there is selected.
    int GetSelectedDeviceType() const;
    // The zone typed, always within 0..the project's highest zone; the last valid zone when the
    // text is no number.
    int GetZone() const;
    QString GetLocationText() const;

    // Tests the zone text; a number outside 0..highest zone is put back within and is invalid.
    bool ValidateZone(bool emptyInvalid);
    void RefreshState();
    // The catalogue lists, rebuilt at each show for the panel's protocol.
    void FormShow();
    void cmdOKClick();
    void cmdCancelClick();
    void speZoneChange();
    void speZoneExit();
    // Auto-completes the location text from the recent texts after a key was released.
    void cmbLocationKeyUp(int key);
    void cmdListClick();
    void cmdDetailClick();

    QGroupBox* grpAddress = nullptr;
    QComboBox* cmbAddress = nullptr;
    QLineEdit* speZone = nullptr;
    QTabWidget* pgcDevType = nullptr;
    QWidget* tabMaviro = nullptr;
    QWidget* tabRurevuDisco = nullptr;
    QWidget* tabRurevuRA95 = nullptr;
    QWidget* tabRurevuV90 = nullptr;
    QWidget* tabVEriviv = nullptr;
    QWidget* tsRurevuRadio = nullptr;
    QWidget* tabargus = nullptr;
    QWidget* tsZenfalRadio = nullptr;
    QTreeWidget* lstMaviroDevices = nullptr;
    QTreeWidget* lstRurevuDevicesDisco = nullptr;
    QTreeWidget* lstRurevuDevicesRA95 = nullptr;
    QTreeWidget* lstRurevuDevicesV90 = nullptr;
    QTreeWidget* lstRurevuVeriviv = nullptr;
    QTreeWidget* lstRurevuRadio = nullptr;
    QTreeWidget* lstRurir = nullptr;
    QTreeWidget* lstRurirRadio = nullptr;
    QComboBox* cmbLocation = nullptr;
    QGroupBox* grpQuantity = nullptr;
    QComboBox* cmbQty = nullptr;
    QToolButton* cmdList = nullptr;
    QToolButton* cmdDetail = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* ActiveList() const;
    int SelectedTypeOf(const QTreeWidget* list) const;
    // 'A' and 'H' entries some projects are not offered: a single-panel project, and a Lite one
    // whose panel is not a variant panel.
    bool RestrictedProject() const;
    int MaxZone() const;
    void AddEntry(QTreeWidget* list, int type);
    void ShowZoneState(bool baseSounder, bool& ok);
    // Change mode: the loaded device's type selected in its list, whose tab is made the active one.
    void SelectLoadedType();

    TNetwork* FNetwork = nullptr;
    bool FLite = false;
    bool FBoldFonts = false;
    char FProtocol = 0;
    bool FAddMode = true;
    int FLastValidZone = 1;
    int FAddressIndex = -1;
    int FLoadedType = -1;  // change mode: the type of the device the dialog was loaded with
    QString FSavedLocation;
    std::array<QTreeWidget*, 8> FLists{};
};

extern TfrmDevice* frmDevice;
