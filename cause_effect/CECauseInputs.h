#pragma once
// The cause page the disablement and test-mode wizards share: the operator choice (AND, OR,
// Coincidence), the tabs of loop, I/O channel and panel inputs that trigger the entry, the "Time"
// tab with the weekly start (hidden unless a wizard shows it), and the buttons that tick or clear
// the open tab's list.
#include <span>

#include <QObject>

#include "cause_effect/CEWizard.h"
#include "cause_effect/CEWizardKit.h"
#include "model/WEntryCounts.h"
#include "model/WNetwork.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

class TCECauseInputs : public QObject {
    Q_OBJECT
public:
    struct TNames {
        const char* Heading;  // the operator panel's heading label
        const char* And;
        const char* Or;
        const char* Coincidence;
        const char* CheckAll;
        const char* UnCheckAll;
        const char* Tabs;
    };
    // What the page says when a list holds too many: the tails of "A maximum of ...".
    struct TLimitTails {
        QString LoopInputs, ChannelInputs, PanelInputs;
    };
    TCECauseInputs(QWidget* page, const QString& pageHeading, const QString& operatorHeading, const TNames& names);

    // Empties the lists for a fill and clears the operator.
    void BeginFill();
    void EndFill();
    // The operator stored in the entry: 1 AND, 2 OR, 4 Coincidence; another value chooses nothing.
    void LoadOperator(int op);
    // The chosen operator, or `kept` when none is chosen.
    int16_t SavedOperator(int16_t kept) const;
    bool AndChosen() const;
    bool OrChosen() const;
    bool CoincidenceChosen() const;
    bool AnyChosen() const { return AndChosen() || OrChosen() || CoincidenceChosen(); }

    // The inputs of the entry: a weekly start counts one, and each ticked row one. -1 after a limit
    // message (a list holds more than its slots).
    int Count(const TLimitTails& tails) const;

    // Ticks the entry's stored inputs, chooses its operator and loads its timing; the number of
    // inputs, a weekly start counted as one as the totals count it.
    template <typename Rec>
    int Load(const Rec& r)
    {
        const int ticked = TickSlots(*lsvLoopInputs, r.InputDevices) + TickSlots(*lsvIOInputs, r.InputChannels)
                           + TickSlots(*lsvLocalIOInputs, r.InputLocalIO);
        LoadOperator(r.Operator);
        LoadTiming(r);
        return ticked + (Timing.StartDaySet() ? 1 : 0);
    }
    // Writes the ticked inputs from slot 0; the number written. The page's limits keep each list
    // within its slots, so nothing is refused here.
    template <typename Rec>
    int Save(Rec& r) const
    {
        const auto loop = lsvLoopInputs->CheckedKeys();
        const auto channels = lsvIOInputs->CheckedKeys();
        const auto panel = lsvLocalIOInputs->CheckedKeys();
        WriteSlots(r.InputDevices, loop);
        WriteSlots(r.InputChannels, channels);
        WriteSlots(r.InputLocalIO, panel);
        return int(loop.size() + channels.size() + panel.size());
    }
    bool AllEmpty() const;

    // The entry's weekly start, delay and duration into the timing controls, and back: a value a
    // control cannot hold goes back as it came.
    template <typename Rec>
    void LoadTiming(const Rec& r)
    {
        Timing.Load(r.StartDay, r.StartHour, r.StartMinute, r.DurationHours, r.DurationMinutes, r.DelayHours,
                    r.DelayMinutes);
    }
    // Gives 1 when the entry starts weekly: the start is one more input.
    template <typename Rec>
    int SaveTiming(Rec& r) const
    {
        const TCETiming::TValues t = Timing.Save();
        r.StartDay = t.StartDay;
        r.StartHour = t.StartHour;
        r.StartMinute = t.StartMinute;
        r.DurationHours = t.DurationHours;
        r.DurationMinutes = t.DurationMinutes;
        r.DelayHours = t.DelayHours;
        r.DelayMinutes = t.DelayMinutes;
        return WeeklyStartCauses(t.StartDay);
    }

    QLabel* Heading;
    QRadioButton* radAnd;
    QRadioButton* radOr;
    QRadioButton* radConicidence;
    QPushButton* cmdSelAll;
    QPushButton* cmdUnCheckAll;
    QTabWidget* Tabs;
    TCheckList* lsvLoopInputs;
    TCheckList* lsvIOInputs;
    TCheckList* lsvLocalIOInputs;
    QWidget* tabTime;
    TCETiming Timing;

signals:
    // A tick, an operator or the weekday changed: the wizard recounts.
    void Changed();
    // An operator button was pressed (or set from code, as a click would).
    void OperatorClicked();

private:
    TCheckList* OpenList() const;
};

// The page and tab a navigator or list key letter opens.
struct TKeyPage {
    char Letter;
    int Page, Tab;
};
bool FindKeyPage(std::span<const TKeyPage> pages, char letter, int& page, int& tab);

// The bold heading at the top of a wizard page.
QLabel* AddPageHeading(QVBoxLayout* column, QWidget* page, const QString& text);
// "Check All" and "UnCheck All": every row of the list, with the list focused and the hourglass up.
void TickAllRows(TCheckList* list, bool on);

// What Finish does with the entry's name.
enum class TFinishName { Save, Refused, NameTooLong };
void ShowNameTooLong();  // "Enter a Unique Name"

// The name Finish saves the entry under, into `name`, and the entry's record into `recNo`. A new
// entry is added first under the typed name, which the project makes unique (Refused: the project
// holds all it may, Finish gives Cancel); an edited one gets a number when another entry holds its
// name (NameTooLong, after the warning, when that grows past 40 characters: nothing is saved).
template <typename Table>
TFinishName FinishEntryName(TNetwork& net, Table& table, bool (TNetwork::*add)(const QString&),
                            int (TNetwork::*usedElsewhere)(const QString&, int), bool newEntry, const QString& typed,
                            int& recNo, QString& name)
{
    if (newEntry) {
        if (!(net.*add)(typed))
            return TFinishName::Refused;
        recNo = table.FRecNo;
        name = table.FRecord.Name.str();
        return TFinishName::Save;
    }
    name = MakeEntryNameUnique(typed, recNo, [&net, usedElsewhere](const QString& candidate, int n) {
        return (net.*usedElsewhere)(candidate, n) >= 0;
    });
    if (name.size() > kEntryNameLength) {
        ShowNameTooLong();
        return TFinishName::NameTooLong;
    }
    return TFinishName::Save;
}

// A list with the given column headers, for a wizard's tab.
TCheckList* NewCheckList(QWidget* parent, const char* name, const QStringList& columns);
// Clears a set of radio buttons that act as one choice.
void ClearRadios(std::initializer_list<QRadioButton*> buttons);
