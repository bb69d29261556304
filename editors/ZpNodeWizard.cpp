/*
 * Leads the user through the settings of a new panel page by page and, on Finish, adds the panel
 * to the network. The constructor builds the pages once, and RestoreDefaults returns to the first
 * page each time the dialog is shown. Next and Back move by page number and step over pages that
 * do not apply to the chosen protocol and loop count. The protocol also decides FIsASPanel and
 * with it the loop choices, and a new choice of either clears the device amounts. SetNetwork and
 * SetPanelNumber have to be called before Finish, since CreatePanel reads what they set.
 */
#include "editors/ZpNodeWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editors/ZpNumberText.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/ApplicationObject.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "model/WNewPanel.h"
#include "ui/ZpStoredText.h"

TfrmNodeWizard* frmNodeWizard = nullptr;

namespace {
// Each list goes with a count table below by index: entry 2 of kStandardLoops is entry 2 of
// kStandardLoopCounts, 4 loops. A change in one needs the same change in the other.
const QStringList kStandardLoops = {QStringLiteral("0 Loops (Repeater)"), QStringLiteral("2 Loops (Standard Panel)"),
                                    QStringLiteral("4 Loops (Loop Card Fitted)")};
const QStringList kASLoops = {QStringLiteral("1 Loop"), QStringLiteral("2 Loops")};
constexpr int kStandardLoopCounts[] = {0, 2, 4};
constexpr int kASLoopCounts[] = {1, 2};

QString pageTitle(int page, bool forward)
{
    // The inner pages' titles sit indented, one blank further when reached going back.
    const QString indent(forward ? 5 : 6, QLatin1Char(' '));
    switch (page) {
    case TfrmNodeWizard::pgWizStart: return QStringLiteral("Start");
    case TfrmNodeWizard::pgWizPnlName: return indent + QStringLiteral("Panel Text");
    case TfrmNodeWizard::pgWizLoops: return QStringLiteral("Loops");
    case TfrmNodeWizard::pgWizRingmode: return indent + QStringLiteral("Ring Mode");
    case TfrmNodeWizard::pgWizDev: return indent + QStringLiteral("Add Devices");
    case TfrmNodeWizard::pgWizReview: return QStringLiteral("Review");
    default: return QStringLiteral("Finish");
    }
}

QLabel* reviewValue(QFormLayout* form, const QString& caption, QWidget* parent, const char* name)
{
    auto* value = Named(new QLabel(parent), name);
    form->addRow(caption, value);
    return value;
}
}  // namespace

TfrmNodeWizard::TfrmNodeWizard(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmNodeWizard"));
    setWindowTitle(QStringLiteral("New Panel Wizard"));
    auto* outer = new QVBoxLayout(this);
    auto* band = new QHBoxLayout;
    lblPageCaption = Named(new QLabel(this), "lblPageCaption");
    QFont bold = lblPageCaption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblPageCaption->setFont(bold);
    lblName = Named(new QLabel(this), "lblName");
    band->addWidget(lblPageCaption, 1);
    band->addWidget(lblName);
    outer->addLayout(band);

    // The pages go in by the order of the pgWiz numbers, because the stack's index is used as the
    // page number.
    pgNodeWiz = Named(new QStackedWidget(this), "pgNodeWiz");
    pgNodeWiz->addWidget(BuildStartPage());
    pgNodeWiz->addWidget(BuildNamePage());
    pgNodeWiz->addWidget(BuildLoopsPage());
    pgNodeWiz->addWidget(BuildRingModePage());
    pgNodeWiz->addWidget(BuildDevicePage());
    pgNodeWiz->addWidget(BuildReviewPage());
    pgNodeWiz->addWidget(BuildEndPage());
    outer->addWidget(pgNodeWiz, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdBack = Named(new QPushButton(QStringLiteral("Back"), this), "cmdBack");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdNext = Named(new QPushButton(QStringLiteral("Next >"), this), "cmdNext");
    cmdNext->setDefault(true);
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);

    connect(cmdBack, &QPushButton::clicked, this, &TfrmNodeWizard::cmdBackClick);
    connect(cmdNext, &QPushButton::clicked, this, &TfrmNodeWizard::cmdNextClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmNodeWizard::cmdCancelClick);
    connect(radgrpProto, &TRadioGroup::Click, this, &TfrmNodeWizard::radgrpProtoClick);
    connect(radNumLoops, &TRadioGroup::Click, this, &TfrmNodeWizard::radNumLoopsClick);
    connect(txtPanelName, &QLineEdit::textChanged, this, &TfrmNodeWizard::txtPanelNameChange);
    connect(TreeListDevice, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { FCurrentRow = row; });
    // itemChanged also comes when the code itself writes a cell; m_settingCells tells the two
    // apart, so that only the user's typing is checked.
    connect(TreeListDevice, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_settingCells)
            return;
        // The limit check clears a cell in FCurrentRow, so this has to be the row just edited.
        FCurrentRow = item->row();
        if (TakeTypedAmount(*item))
            TreeListDeviceEdited();
    });
    resize(520, 420);
    RestoreDefaults();
}

QWidget* TfrmNodeWizard::BuildStartPage()
{
    auto* page = Named(new QWidget(this), "pgWizStart");
    auto* layout = new QVBoxLayout(page);
    // The order of the items has to match the proto constants that ItemIndex is compared with.
    radgrpProto = Named(new TRadioGroup(QString(),
                                        {QStringLiteral("Maviro"), QStringLiteral("Rurevu"), QStringLiteral("AS Maviro"),
                                         QStringLiteral("AS Rurevu"), QStringLiteral("LCD Repeater")},
                                        1, page),
                        "radgrpProto");
    layout->addWidget(radgrpProto);
    chbUseApDiscv = Named(new QCheckBox(QStringLiteral("   Use Rurevu Dodedaziv?"), page), "chbUseApDiscv");
    layout->addWidget(chbUseApDiscv);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmNodeWizard::BuildNamePage()
{
    auto* page = Named(new QWidget(this), "pgWizPnlName");
    auto* form = new QFormLayout(page);
    txtPanelName = Named(new QLineEdit(page), "txtPanelName");
    // CreatePanel cuts the name to the same 15 characters, and the panel text to 40 as set below.
    txtPanelName->setMaxLength(15);
    KeepStorable(txtPanelName);
    cmbPanelText = Named(new QComboBox(page), "cmbPanelText");
    cmbPanelText->setEditable(true);
    cmbPanelText->lineEdit()->setMaxLength(40);
    KeepStorable(cmbPanelText);
    cmbPanelText->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Panel Name"), txtPanelName);
    form->addRow(QStringLiteral("Panel Text"), cmbPanelText);
    return page;
}

QWidget* TfrmNodeWizard::BuildLoopsPage()
{
    auto* page = Named(new QWidget(this), "pgWizLoops");
    auto* layout = new QVBoxLayout(page);
    radNumLoops = Named(new TRadioGroup(QStringLiteral("Number of Loops"), kStandardLoops, 1, page), "radNumLoops");
    layout->addWidget(radNumLoops);
    auto* note = new QLabel(QStringLiteral("Note: Each panel can have a maximum of 800 sub addresses in use, regardless "
                                           "of the number of loops installed."),
                            page);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmNodeWizard::BuildRingModePage()
{
    auto* page = Named(new QWidget(this), "pgWizRingmode");
    auto* layout = new QVBoxLayout(page);
    radRingMode = Named(new TRadioGroup(QStringLiteral("Default Ringing Mode"),
                                        {QStringLiteral("Common - A fire in any zone starts all sounders."),
                                         QStringLiteral("Zonal - Sounders are only started in the zone of activation."),
                                         QStringLiteral("2 Stage - All continuous sounders in the zone of activation,")},
                                        1, page),
                        "radRingMode");
    layout->addWidget(radRingMode);
    // The third option's text goes on a line of its own, inside the box, under the option's text.
    QRadioButton* twoStage = radRingMode->Button(2);
    auto* more = Named(new QLabel(QStringLiteral("All other zones intermittent."), radRingMode), "lblRingModeMore");
    QStyleOptionButton option;
    option.initFrom(twoStage);
    // The indent is the space the style leaves for the radio button's circle, so the line starts
    // under the option's text in whatever style is in use.
    more->setIndent(twoStage->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, twoStage).left());
    if (auto* grid = qobject_cast<QGridLayout*>(radRingMode->layout()))
        grid->addWidget(more, radRingMode->Count(), 0);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmNodeWizard::BuildDevicePage()
{
    auto* page = Named(new QWidget(this), "pgWizDev");
    auto* layout = new QVBoxLayout(page);
    TreeListDevice = Named(new QTableWidget(kDeviceRows, kLoopColumns, page), "TreeListDevice");
    TreeListDevice->setVerticalHeaderLabels({QStringLiteral("Heat Sensor"), QStringLiteral("Ion Sensor"),
                                             QStringLiteral("Optical"), QStringLiteral("Call Points")});
    TreeListDevice->setHorizontalHeaderLabels(
        {QStringLiteral("Loop 1"), QStringLiteral("Loop 2"), QStringLiteral("Loop 3"), QStringLiteral("Loop 4")});
    TreeListDevice->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_settingCells = true;
    for (int row = 0; row < kDeviceRows; ++row)
        for (int column = 0; column < kLoopColumns; ++column) {
            // SetAmount uses the item without a null test, so each cell has to get one here.
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            TreeListDevice->setItem(row, column, cell);
        }
    m_settingCells = false;
    layout->addWidget(TreeListDevice);
    return page;
}

QWidget* TfrmNodeWizard::BuildReviewPage()
{
    auto* page = Named(new QWidget(this), "pgWizReview");
    auto* form = new QFormLayout(page);
    lblRevName = reviewValue(form, QStringLiteral("Panel Name"), page, "lblRevName");
    lblRevText = reviewValue(form, QStringLiteral("Panel Text"), page, "lblRevText");
    lblRevLoops = reviewValue(form, QStringLiteral("Loops"), page, "lblRevLoops");
    lblRevHeat = reviewValue(form, QStringLiteral("Heat Sensor Total"), page, "lblRevHeat");
    lblRevIon = reviewValue(form, QStringLiteral("Ion Sensor Total"), page, "lblRevIon");
    lblRevSmoke = reviewValue(form, QStringLiteral("Smoke Sensor Total"), page, "lblRevSmoke");
    lblRevCallPoints = reviewValue(form, QStringLiteral("Call Point Total"), page, "lblRevCallPoints");
    lblRevRingMode = reviewValue(form, QStringLiteral("Ring Mode"), page, "lblRevRingMode");
    return page;
}

QWidget* TfrmNodeWizard::BuildEndPage()
{
    auto* page = Named(new QWidget(this), "pgWizEnd");
    auto* layout = new QVBoxLayout(page);
    // The program's name heads the last page as its title, well apart from the options below.
    lblStartTitle = Named(new QLabel(page), "lblStartTitle");
    QFont title = lblStartTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.8);
    lblStartTitle->setFont(title);
    lblStartTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblStartTitle);
    layout->addSpacing(lblStartTitle->fontMetrics().height() / 2);
    radWhattodonext = Named(new TRadioGroup(QStringLiteral("Options"),
                                            {QStringLiteral("Edit Location Text using Quick Config"),
                                             QStringLiteral("Edit the Advanced Panel Settings"),
                                             QStringLiteral("Return to Ruzuroda")},
                                            1, page),
                            "radWhattodonext");
    layout->addWidget(radWhattodonext);
    layout->addStretch(1);
    return page;
}

// ---- Filling and reading back ----

void TfrmNodeWizard::SetPanelNumber(const QStringList& freeNumbers)
{
    // Takes the first free number; an empty list, or text that is not a number, gives 0.
    FPanelNumber = freeNumbers.isEmpty() ? 0 : freeNumbers.first().toInt();
}

void TfrmNodeWizard::SetNetwork(TNetwork* network)
{
    FNetwork = network;
}

void TfrmNodeWizard::SetPanelTextList(const QStringList& texts)
{
    cmbPanelText->clear();
    cmbPanelText->addItems(texts);
    // Adding items to an empty combo box selects the first one, so the selection and the text are
    // cleared to leave the field blank.
    cmbPanelText->setCurrentIndex(-1);
    cmbPanelText->setEditText(QString());
}

// Reads a cell as a count for the sums: a missing item, blank text, text that is not a number and
// a negative number each give 0.
int TfrmNodeWizard::Amount(int row, int loopColumn) const
{
    const QTableWidgetItem* cell = TreeListDevice->item(row, loopColumn);
    bool ok = false;
    const int amount = cell ? cell->text().trimmed().toInt(&ok) : 0;
    return ok && amount > 0 ? amount : 0;
}

// Writes a cell without setting off the check of typed text, and records the amount as the last
// good one for TakeTypedAmount to go back to.
void TfrmNodeWizard::SetAmount(int row, int loopColumn, int amount)
{
    m_settingCells = true;
    TreeListDevice->item(row, loopColumn)->setText(QString::number(amount));
    m_settingCells = false;
    m_lastAmounts[row][loopColumn] = amount;
}

// Accepts a blank cell, which counts as 0, or a whole number, and remembers the amount. Other text
// is replaced by the last accepted amount: after 12, typing "abc" brings the message and leaves
// 12. True tells the caller to go on to the loop limit.
bool TfrmNodeWizard::TakeTypedAmount(QTableWidgetItem& cell)
{
    const int row = cell.row();
    const int column = cell.column();
    if (row < 0 || row >= kDeviceRows || column < 0 || column >= kLoopColumns)
        return false;
    // Copied before SetAmount replaces the cell's text, as the message quotes what was typed.
    const QString typed = cell.text();
    int32_t amount = 0;
    if (typed.trimmed().isEmpty() || TryStrToInt32(typed.trimmed(), amount)) {
        m_lastAmounts[row][column] = Amount(row, column);
        return true;
    }
    SetAmount(row, column, m_lastAmounts[row][column]);
    MessageDlg(NotAnIntegerMessage(typed), TMsgDlgType::mtError, mbOK, this);
    return false;
}

void TfrmNodeWizard::ClearAmounts()
{
    for (int row = 0; row < kDeviceRows; ++row)
        for (int column = 0; column < kLoopColumns; ++column)
            SetAmount(row, column, 0);
}

// Turns the chosen entry into a number of loops: entry 2 is 4 loops on a standard panel, entry 0
// is 1 loop on an AS panel. An LCD repeater has 0 whatever the loops page holds, and with no entry
// chosen the result is 1 for AS and 2 otherwise.
int TfrmNodeWizard::ChosenLoopCount() const
{
    if (radgrpProto->ItemIndex() == protoLCD)
        return 0;
    const int choice = radNumLoops->ItemIndex();
    if (FIsASPanel)
        return choice >= 0 && choice < 2 ? kASLoopCounts[choice] : 1;
    return choice >= 0 && choice < 3 ? kStandardLoopCounts[choice] : 2;
}

bool TfrmNodeWizard::NoLoopsChosen() const
{
    // Entry 0 means 0 loops in the standard list but 1 loop in the AS list, hence the first test.
    return !FIsASPanel && radNumLoops->ItemIndex() == 0;
}

int TfrmNodeWizard::CurrentPage() const
{
    return pgNodeWiz->currentIndex();
}

// ---- Handlers ----

void TfrmNodeWizard::showEvent(QShowEvent* event)
{
    // Runs on each show because the same dialog object can be shown again, and the page, names and
    // amounts of the earlier run would still be there.
    RestoreDefaults();
    TMovableDialog::showEvent(event);
}

void TfrmNodeWizard::RestoreDefaults()
{
    // Cleared on the next show too, so a caller has to read FCreateFailed before showing the
    // dialog again.
    FCreateFailed = false;
    lblStartTitle->setText(ApplicationTitle());
    pgNodeWiz->setCurrentIndex(pgWizStart);
    lblPageCaption->setText(pageTitle(pgWizStart, true));
    txtPanelName->clear();
    lblName->clear();
    cmbPanelText->setEditText(QString());
    radNumLoops->SetItemIndex(1);
    radRingMode->SetItemIndex(0);
    ClearAmounts();
    cmdNext->setText(QStringLiteral("Next >"));
    cmdBack->setEnabled(false);
    chbUseApDiscv->setChecked(false);
    radWhattodonext->SetItemIndex(nextReturn);
}

void TfrmNodeWizard::radgrpProtoClick()
{
    const int choice = radgrpProto->ItemIndex();
    chbUseApDiscv->setEnabled(choice == protoRurevu || choice == protoASRurevu);
    chbUseApDiscv->setChecked(false);
    // Set before the lists are exchanged, since both the entries and the default depend on it. The
    // default is 2 loops for a standard panel and 1 loop for an AS panel.
    FIsASPanel = choice == protoASMaviro || choice == protoASRurevu;
    {
        // New choices: none of them is a click of the user's.
        const QSignalBlocker quiet(radNumLoops);
        radNumLoops->SetItems(FIsASPanel ? kASLoops : kStandardLoops);
        radNumLoops->SetItemIndex(FIsASPanel ? 0 : 1);
    }
    // The blocker kept radNumLoopsClick from running, so the amounts are cleared here.
    ClearAmounts();
}

void TfrmNodeWizard::radNumLoopsClick()
{
    // FillReview adds up all four columns, hidden ones included; amounts left from a larger loop
    // count would otherwise appear in the totals.
    ClearAmounts();
}

void TfrmNodeWizard::txtPanelNameChange()
{
    lblName->setText(txtPanelName->text());
}

// Serves both directions and shows the page it is given; the skipping is up to the callers. The
// device table's columns are set on entry because the loop count may have changed since the last
// visit.
void TfrmNodeWizard::ShowPage(int page, bool forward)
{
    pgNodeWiz->setCurrentIndex(page);
    lblPageCaption->setText(pageTitle(page, forward));
    if (page == pgWizDev)
        SetGridColumns();
    // The name is what this page is for: typing goes straight into it.
    if (page == pgWizPnlName)
        txtPanelName->setFocus();
    cmdBack->setEnabled(page != pgWizStart);
    cmdNext->setText(page == pgWizEnd ? QStringLiteral("Finish") : QStringLiteral("Next >"));
}

void TfrmNodeWizard::cmdNextClick()
{
    const int page = CurrentPage();
    if (!StoredTextsFit(this))
        return;
    if (page == pgWizEnd) {
        // A failed creation closes with the same mrCancel as the Cancel button; FCreateFailed is
        // what tells the two apart.
        if (!CreatePanel()) {
            FCreateFailed = true;
            done(mrCancel);
            return;
        }
        done(mrOk);
        return;
    }
    // The jumps are tested in page order: a repeater goes from the name straight to the end, and a
    // standard panel with 0 loops from the ring mode to the review. The review is filled on the
    // way in, so it shows the current entries.
    int next = page + 1;
    if (next == pgWizLoops && radgrpProto->ItemIndex() == protoLCD)
        next = pgWizEnd;
    if (next == pgWizDev && NoLoopsChosen())
        next = pgWizReview;
    if (next == pgWizReview)
        FillReview();
    ShowPage(next, true);
}

void TfrmNodeWizard::cmdBackClick()
{
    // Mirrors the jumps of cmdNextClick. For a repeater the page before the end is the review,
    // which it skipped, so it returns to the name; with 0 loops the page before the review is the
    // device page, so it returns to the ring mode.
    int previous = CurrentPage() - 1;
    if (previous < pgWizStart)
        previous = pgWizStart;
    if (previous == pgWizReview && radgrpProto->ItemIndex() == protoLCD)
        previous = pgWizPnlName;
    if (previous == pgWizDev && NoLoopsChosen())
        previous = pgWizRingmode;
    ShowPage(previous, false);
}

void TfrmNodeWizard::cmdCancelClick()
{
    RestoreDefaults();
    done(mrCancel);
}

void TfrmNodeWizard::SetGridColumns()
{
    const int loops = ChosenLoopCount();
    // With 2 loops, columns 0 and 1 stay and columns 2 and 3 are hidden; hidden columns keep their
    // items.
    for (int column = 0; column < kLoopColumns; ++column)
        TreeListDevice->setColumnHidden(column, column >= loops);
}

void TfrmNodeWizard::FillReview()
{
    lblRevName->setText(txtPanelName->text());
    lblRevText->setText(cmbPanelText->currentText());
    lblRevLoops->setText(QString::number(ChosenLoopCount()) + QStringLiteral(" Loops"));
    QLabel* totals[kDeviceRows] = {lblRevHeat, lblRevIon, lblRevSmoke, lblRevCallPoints};
    for (int row = 0; row < kDeviceRows; ++row) {
        int sum = 0;
        for (int column = 0; column < kLoopColumns; ++column)
            sum += Amount(row, column);
        totals[row]->setText(QString::number(sum) + QStringLiteral(" ") + QStringLiteral("Devices Installed"));
    }
    static const QString kRingModes[] = {QStringLiteral("Common"), QStringLiteral("Zonal"), QStringLiteral("2 Stage")};
    // An index outside the three names gives an empty text instead of reading past the array.
    const int mode = radRingMode->ItemIndex();
    lblRevRingMode->setText(mode >= 0 && mode < 3 ? kRingModes[mode] : QString());
}

// Keeps each loop's total below the limit, 127 for the Rurevu choices and 128 for the others. On a
// Maviro panel with 100 in one row and 28 typed in another, the sum 128 meets the limit and the
// typed cell goes to 0, while 27 would pass. The cell is cleared whole, not cut down to what would
// fit.
void TfrmNodeWizard::TreeListDeviceEdited()
{
    const int choice = radgrpProto->ItemIndex();
    const bool rurevu = choice == protoRurevu || choice == protoASRurevu;
    const int limit = rurevu ? 127 : 128;
    if (FCurrentRow < 0 || FCurrentRow >= kDeviceRows)
        return;
    bool reset = false;
    for (int column = 0; column < kLoopColumns; ++column) {
        int sum = 0;
        for (int row = 0; row < kDeviceRows; ++row)
            sum += Amount(row, column);
        if (sum >= limit) {
            SetAmount(FCurrentRow, column, 0);
            reset = true;
        }
    }
    if (reset)
        MessageDlg(rurevu ? QStringLiteral("126 -No More devices per loop allowed.")
                          : QStringLiteral("127 -No More devices per loop allowed."),
                   TMsgDlgType::mtError, mbOK);
}

// Adds the node, then fills its record and posts it. The edits go to FNodes->FRecord, so this
// relies on AddNode leaving the cursor on the new panel. False means there is no network or node
// table, or that AddNode or Post failed.
bool TfrmNodeWizard::CreatePanel()
{
    if (!FNetwork || !FNetwork->FNodes)
        return false;
    const int choice = radgrpProto->ItemIndex();
    char letter = 'H';
    if (choice == protoRurevu || choice == protoASRurevu)
        letter = 'A';
    else if (choice == protoLCD)
        letter = 'L';
    // A standard panel with 0 loops gets the letter '0', whichever of Maviro or Rurevu was chosen.
    // A repeater keeps 'L', and an AS panel has at least one loop.
    if (!FIsASPanel && letter != 'L' && NoLoopsChosen())
        letter = '0';
    const QString typed = txtPanelName->text().left(15);
    if (!FNetwork->AddNode(typed, QString(QChar::fromLatin1(letter)), GetProductMode() == 1, FIsASPanel))
        return false;
    TNetNode& nodes = *FNetwork->FNodes;
    RNodeRec& r = nodes.FRecord;
    // AddNode was given the name as typed; an empty one is replaced here by the default for the
    // panel's letter.
    r.Name = typed.isEmpty() ? DefaultPanelName(letter) : typed;
    r.PanelText = cmbPanelText->currentText().left(40);
    r.NodeNumber = uint16_t(FPanelNumber);
    r.LoopCount = uint16_t(ChosenLoopCount());
    // With no mode chosen the index is -1, which would become 65535 in 16 bits; qMax makes it 0,
    // the first mode.
    r.DefaultRingMode = uint16_t(qMax(0, radRingMode->ItemIndex()));
    r.DefaultTone = 1;
    r.IntrinsicallySafe = 0;
    r.Protocol = letter;
    return nodes.Post();
}
