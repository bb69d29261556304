#pragma once
// The area wizard: the inputs and groups that belong to an extinguishant area, the outputs that
// work in it, then its name and whether its hold input is fail-safe. Areas come from panel reads,
// so the wizard always edits one.
#include "cause_effect/CEWizard.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class TNetwork;

class TfrmArea : public TCEWizard {
    Q_OBJECT
public:
    explicit TfrmArea(QWidget* parent = nullptr);

    // Empties and refills every list from the project.
    void FillLists(TNetwork* network, bool liteProject);
    // Loads area `n` into the filled lists; nothing more when there is no such record.
    void LoadEntry(int n);

    QTabWidget* pgsAreaIn;
    TCheckList* lst_1_LoopFireInputs;
    TCheckList* lst_1_LocalIOInputs;
    TCheckList* lst_1_IOModInputs;
    TCheckList* lst_1_ActionGroups;
    QPushButton* cmdSelAll;
    QPushButton* cmdUnCheckAll;
    QLabel* lblall;
    QComboBox* cmbchkbox;
    QTabWidget* pgcAreaOutputs;
    TCheckList* lst_2_LoopOutputs;
    TCheckList* lst_2_LocalIO;
    TCheckList* lst_2_IOMod;
    QCheckBox* chkFail;

public slots:
    void cmdNextClick() override;

protected:
    QTabWidget* PageTabs(int page) const override;
    void UpdatePage() override;
    void SaveEntry() override;

private:
    void pgsAreaInChange();
    void TickMatching(bool on);
    // Every list within its record's slots; otherwise the limit message, and false.
    bool WithinSlots() const;
};

extern TfrmArea* frmArea;
