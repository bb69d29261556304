/*
 * Builds the three-page dialog that the cause-and-effect wizards share, and the start, duration
 * and delay controls of an entry. Back, Next, typing a name and new network totals all end in
 * UpdatePage, which does nothing until StandForNewEntry or EntryLoaded has set FListsReady. The
 * network's totals and the entry's own counts as loaded are kept as tags on labels, and
 * ShowNetworkTotal works out the running total from them. The timing part keeps a stored value
 * beside each control: Load fills both, and Save asks the stored values. Finishing goes through
 * FinishEntry to SaveEntry, and EndSave closes the dialog with the outcome.
 */
#include "cause_effect/CEWizard.h"

#include <initializer_list>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "ui/ZpStoredText.h"

namespace {

// A spin box whose emptied text reads as its minimum at once: clearing both duration boxes makes an
// untimed mode change rather than keeping the figures they held.
class TLenientSpin : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // QSpinBox rates an empty text as Intermediate and keeps its former value; Acceptable lets the
    // text be converted at once.
    QValidator::State validate(QString& text, int& pos) const override
    {
        return text.trimmed().isEmpty() ? QValidator::Acceptable : QSpinBox::validate(text, pos);
    }
    // Has to test the text just as validate does, since whatever passes there as empty must become
    // a number here: 0 for the boxes HiddenSpin makes.
    int valueFromText(const QString& text) const override
    {
        return text.trimmed().isEmpty() ? minimum() : QSpinBox::valueFromText(text);
    }
};

QSpinBox* HiddenSpin(QWidget* parent, const char* name, int max)
{
    auto* box = Named(new TLenientSpin(parent), name);
    box->setRange(0, max);
    box->hide();
    return box;
}

}  // namespace

TCETiming::TCETiming(QWidget* parent)
{
    cmbstartday = Named(new QComboBox(parent), "cmbstartday");
    // The position in this list is the stored day number: 0 is OFF, 1 Sunday, 8 Every Day.
    // Reordering the texts would change the meaning of saved entries.
    cmbstartday->addItems({QStringLiteral("OFF"), QStringLiteral("Sunday"), QStringLiteral("Monday"),
                           QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                           QStringLiteral("Friday"), QStringLiteral("Saturday"), QStringLiteral("Every Day")});
    cmbstartday->hide();
    lblstartday = Named(new QLabel(QStringLiteral("Effect Start Time"), parent), "lblstartday");
    lblstartday->hide();
    dtpCause = Named(new QTimeEdit(parent), "dtpCause");
    dtpCause->setDisplayFormat(QStringLiteral("HH:mm"));
    dtpCause->hide();
    cmbDelayHr = HiddenSpin(parent, "cmbDelayHr", 23);
    cmbDelayMin = HiddenSpin(parent, "cmbDelayMin", 59);
    cmbDurHr = HiddenSpin(parent, "cmbDurHr", 23);
    cmbDurMin = HiddenSpin(parent, "cmbDurMin", 59);
    m_startDay.Watch(ShownState(cmbstartday));
    // Hour and minute are two stored values behind one picker, so both watch the same control.
    m_startHour.Watch(ShownState(dtpCause));
    m_startMinute.Watch(ShownState(dtpCause));
    m_durHours.Watch(ShownState(cmbDurHr));
    m_durMinutes.Watch(ShownState(cmbDurMin));
    m_delayHours.Watch(ShownState(cmbDelayHr));
    m_delayMinutes.Watch(ShownState(cmbDelayMin));
}

void TCETiming::Reset()
{
    cmbstartday->setCurrentIndex(0);
    dtpCause->setTime(QTime(0, 0));
    for (QSpinBox* box : {cmbDelayHr, cmbDelayMin, cmbDurHr, cmbDurMin})
        box->setValue(0);
    // Without this, figures loaded from an earlier entry could come back through Save.
    for (TStoredValueBase* v : std::initializer_list<TStoredValueBase*>{
             &m_startDay, &m_startHour, &m_startMinute, &m_durHours, &m_durMinutes, &m_delayHours, &m_delayMinutes})
        v->Forget();
    // A combo box signals no change when its index already stood at 0, so the picker's enabled
    // state is set by a direct call.
    cmbstartdayChange();
}

// The controls may show something other than what was passed: 70 minutes stand as 59 in a spin
// box, and hour 25 wraps past midnight to 01:00 in the picker. The stored values are given the
// figures as passed.
void TCETiming::Load(int startDay, int startHour, int startMinute, int durationHours, int durationMinutes, int delayHours,
                     int delayMinutes)
{
    // Day 12 is beyond the nine texts, so the list is left with nothing selected rather than
    // showing a wrong day.
    cmbstartday->setCurrentIndex(startDay >= 0 && startDay < cmbstartday->count() ? startDay : -1);
    // The picker stands at 00:00 and is advanced by the hours, then the minutes.
    dtpCause->setTime(QTime(0, 0).addSecs(qint64(startHour) * 3600).addSecs(qint64(startMinute) * 60));
    cmbDurHr->setValue(durationHours);
    cmbDurMin->setValue(durationMinutes);
    cmbDelayHr->setValue(delayHours);
    cmbDelayMin->setValue(delayMinutes);
    m_startDay.Load(startDay);
    m_startHour.Load(startHour);
    m_startMinute.Load(startMinute);
    m_durHours.Load(durationHours);
    m_durMinutes.Load(durationMinutes);
    m_delayHours.Load(delayHours);
    m_delayMinutes.Load(delayMinutes);
    cmbstartdayChange();
}

// Each stored value is handed a way to read its control instead of the control being read
// outright, so a loaded figure the control cannot show need not be replaced by what it does show.
TCETiming::TValues TCETiming::Save() const
{
    TValues v{};
    v.StartDay = m_startDay.Get([this] { return cmbstartday->currentIndex(); });
    v.StartHour = m_startHour.Get([this] { return dtpCause->time().hour(); });
    v.StartMinute = m_startMinute.Get([this] { return dtpCause->time().minute(); });
    v.DurationHours = m_durHours.Get([this] { return cmbDurHr->value(); });
    v.DurationMinutes = m_durMinutes.Get([this] { return cmbDurMin->value(); });
    v.DelayHours = m_delayHours.Get([this] { return cmbDelayHr->value(); });
    v.DelayMinutes = m_delayMinutes.Get([this] { return cmbDelayMin->value(); });
    return v;
}

bool TCETiming::StartDaySet() const
{
    // A day the list cannot show still starts the entry, as the panel reads it.
    const int day = m_startDay.Get([this] { return cmbstartday->currentIndex(); });
    // Neither OFF (0) nor an empty selection (-1) starts the entry.
    return day > 0;
}

void TCETiming::cmbstartdayChange()
{
    // Goes by what the list shows: with nothing selected the picker is disabled, as for OFF.
    const bool on = cmbstartday->currentIndex() > 0;
    lblstartday->setEnabled(on);
    dtpCause->setEnabled(on);
}

TCEWizard::TCEWizard(const TNames& names, const QString& caption, QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QLatin1String(names.Form));
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    Pages = Named(new QStackedWidget(this), names.Pages);
    // The order fixes the page numbers used throughout: 0 cause, 1 effect, 2 finish.
    for (const char* name : {"tabCause", "tabEffect", "tabFinish"})
        Pages->addWidget(Named(new QWidget(Pages), name));
    outer->addWidget(Pages, 1);

    auto* bar = Named(new QWidget(this), "pnlWizButtons");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Two pairs of labels differ only in case. `lblTotalIn` and `lblTotalOut` are the captions,
    // and their tags hold the entry's own counts as loaded; `lbltotalin` and `lbltotalout` are the
    // figures, and their tags hold the network's totals.
    lblTotalIn = Named(new QLabel(QStringLiteral("Total Inputs:"), bar), names.OwnInputs);
    lbltotalin = Named(new QLabel(QStringLiteral("0 / 0"), bar), "lbltotalin");
    lblTotalOut = Named(new QLabel(QStringLiteral("Total Outputs:"), bar), names.OwnOutputs);
    lbltotalout = Named(new QLabel(QStringLiteral("0 / 0"), bar), "lbltotalout");
    cmdBack = Named(new QPushButton(QStringLiteral("< Back"), bar), "cmdBack");
    cmdNext = Named(new QPushButton(QStringLiteral("Next >"), bar), "cmdNext");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), bar), "cmdCancel");
    cmdNext->setDefault(true);
    cmdBack->setEnabled(false);
    row->addWidget(lblTotalIn);
    row->addWidget(lbltotalin);
    row->addSpacing(12);
    row->addWidget(lblTotalOut);
    row->addWidget(lbltotalout);
    row->addStretch(1);
    row->addWidget(cmdBack);
    row->addWidget(cmdNext);
    row->addWidget(cmdCancel);
    outer->addWidget(bar);

    // Belongs to the dialog itself at first; BuildFinishPage moves it onto the last page.
    cmbLocation = Named(new QComboBox(this), "cmbLocation");
    cmbLocation->setEditable(true);
    cmbLocation->setInsertPolicy(QComboBox::NoInsert);
    cmbLocation->lineEdit()->setMaxLength(40);
    KeepStorable(cmbLocation);

    connect(cmdBack, &QPushButton::clicked, this, &TCEWizard::cmdBackClick);
    connect(cmdNext, &QPushButton::clicked, this, &TCEWizard::cmdNextClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc as well, as for any dialog
    connect(cmbLocation, &QComboBox::editTextChanged, this, [this](const QString&) { UpdatePage(); });
}

void TCEWizard::SetLocationTexts(const QStringList& texts)
{
    // Clearing empties the edit line, and adding to an empty combo box selects the first text, so
    // the typed name is saved here and put back last.
    const QString typed = cmbLocation->currentText();
    cmbLocation->clear();
    cmbLocation->addItems(texts);
    cmbLocation->setEditText(typed);
}

void TCEWizard::SetNetworkTotals(const TCETotals& totals)
{
    // Only the tags change here; ShowNetworkTotal reads them when it next works out a figure.
    SetLabelTag(lbltotalin, totals.Inputs);
    SetLabelTag(lbltotalout, totals.Outputs);
    UpdatePage();
}

// A page outside 0 to 2 is ignored, and a tab the page lacks leaves its tabs as they are.
// UpdatePage is not called, which is why Back is enabled here for the effect page.
void TCEWizard::ShowPage(int page, int tab)
{
    if (page < 0 || page > 2)
        return;
    Pages->setCurrentIndex(page);
    QTabWidget* tabs = PageTabs(page);
    if (tabs && tab >= 0 && tab < tabs->count())
        tabs->setCurrentIndex(tab);
    if (page == 1)
        cmdBack->setEnabled(true);
}

void TCEWizard::cmdBackClick()
{
    if (Pages->currentIndex() > 0)
        Pages->setCurrentIndex(Pages->currentIndex() - 1);
    UpdatePage();
}

void TCEWizard::cmdNextClick()
{
    // On the last page the same button finishes the entry. A save that ends in EndSave closes the
    // dialog, but QDialog::done does not destroy it on the spot, so the UpdatePage below still has
    // its widgets.
    if (Pages->currentIndex() == Pages->count() - 1) {
        FinishEntry();
    } else {
        Pages->setCurrentIndex(Pages->currentIndex() + 1);
        if (Pages->currentIndex() == Pages->count() - 1)
            cmbLocation->setFocus();
    }
    UpdatePage();
}

void TCEWizard::FinishEntry()
{
    // When the texts do not fit, nothing is saved and the dialog stays open.
    if (StoredTextsFit(this))
        SaveEntry();
}

QWidget* TCEWizard::Page(int page) const
{
    return Pages->widget(page);
}

void TCEWizard::BuildFinishPage(const QString& intro, const QString& hint)
{
    QWidget* page = Page(2);
    // A widget takes only one layout, so this is to be called once per wizard.
    auto* column = new QVBoxLayout(page);
    auto* first = new QLabel(intro, page);
    auto* second = new QLabel(hint, page);
    for (QLabel* text : {first, second}) {
        text->setWordWrap(true);
        column->addWidget(text);
    }
    auto* group = Named(new QGroupBox(QStringLiteral("Name"), page), "grpName");
    auto* inGroup = new QVBoxLayout(group);
    cmbLocation->setParent(group);
    inGroup->addWidget(cmbLocation);
    column->addWidget(group);
    column->addStretch(1);
}

void TCEWizard::ShowChoicePending(QWidget* heading, bool pending)
{
    // A plain widget does not paint its own Window colour unless told to fill its background. Both
    // colours come from roles left unchanged here, so the heading can be switched back and forth.
    heading->setAutoFillBackground(true);
    QPalette colours = heading->palette();
    colours.setColor(QPalette::Window, pending ? colours.color(QPalette::ToolTipBase) : colours.color(QPalette::Button));
    heading->setPalette(colours);
}

void TCEWizard::ShowTotal(QLabel* value, int total, int limit)
{
    value->setText(QString::number(total) + QStringLiteral(" / ") + QString::number(limit));
}

bool TCEWizard::SingleLoop() const
{
    return GetProductMode() == 1;
}

// The network's total already includes the entry as it was loaded, so that part is taken off
// before the present count is added: 150 in the network, 10 on loading and 12 now make 152. False
// means the limit was passed: the user has been told and the label keeps its former figure.
bool TCEWizard::ShowNetworkTotal(QLabel* total, const QLabel* own, int count, const QString& tail)
{
    // Here `total`, `own` and `count` play no part. The network's inputs total holds inputs and
    // outputs together in this mode, so the tag on `lblTotalIn` must hold the entry's two counts
    // together as well.
    if (FCountsTogether && SingleLoop()) {
        // A single-loop panel holds the members of all its entries together, as its one total shows.
        const int shown = LabelTag(lbltotalin) - LabelTag(lblTotalIn) + FSingleInputs + FSingleOutputs;
        if (isVisible() && shown > TNetwork::kMaxSinglePanelMembers) {
            ShowLimitMessage(TNetwork::kMaxSinglePanelMembers, tail);
            return false;
        }
        ShowTotal(lbltotalin, shown, TNetwork::kMaxSinglePanelMembers);
        return true;
    }
    const int n = LabelTag(total) - LabelTag(own) + count;
    // Loading an entry never warns: the limits are the user's to keep while the wizard is open.
    if (isVisible() && n > 2000) {
        // 2000 itself is accepted, 2001 is not.
        ShowLimitMessage(2000, tail);
        return false;
    }
    ShowTotal(total, n);
    return true;
}

// Opens the way for UpdatePage but does not call it; the pages are brought up to date at its next
// call.
void TCEWizard::StandForNewEntry()
{
    Pages->setCurrentIndex(0);
    for (int page : {0, 1})
        if (QTabWidget* tabs = PageTabs(page))
            tabs->setCurrentIndex(0);
    FNewEntry = true;
    FListsReady = true;
}

// `remove` names the network's removal for the wizard's kind of entry. It takes back a record
// added for this save that could not be written, so FRecNo must already be that record's number;
// an entry that existed before is left in place. The dialog closes either way.
void TCEWizard::EndSave(bool posted, bool added, bool (TNetwork::*remove)(int))
{
    if (!posted && added && FNetwork)
        (FNetwork->*remove)(FRecNo);
    done(posted ? mrOk : mrCancel);
}

void TCEWizard::UpdatePage()
{
    // Signals and new totals can arrive while the lists are still being filled, when the pages'
    // counts would mean nothing.
    if (!FListsReady)
        return;
    switch (Pages->currentIndex()) {
    case 0: UpdateCausePage(); break;
    case 1: UpdateEffectPage(); break;
    default: UpdateFinishPage(); break;
    }
}

void TCEWizard::UpdateFinishPage()
{
    // Typing in the name box leads back here through editTextChanged, so Finish opens with the
    // first character and closes when the name is emptied.
    cmdNext->setEnabled(!cmbLocation->currentText().isEmpty());
    cmdNext->setText(QStringLiteral("Finish"));
    cmdBack->setEnabled(true);
}

void TCEWizard::EntryLoaded(int ownInputs, int ownOutputs)
{
    // These stay as loaded while the user edits, since ShowNetworkTotal subtracts them from the
    // network's totals. They and FListsReady must be set before UpdatePage, which would otherwise
    // return at once or work with the counts of the entry before.
    SetLabelTag(lblTotalIn, ownInputs);
    SetLabelTag(lblTotalOut, ownOutputs);
    FNewEntry = false;
    FListsReady = true;
    UpdatePage();
}
