/*
 * Builds the cause page's controls and translates between them and an entry's operator, inputs and
 * timing. BeginFill and EndFill bracket the adding of rows, which has to come before an entry's
 * stored inputs can be ticked. The radio buttons and tick lists hold the state themselves, so
 * counting and saving read straight from them. Ticks and weekday changes go out as Changed,
 * operator choices as OperatorClicked.
 */
#include "cause_effect/CECauseInputs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cause_effect/CEPanelWalk.h"
#include "platform/Dialogs.h"

// The first entry with the letter wins. Without a match, page and tab keep the values the caller
// gave them.
bool FindKeyPage(std::span<const TKeyPage> pages, char letter, int& page, int& tab)
{
    for (const TKeyPage& k : pages)
        if (k.Letter == letter) {
            page = k.Page;
            tab = k.Tab;
            return true;
        }
    return false;
}

QLabel* AddPageHeading(QVBoxLayout* column, QWidget* page, const QString& text)
{
    auto* title = new QLabel(text, page);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    return title;
}

// A null list is an expected input: OpenList gives one while the "Time" tab is in front. The busy
// cursor lasts until the function returns.
void TickAllRows(TCheckList* list, bool on)
{
    if (!list)
        return;
    list->setFocus();
    const TBusyCursor busy;
    list->SetAllChecked(on);
}

void ShowNameTooLong()
{
    MessageDlg(QStringLiteral("Enter a Unique Name"), TMsgDlgType::mtWarning, mbOK);
}

TCheckList* NewCheckList(QWidget* parent, const char* name, const QStringList& columns)
{
    auto* list = Named(new TCheckList(parent), name);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    return list;
}

// Each button that turns off still emits toggled(false); the page's handler passes on only
// toggled(true), so clearing raises no OperatorClicked.
void ClearRadios(std::initializer_list<QRadioButton*> buttons)
{
    for (QRadioButton* b : buttons) {
        // An exclusive button cannot be cleared while it stays exclusive.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

TCECauseInputs::TCECauseInputs(QWidget* page, const QString& pageHeading, const QString& operatorHeading,
                               const TNames& names)
    : QObject(page), Timing(page)
{
    auto* column = new QVBoxLayout(page);
    AddPageHeading(column, page, pageHeading);

    auto* body = new QHBoxLayout;
    column->addLayout(body, 1);
    auto* side = new QVBoxLayout;
    body->addLayout(side);
    // Auto-exclusion works among buttons with the same parent, so the three operators share this
    // panel, apart from any other radio button on the page.
    auto* choice = Named(new QWidget(page), "pnlOperator");
    auto* choices = new QVBoxLayout(choice);
    choices->setContentsMargins(0, 0, 0, 0);
    Heading = Named(new QLabel(operatorHeading, choice), names.Heading);
    Heading->setMargin(3);
    choices->addWidget(Heading);
    radAnd = Named(new QRadioButton(QStringLiteral("AND / All"), choice), names.And);
    radOr = Named(new QRadioButton(QStringLiteral("OR / Single"), choice), names.Or);
    radConicidence = Named(new QRadioButton(QStringLiteral("Coincidence"), choice), names.Coincidence);
    choices->addWidget(radAnd);
    choices->addWidget(radOr);
    auto* coincidence = new QHBoxLayout;
    coincidence->addWidget(radConicidence);
    coincidence->addWidget(new QLabel(QStringLiteral("/ Any Two"), choice));
    coincidence->addStretch(1);
    choices->addLayout(coincidence);
    side->addWidget(choice);
    cmdSelAll = Named(new QPushButton(QStringLiteral("Check All"), page), names.CheckAll);
    cmdUnCheckAll = Named(new QPushButton(QStringLiteral("UnCheck All"), page), names.UnCheckAll);
    side->addWidget(cmdSelAll);
    side->addWidget(cmdUnCheckAll);
    side->addStretch(1);

    Tabs = Named(new QTabWidget(page), names.Tabs);
    body->addWidget(Tabs, 1);
    lsvLoopInputs = NewCheckList(Tabs, "lsvLoopInputs", {});  // each wizard gives its own columns
    lsvIOInputs = NewCheckList(Tabs, "lsvIOInputs",
                               {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                                QStringLiteral("Location Text")});
    lsvLocalIOInputs = NewCheckList(Tabs, "lsvLocalIOInputs",
                                    {QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")});
    Tabs->addTab(lsvLoopInputs, QStringLiteral("Loop Inputs"));
    Tabs->addTab(lsvIOInputs, QStringLiteral("I/O Channel Inputs"));
    Tabs->addTab(lsvLocalIOInputs, QStringLiteral("Panel Inputs"));
    tabTime = Named(new QWidget(Tabs), "tabtime");
    Tabs->addTab(tabTime, QStringLiteral("Time"));
    // The weekly start rides on the "Time" tab, hidden unless a wizard shows it.
    for (QWidget* w : std::initializer_list<QWidget*>{Timing.cmbstartday, Timing.lblstartday, Timing.dtpCause})
        w->setParent(tabTime);
    // Delay and duration move too, so that they show and hide together with the tab.
    for (QWidget* w : std::initializer_list<QWidget*>{Timing.cmbDelayHr, Timing.cmbDelayMin, Timing.cmbDurHr,
                                                     Timing.cmbDurMin})
        w->setParent(tabTime);
    // Index 3 is the position of the "Time" tab after the three lists; a tab inserted before it
    // would need this number changed.
    Tabs->setTabVisible(3, false);

    for (TCheckList* list : {lsvLoopInputs, lsvIOInputs, lsvLocalIOInputs})
        connect(list, &TCheckList::TicksChanged, this, [this](QTreeWidgetItem*) { emit Changed(); });
    // Going from AND to OR toggles two buttons, one off and one on. Passing on only the "on" half
    // gives one signal for one choice.
    for (QRadioButton* b : {radAnd, radOr, radConicidence})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                emit OperatorClicked();
        });
    // The timing controls react first, so a wizard that recounts on Changed sees the start day as
    // they leave it.
    connect(Timing.cmbstartday, &QComboBox::currentIndexChanged, this, [this](int) {
        Timing.cmbstartdayChange();
        emit Changed();
    });
    // The open list is looked up at the click, so one pair of buttons serves all the lists.
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { TickAllRows(OpenList(), true); });
    connect(cmdUnCheckAll, &QPushButton::clicked, this, [this] { TickAllRows(OpenList(), false); });
}

// The blocker ends with this method: it does not silence what happens while rows are added
// afterwards. EndFill has to follow for every list.
void TCECauseInputs::BeginFill()
{
    for (TCheckList* list : {lsvLoopInputs, lsvIOInputs, lsvLocalIOInputs})
        list->BeginFill();
    const QSignalBlocker quiet(this);
    ClearRadios({radAnd, radOr, radConicidence});
}

// Columns are sized last, once the list has its rows.
void TCECauseInputs::EndFill()
{
    for (TCheckList* list : {lsvLoopInputs, lsvIOInputs, lsvLocalIOInputs}) {
        list->EndFill();
        list->ShowColumnsWhole();
    }
}

// Clearing first matters for values such as 0 or 3: they leave no button on, where otherwise the
// previous entry's choice would remain. Choosing a button here emits OperatorClicked, as signals
// are not blocked.
void TCECauseInputs::LoadOperator(int op)
{
    ClearRadios({radAnd, radOr, radConicidence});
    switch (op) {
    case 1: radAnd->setChecked(true); break;
    case 2: radOr->setChecked(true); break;
    case 4: radConicidence->setChecked(true); break;
    default: break;
    }
}

// An entry loaded with operator 3 shows no choice, and passing that 3 as `kept` writes it back
// unchanged until the user picks a button.
int16_t TCECauseInputs::SavedOperator(int16_t kept) const
{
    if (OrChosen())
        return 2;
    if (AndChosen())
        return 1;
    if (CoincidenceChosen())
        return 4;
    return kept;
}

bool TCECauseInputs::AndChosen() const
{
    return radAnd->isChecked();
}

bool TCECauseInputs::OrChosen() const
{
    return radOr->isChecked();
}

bool TCECauseInputs::CoincidenceChosen() const
{
    return radConicidence->isChecked();
}

int TCECauseInputs::Count(const TLimitTails& tails) const
{
    // Each list has its own limit, with the tail that completes its message; a negative result
    // means one was exceeded.
    const int ticked = CountWithinLimits({{lsvLoopInputs, 2000, tails.LoopInputs},
                                          {lsvIOInputs, 512, tails.ChannelInputs},
                                          {lsvLocalIOInputs, 640, tails.PanelInputs}});
    // The failure has to leave before the weekly start is added: -1 + 1 would read as an entry
    // without inputs. Otherwise ten ticks and a weekly start give 11.
    if (ticked < 0)
        return -1;
    return ticked + (Timing.StartDaySet() ? 1 : 0);
}

// Looks at rows, not ticks: a list full of unticked rows is not empty. A weekly start has no
// influence.
bool TCECauseInputs::AllEmpty() const
{
    return lsvLoopInputs->topLevelItemCount() == 0 && lsvIOInputs->topLevelItemCount() == 0
           && lsvLocalIOInputs->topLevelItemCount() == 0;
}

// The "Time" tab is a plain widget, so the cast gives null there and the tick buttons do nothing.
TCheckList* TCECauseInputs::OpenList() const
{
    return qobject_cast<TCheckList*>(Tabs->currentWidget());
}
