#pragma once
// The group wizard: the inputs a group combines and its operator, the room's outputs (only the
// extinguishant control modules among them are kept, as group inputs), then the name. Groups come
// from panel reads, so the wizard always edits one. Its words follow the panels' group mode
// ("AAF" or "HM").
#include "cause_effect/CEWizard.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TNetwork;

class TfrmGroup : public TCEWizard {
    Q_OBJECT
public:
    // A group has no network total of outputs: only the inputs' total is handed on.
    void SetNetworkTotals(const TCETotals& totals) override;
    explicit TfrmGroup(QWidget* parent = nullptr);

    // Empties and refills every list from the project; the last panel's group mode words the form.
    void FillLists(TNetwork* network, bool liteProject);
    // Loads group `n` into the filled lists; nothing more when there is no such record.
    void LoadEntry(int n);
    // True when the last fill found a point of the project that belongs to groups.
    bool HasGroupInputs() const { return FHasGroupInputs; }
    // Recounts the open page, sets the buttons and gives the page's count (0 after a limit message).
    int UpdateGroupPage();

    QLabel* lblAAFRoom;
    QLabel* lblSelectActionInputs;
    QWidget* pnlActionOperator;
    QLabel* pnlAction;  // "Group Operator"
    QRadioButton* radGroupAnd;
    QRadioButton* radGroupOr;
    QRadioButton* radGroupConicidence;
    QRadioButton* radCoinTwoDevices;
    QRadioButton* radNot;  // never shown: a group read with it keeps it
    QCheckBox* chbCoinIncCP;
    QLabel* lblall;
    QComboBox* cmbchkbox;
    QPushButton* cmdSelAll;
    QPushButton* cmdUnCheckAll;
    QTabWidget* pgcActionInputs;
    TCheckList* lsvLoopInputs;
    TCheckList* lsvIOInputs;
    TCheckList* lsvZoneInputs;
    TCheckList* lsvLocalIOInputs;

    QLabel* lblAAFRoomOutputs;
    QLabel* lblAAFOutput;
    QTabWidget* pgcActionOutputs;
    TCheckList* lsvLoopOutputs;
    TCheckList* lsvIOOutputs;
    TCheckList* lsvZoneOutputs;
    TCheckList* lsvLocalIOOutputs;
    TCheckList* lsvIOModules;
    QPushButton* Button1;  // "Check"
    QPushButton* Button2;  // "UnCheck"

    QLabel* lblSelectName;
    QLabel* lblSelectName2;

    static constexpr int kMaxModules = 32;

public slots:
    void cmdNextClick() override;

protected:
    QTabWidget* PageTabs(int page) const override;
    void UpdatePage() override { UpdateGroupPage(); }
    void SaveEntry() override;
    void showEvent(QShowEvent* event) override;

private:
    void SetWording(bool hm);
    void pgcActionInputsChange();
    void TickOpenInputs(bool on);
    void TickOpenOutputs(bool on);
    // The four cause lists and the modules, each against its limit; -1 after a limit message.
    int CountInputs() const;
    int CountOutputs() const;
    // Over 32 ticked modules: the message, and true.
    bool ModulesOverLimit() const;
    void ClearOperator();

    bool FHasGroupInputs = false;
};

extern TfrmGroup* frmGroup;
