#pragma once
// The test-mode wizard: the inputs (set to "Test Mode") whose operator starts the entry, then the
// zones put into test, silently or audibly, then the name.
#include "cause_effect/CECauseInputs.h"
#include "cause_effect/CEWizard.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TNetwork;

class TfrmCETestWiz : public TCEWizard {
    Q_OBJECT
public:
    explicit TfrmCETestWiz(QWidget* parent = nullptr);

    // Empties and refills every list from the project and stands for a new test mode.
    void FillLists(TNetwork* network, bool liteProject);
    // Loads test mode `n` into the filled lists; nothing when there is no such record.
    void LoadEntry(int n);
    // The page and tab a navigator or list key letter opens ("g" .. "m"); false for another.
    static bool PageOfKeyLetter(char letter, int& page, int& tab);
    // The three cause lists are empty: nothing in the project is set to "Test Mode".
    bool NoCauseItems() const { return Cause->AllEmpty(); }

    TCECauseInputs* Cause;
    QLabel* pnlAction;  // the operator heading
    QLabel* pnlTest;    // the test type heading
    QRadioButton* radSilent;
    QRadioButton* radAudible;
    QCheckBox* chbIncCallPoints;
    QCheckBox* chkSendtoNet;
    QTabWidget* pgcOutputs;
    TCheckList* lsvZoneOutputs;
    QPushButton* cmdSelAll2;
    QPushButton* cmdUnCheckAll2;

protected:
    QTabWidget* PageTabs(int page) const override;
    void SaveEntry() override;
    void showEvent(QShowEvent* event) override;

    void UpdateCausePage() override;
    void UpdateEffectPage() override;

private:
};

extern TfrmCETestWiz* frmCETestWiz;
