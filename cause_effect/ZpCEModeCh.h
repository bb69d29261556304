#pragma once
// The sensor mode change wizard: the inputs whose operator starts the entry and its weekly start,
// then the sensors or address ranges it switches to other day and night modes, then the name. It
// edits a mode change the project already holds; rows are added through the mode range dialog.
#include <vector>

#include "cause_effect/CECauseInputs.h"
#include "cause_effect/CEWizard.h"
#include "model/WModeCh.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TListView;
class TNetwork;
class TfrmModeDlg;

class TfrmCEMode : public TCEWizard {
    Q_OBJECT
public:
    explicit TfrmCEMode(QWidget* parent = nullptr);

    // Empties and refills every list from the project.
    void FillLists(TNetwork* network, bool liteProject);
    // Loads mode change `n` (its header's RecNo) into the filled lists; nothing when there is none.
    void LoadEntry(int n);

    // One line of the mode change list; values are sensitivities times 100. `numbered`: the sensor
    // has modes 1 to 5 and no value.
    void AddModeRow(int node, int loop, int firstAddress, int lastAddress, int dayMode, int nightMode, int dayValue,
                    int nightValue, const QString& locationText, const QString& typeName, const QString& loopName,
                    bool numbered);
    // No line of the list covers the address on that panel and loop.
    bool IsAddressFree(int node, int loop, int address) const;

    TCECauseInputs* Cause;
    QLabel* pnlAction;  // the operator heading
    TCheckList* lsvZoneInputs;
    QComboBox* cmbchkbox;  // the type the loop input tab's Check and UnCheck act on
    QLabel* lblAll;
    QLabel* lbltotalincause;
    QLabel* lblUntimed;
    QLabel* lblAvailSen;
    TListView* lstAvailSen;
    TListView* lstModeCh;
    QPushButton* cmdaddSens;
    QPushButton* cmdRemove;
    QLabel* lbleffectout;

    // The columns of the lines, the hidden ones after the shown.
    enum TModeColumn {
        colType,
        colRange,
        colNode,
        colLoop,
        colDayMode,
        colDayValue,
        colNightMode,
        colNightValue,
        colText,
        colFirst,
        colLast,
        colStoredLoop,
        colDayModeNo,
        colNightModeNo,
        colCount
    };
    // The columns of the available sensors: the stored loop number is hidden in the first.
    enum TSensorColumn { senLoop, senType, senAddress, senNode, senLoopName, senZone, senText, senDay, senNight, senBase };

public slots:
    void cmdaddSensClick();
    void cmdRemoveClick();
    void cmdSelAllClick();
    void cmdUnCheckAllClick();
    void pgcActionInputsChange();

protected:
    QTabWidget* PageTabs(int page) const override;
    void SaveEntry() override;
    void showEvent(QShowEvent* event) override;
    void UpdatePage() override;
    void UpdateCausePage() override;
    void UpdateEffectPage() override;

private:
    // The available sensors again, without those a line covers.
    void FillAvailable(bool reload);
    void ShowOutputs();
    void ShowUntimed();
    void TickFiltered(bool on);
    TfrmModeDlg* ModeDialog();
    // The rows Finish writes: the kept rows, then one per line; false when a line cannot be read.
    bool NewRows(std::vector<RModeEntryRec>& rows) const;

    bool FLite = false;
    bool FCauseStopped = false;
    // Rows whose sensor the project does not hold (yet): written back as they came.
    std::vector<RModeEntryRec> FKeptRows;
    TfrmModeDlg* FOwnDialog = nullptr;
};

extern TfrmCEMode* frmCEMode;
