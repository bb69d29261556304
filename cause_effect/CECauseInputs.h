#pragma once
// The cause page the disablement and test-mode wizards share: the operator choice (AND, OR,
// Coincidence), the tabs of loop, I/O channel and panel inputs that trigger the entry, the hidden
// "Time" tab with the weekly start, and the buttons that tick or clear the open tab's list.
#include <QObject>

#include "cause_effect/CEWizard.h"
#include "cause_effect/CEWizardKit.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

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

    // Ticks the entry's stored inputs; the number ticked.
    template <typename Rec>
    int Load(const Rec& r)
    {
        return TickSlots(*lsvLoopInputs, r.InputDevices) + TickSlots(*lsvIOInputs, r.InputChannels)
               + TickSlots(*lsvLocalIOInputs, r.InputLocalIO);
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

// A list with the given column headers, for a wizard's tab.
TCheckList* NewCheckList(QWidget* parent, const char* name, const QStringList& columns);
// Clears a set of radio buttons that act as one choice.
void ClearRadios(std::initializer_list<QRadioButton*> buttons);
