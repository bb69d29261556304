#pragma once
// The disablement wizard: the inputs (set to "Disablement") whose operator starts the entry, then
// the loop points, I/O channels, loops, zones and panel I/O points it disables, then the name.
#include "cause_effect/CECauseInputs.h"
#include "cause_effect/CEWizard.h"

class QPushButton;
class QTabWidget;
class TNetwork;

class TfrmCEDis : public TCEWizard {
    Q_OBJECT
public:
    explicit TfrmCEDis(QWidget* parent = nullptr);

    // Empties and refills every list from the project and stands for a new disablement.
    void FillLists(TNetwork* network, bool liteProject);
    // Loads disablement `n` into the filled lists; nothing when there is no such record.
    void LoadEntry(int n);
    // The page and tab a navigator or list key letter opens ("F", "U" .. "f"); false for another.
    static bool PageOfKeyLetter(char letter, int& page, int& tab);
    // The three cause lists are empty: nothing in the project is set to "Disablement".
    bool NoCauseItems() const { return Cause->AllEmpty(); }

    TCECauseInputs* Cause;
    QLabel* pnlInput;  // the operator heading
    QTabWidget* pgcDisabEffects;
    TCheckList* lsvDisabLoopInputs;
    TCheckList* lsvDisabLoopOutputs;
    TCheckList* lsvDisabIOInputs;
    TCheckList* lsvDisabIOOutputs;
    TCheckList* lsvDisabLoops;
    TCheckList* lsvDisabZones;
    TCheckList* lsvLocalIODisab;
    QPushButton* cmdUnSelAll;
    QPushButton* cmdSelAll2;

protected:
    QTabWidget* PageTabs(int page) const override;
    void SaveEntry() override;
    void showEvent(QShowEvent* event) override;

    void UpdateCausePage() override;
    void UpdateEffectPage() override;

private:
    // The effect count, or -1 after a limit message.
    int CountOutputs() const;
    void AddPanelPoints();
};

extern TfrmCEDis* frmCEDis;
