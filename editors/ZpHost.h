#pragma once
// The base-sounder host picker: the loop devices that may carry a new base sounder, each with a
// tick box. The add commands fill it, show it and read the ticked rows back.
#include "editors/ZpDialogKit.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmHost : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmHost(QWidget* parent = nullptr);

    void ClearSensors();
    // Appends the device when it may carry a base sounder of `baseType` (the caller has already
    // offered only devices that fit such a base and carry none yet).
    void AddSensor(int baseType, int deviceType, int address, int zone, const QString& deviceName,
                   const QString& location, int deviceRecNo);
    int CheckedCount() const;
    // Of the n-th ticked row (from 1, in list order); -1 when there is none or the text is no number.
    int CheckedAddress(int n) const;
    int CheckedZone(int n) const;
    int CheckedDevice(int n) const;
    int SensorCount() const;

    void UpdateOKButton();
    void lsvSensorsClick();
    void cmdSelAllClick();
    void lsvSensorsColumnClick(int column);

    QTreeWidget* lsvSensors = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    int FSortColumn = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidgetItem* CheckedRow(int n) const;
    void SortRows();
};

extern TfrmHost* frmHost;
