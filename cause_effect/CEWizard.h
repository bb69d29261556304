#pragma once
// The frame the cause-and-effect wizards share: three pages without tabs (cause, effect, finish),
// the button bar with its two totals, the name on the finish page, the new-or-edit state and the
// timing controls that carry an entry's weekly start, delay and duration from load to save.
// Each wizard adds its lists, its counting and its record.
#include <QStringList>

#include "cause_effect/CEWizardKit.h"
#include "ui/ZpMovableDialog.h"
#include "ui/ZpStoredValue.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class TNetwork;

// The weekday list ("OFF", "Sunday" .. "Saturday", "Every Day"), the start time and the delay and
// duration boxes. Only the sensor mode change wizard shows any of them (the start and the
// duration); the others keep them all hidden. A stored value the controls cannot hold goes back
// into the record as it came while its control is left as loaded.
class TCETiming {
public:
    // Makes the controls as children of `parent`, hidden; a wizard that shows some places them. An
    // emptied box reads as 0.
    explicit TCETiming(QWidget* parent);

    // Weekday "OFF", 00:00, no delay, no duration; nothing kept.
    void Reset();
    void Load(int startDay, int startHour, int startMinute, int durationHours, int durationMinutes, int delayHours,
              int delayMinutes);
    struct TValues {
        int StartDay, StartHour, StartMinute, DurationHours, DurationMinutes, DelayHours, DelayMinutes;
    };
    TValues Save() const;
    // A weekday past "OFF" counts as one cause.
    bool StartDaySet() const;

    QComboBox* cmbstartday;
    QLabel* lblstartday;  // "Effect Start Time"
    QTimeEdit* dtpCause;
    QSpinBox* cmbDelayHr;
    QSpinBox* cmbDelayMin;
    QSpinBox* cmbDurHr;
    QSpinBox* cmbDurMin;

    // Enables the start time only for a day past "OFF"; the wizard runs its page update after.
    void cmbstartdayChange();

private:
    TStoredValue<int> m_startDay, m_startHour, m_startMinute, m_durHours, m_durMinutes, m_delayHours, m_delayMinutes;
};

class TCEWizard : public TMovableDialog {
    Q_OBJECT
public:
    // The object names that differ between the wizards.
    struct TNames {
        const char* Form;                       // e.g. "frmCEActionWiz"
        const char* Pages;                      // e.g. "pgcCEWiz"
        const char* OwnInputs = "lblTotalInlbl";  // the captions that carry the entry's own counts
        const char* OwnOutputs = "lbltotalOutlbl";
    };
    TCEWizard(const TNames& names, const QString& caption, QWidget* parent = nullptr);

    // The drop-down of the name becomes a copy of `texts`.
    void SetLocationTexts(const QStringList& texts);
    // The network's totals, kept as the tags of the two total values; an open page shows them
    // at once.
    virtual void SetNetworkTotals(const TCETotals& totals);
    // The record the wizard loaded or saved.
    int EntryRecNo() const { return FRecNo; }
    // Opens page 0 to 2 and, on page 0 or 1, a tab of that page's tab control; numbers out of range
    // are ignored.
    virtual void ShowPage(int page, int tab);

    QStackedWidget* Pages;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;
    QLabel* lblTotalIn;   // caption "Total Inputs:"; its tag is the loaded entry's own input count
    QLabel* lblTotalOut;  // caption "Total Outputs:"; its tag the entry's own output count
    QLabel* lbltotalin;   // "n / 2000"; its tag the network's total of inputs
    QLabel* lbltotalout;
    QComboBox* cmbLocation;  // the name, at most 40 characters

public slots:
    void cmdBackClick();
    // A wizard whose pages decide differently whether Next moves on gives its own.
    virtual void cmdNextClick();

protected:
    // The page's own widget (0 cause, 1 effect, 2 finish) for the wizard to fill.
    QWidget* Page(int page) const;
    // The finish page's two texts and the "Name" group with `cmbLocation`.
    void BuildFinishPage(const QString& intro, const QString& hint);
    // The tab control of the cause or effect page, for ShowPage.
    virtual QTabWidget* PageTabs(int page) const = 0;
    // Recounts the open page and sets the buttons; does nothing while the lists are not ready. By
    // default the cause and effect pages are the wizard's own and the finish page wants a name.
    virtual void UpdatePage();
    virtual void UpdateCausePage() {}
    virtual void UpdateEffectPage() {}
    void UpdateFinishPage();
    // The end of loading an entry: its own counts kept for the totals, the wizard editing it.
    void EntryLoaded(int ownInputs, int ownOutputs);
    // Finish: writes the entry, and sets the modal result.
    virtual void SaveEntry() = 0;
    // Finish: the entry is saved once every text of the wizard can be stored.
    void FinishEntry();
    // The end of Finish once the entry's record was posted: OK, or Cancel when the disk refused it,
    // a new entry then taken out again (`remove`) so that none stays without its data.
    void EndSave(bool posted, bool added, bool (TNetwork::*remove)(int));
    // After a fill: the first page and the first tab of each page open, and a new entry to make.
    void StandForNewEntry();
    // The heading of a choice: the info-tip colour while the choice is still to be made.
    static void ShowChoicePending(QWidget* heading, bool pending);
    // "n / limit" in a total value.
    static void ShowTotal(QLabel* value, int total, int limit = 2000);
    // The network's total with this entry's `count` in place of what it held when loaded: the tag
    // of `total` less the tag of `own`, plus `count`. Shown as "n / 2000"; over 2000 while the
    // wizard is shown, the limit message with `tail` instead, and false.
    // A wizard whose entries a single-loop panel counts together (`FCountsTogether`) shows there,
    // on both pages, one total of inputs and outputs against the panel's 750 instead.
    virtual bool ShowNetworkTotal(QLabel* total, const QLabel* own, int count, const QString& tail);
    bool SingleLoop() const;

    TNetwork* FNetwork = nullptr;
    int FRecNo = -1;
    bool FNewEntry = false;
    bool FListsReady = false;
    bool FCountsTogether = false;
    int FSingleInputs = 0;  // the current selection's counts, for a single-loop panel's one total
    int FSingleOutputs = 0;
};
