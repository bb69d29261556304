#pragma once
// The action wizard: the inputs and the operator that start an action, then the outputs it operates
// and how, then its name. Zones are taken on every panel (global) or on one chosen panel (by node);
// an action from a panel may carry a zone range instead, kept as it came.
#include <QHash>
#include <QList>
#include <QStringList>

#include "cause_effect/CECauseInputs.h"
#include "cause_effect/CEWizard.h"
#include "ui/ZpStoredValue.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidgetItem;
class TNetwork;
class TRadioGroup;

class TfrmCEActionWiz : public TCEWizard {
    Q_OBJECT
public:
    explicit TfrmCEActionWiz(QWidget* parent = nullptr);

    // Empties and refills every list from the project and stands for a new action. With
    // `showLocationTexts` the loop lists show each point's location text.
    void FillLists(TNetwork* network, bool showLocationTexts, bool liteProject);
    // Loads action `n` into the filled lists; nothing when there is no such record.
    void LoadEntry(int n);
    // The page and tab a navigator or list key letter opens ("G" .. "T"); false for another.
    static bool PageOfKeyLetter(char letter, int& page, int& tab);
    // The "Group" and "Time" input tabs are never opened.
    void ShowPage(int page, int tab) override;

    // The node numbers of the panels that have loops, in panel order, as the node menus offer them.
    QStringList LoopPanelNumbers() const;
    enum TZoneSide { InputSide, OutputSide };
    // The node menu of a zone, or null; it pops up without waiting, its choice arrives through
    // ZoneNodeMenuClick.
    QMenu* ZoneNodeMenu(TZoneSide side, int zone) const;
    // A node chosen from a zone's node menu.
    void ZoneNodeMenuClick(QAction* item);

    TCECauseInputs* Cause;
    QLabel* pnlAction;  // the operator heading
    QRadioButton* radActionAnd;
    QRadioButton* radActionOr;
    QRadioButton* radActionConicidence;
    QGroupBox* grpCoinByZone;
    QRadioButton* radCoinTwoDevices;
    QCheckBox* chbCoinIncCP;
    QLabel* lblall;
    QComboBox* cmbchkbox;
    QTabWidget* pgcActionInputs;
    TCheckList* lsvLoopInputs;
    TCheckList* lsvIOInputs;
    TCheckList* lsvZoneInputs;
    TCheckList* lsvLocalIOInputs;
    TCheckList* lstvGroups;
    TRadioGroup* rgZoneInputs;
    QComboBox* cmbStartZ;
    QComboBox* cmbEndZ;
    QLabel* lblEndZ;
    QComboBox* cmbDevType;
    QWidget* pnlZoneRangeIn;

    QLabel* pnlOutput;
    QRadioButton* radActionIntermittent;
    QRadioButton* radActionContinuous;
    QRadioButton* radMarch;
    QPushButton* cmdSelAll2;
    QPushButton* cmdUnCheckAll2;
    QTabWidget* pgcActionOutputs;
    TCheckList* lsvLoopOutputs;
    TCheckList* lsvIOOutputs;
    TCheckList* lsvZoneOutputs;
    TCheckList* lsvLocalIOOutputs;
    TRadioGroup* rgZoneOutputs;
    QComboBox* cmbZoneStOut;
    QComboBox* cmbZoneEndOut;
    QLabel* lblZoneEndOut;
    QWidget* pnlZoneRangeOut;
    QComboBox* cmbTone;
    QWidget* grpTone;

protected:
    QTabWidget* PageTabs(int page) const override;
    void SaveEntry() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    void UpdateCausePage() override;
    void UpdateEffectPage() override;

private:
    struct TZoneSideParts {
        TCheckList* List;
        TRadioGroup* Mode;
        QComboBox* Start;
        QComboBox* End;
        QLabel* EndLabel;
        const char* MenuName;
        QList<QMenu*> Menus;
        TStoredValue<int> StoredStart, StoredEnd;
    };
    TZoneSideParts& Side(TZoneSide side) { return side == InputSide ? m_inputZones : m_outputZones; }
    const TZoneSideParts& Side(TZoneSide side) const { return side == InputSide ? m_inputZones : m_outputZones; }

    void BuildCausePage();
    void BuildEffectPage();
    void AddListedPoints(bool showLocationTexts, bool liteProject);
    void FillZones();
    void FillGroups();

    // Operator and output type choices: one choice over the four operator buttons.
    void OperatorChosen(QRadioButton* chosen);
    int16_t SavedOperator(int16_t kept) const;
    void LoadOperator(int op);
    void UpdateCheckButtons();
    void CheckLoopInputs(bool on);

    // Zones.
    bool ByNode(TZoneSide side) const;
    void SetZoneModeFromCode(TZoneSide side, bool byNode);
    void ZoneModeClick(TZoneSide side);
    void ShowNodesColumn(TCheckList* list, bool shown);
    void ZoneTicked(TZoneSide side, QTreeWidgetItem* item);
    void BuildZoneNodeMenu(const QPoint& at, int zone, bool popup, TZoneSide side);
    void RemoveZoneNodeMenu(int zone, TZoneSide side);
    void ForgetNodeMenu(QMenu* menu);
    int LoadZoneWords(TZoneSide side, const TZoneWordList<501>& words);
    int SaveZoneWords(TZoneSide side, TZoneWordList<501>& words) const;
    // The range start: its combo's index, or the stored value it could not show.
    int RangeStart(TZoneSide side) const;
    int RangeEnd(TZoneSide side) const;
    bool RangeSet(TZoneSide side) const { return RangeStart(side) > 0; }
    void LoadRange(TZoneSide side, int start, int end);
    void RangeStartChange(TZoneSide side);
    void RangeEndChange(TZoneSide side);
    int ZoneCount(TZoneSide side, int limit, const QString& tail) const;

    TZoneSideParts m_inputZones;
    TZoneSideParts m_outputZones;
    QHash<QString, QMenu*> FNodeMenusByName;
    QStringList FNodeNumbers;
    bool m_nodeNumbersBuilt = false;
    bool m_modeFromCode = false;
    TStoredValue<int> m_tone, m_filter;
    int m_savedHintPause = 0;
};

extern TfrmCEActionWiz* frmCEActionWiz;
