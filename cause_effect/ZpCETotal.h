#pragma once
// The usage summary window: the project's entries with their member counts and the totals against
// the data limits, New (by double click), Copy and Delete of entries, and the loop points, panel
// I/O points and I/O module channels that entries use and those they do not.
#include <cstdint>
#include <memory>

#include "cause_effect/CESummary.h"
#include "ui/ZpMovableDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class TCauseEffectCommands;
class TListView;
class TNetwork;
class TWhereUsed;

class TfrmCETotal : public TMovableDialog {
    Q_OBJECT
public:
    explicit TfrmCETotal(QWidget* parent = nullptr);
    ~TfrmCETotal() override;

    // Who creates, copies and deletes entries for the window, and whose project it shows.
    void Bind(TCauseEffectCommands& commands);
    // The entries' list, the totals and the counters from a summary just computed; `hasPanel`
    // false hides the New list.
    void ShowSummary(const TCESummary& summary, bool singleLoop, bool hasPanel);
    // The New list: the kinds of entry a user may create here.
    void FillNewList(bool singleLoop);
    // Selects the entries' row of that key (a copy just made), none when no row has it.
    void SelectEntryRow(const QString& key);

    // Rebuilds the used and not-used lists for the page shown.
    void RefreshUsage(TNetwork& net);
    // Actions, disablements, test modes, groups and sensor mode changes holding the member key
    // ("E", "I" or "p" and its record number); areas are not counted.
    int CountEntriesHolding(const QString& key);
    bool Refreshing() const { return m_refreshing; }

    QTabWidget* pgcmain;
    TListView* lstvwce;
    TListView* lstUsed;
    TListView* lstNotUsed;
    QCheckBox* chkUsed_Loop;
    QCheckBox* chkUsed_Local;
    QCheckBox* chkUsed_IOm;
    QCheckBox* chkNotUsed_Loop;
    QCheckBox* chkNotUsed_Local;
    QCheckBox* chkNotUsed_IOm;
    QPushButton* cmdrefresh;
    QPushButton* cmdrefresh2;
    QLabel* lblrefresh;
    QGroupBox* grptotal;
    QLabel* lblti;
    QLabel* lblttlinput;  // its tag: the inputs total
    QLabel* lblte;
    QLabel* lblttlentries;
    QLabel* lblto;
    QLabel* lblttloutput;  // its tag: the outputs total
    QLabel* lblttlActions;
    QLabel* lblttlDisable;
    QLabel* lblttmd;
    QLabel* lblttlTestModes;
    QLabel* lblttlmodes;
    QLabel* lblttlGroups;
    QLabel* lblTotalAreas;
    QLabel* lblttlAreas;
    QLabel* lbltotalabsent;
    QLabel* lblabsent;
    QWidget* pnlHideCEs;
    QGroupBox* grpnew;
    QListWidget* lstCE;
    QPushButton* cmdCopy;
    QPushButton* cmdDelete;
    QPushButton* cmdOK;
    QLabel* lblnote;

    // The model's counters as of the last summary.
    int FActionCount = 0;
    int FDisablementCount = 0;
    int FTestCount = 0;
    int FGroupCount = 0;
    int FAreaCount = 0;
    int FModeCount = 0;
    bool FRefreshNeeded = true;
    bool FClosing = false;

    void FormShow();
    void cmdOKClick();
    void cmdDeleteClick();
    void cmdCopyClick();
    void lstCEDblClick();
    void pgcmainChange(int page);
    void cmdrefreshClick();
    void chkUsed_LoopClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class TUsageWalk;
    QWidget* BuildEntriesPage();
    QWidget* BuildUsagePage(TListView*& list, QCheckBox*& loop, QCheckBox*& local, QCheckBox*& modules,
                            QPushButton*& refresh, bool used);
    void BuildTotals(QWidget* parent);
    void SetRefreshing(bool on);
    bool SingleLoop() const;

    TCauseEffectCommands* m_commands = nullptr;
    std::unique_ptr<TWhereUsed> m_whereUsed;
    TNetwork* m_indexed = nullptr;  // whose entries m_whereUsed indexes
    bool m_refreshing = false;
};

extern TfrmCETotal* frmCETotal;
