/*
 * Builds the two-tab dialer dialog in code and converts between its widgets and a TDialerValues. A
 * caller fills the dialog with SetValues, runs it and collects the result with Values; no panel
 * record is read or written here. The constructor runs both page builders first, because SetValues
 * and Values use the widget pointers that those builders store. OK closes the dialog only when the
 * site number passes the phone check, while Cancel closes it without any check.
 */
#include "editors/ZpUSADial.h"

#include <type_traits>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/WNetNodeRec.h"
#include "platform/Dialogs.h"
#include "platform/RadioGroup.h"
#include "ui/ZpStoredText.h"

TfrmUSADialer* frmUSADialer = nullptr;

namespace {
// The order is the meaning: caption g labels flag g of each account in ReportGroups, so moving a
// caption would attach it to another stored flag.
const char* const kGroupCaptions[TDialerValues::kReportGroups] = {
    "Report Alarms", "Report Alarm Restore", "Report Superv, Trouble, Enable/Disable", "Report Service/Test",
    "Report System Reset"};

// A spin edit whose number cannot be typed, only stepped.
QSpinBox* stepper(QWidget* parent, const char* name, int max)
{
    auto* spin = Named(new QSpinBox(parent), name);
    // The range also limits setValue: a loaded number above max is shown, and later read back, as
    // max.
    spin->setRange(0, max);
    if (auto* text = spin->findChild<QLineEdit*>())
        text->setReadOnly(true);
    return spin;
}
}  // namespace

TfrmUSADialer::TfrmUSADialer(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmUSADialer"));
    setWindowTitle(QStringLiteral("Dialer Settings"));
    const TFrame frame = BuildFrame(QStringLiteral("Configure Dialer Settings"));
    pcgcont = Named(new QTabWidget(this), "pcgcont");
    pcgcont->addTab(BuildDialerPage(), QStringLiteral("Dialer"));
    pcgcont->addTab(BuildAccountsPage(), QStringLiteral("Accounts"));
    frame.Body->addWidget(pcgcont, 1);
    // cmdOK and cmdCancel are set by this call, so the connections below have to come after it.
    BuildButtons(frame, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmUSADialer::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmUSADialer::cmdCancelClick);
}

QWidget* TfrmUSADialer::BuildDialerPage()
{
    auto* page = new QWidget(pcgcont);
    auto* layout = new QVBoxLayout(page);
    auto* numbers = new QFormLayout;
    txtPhone = Named(new QLineEdit(page), "txtPhone");
    // The panel record keeps this many characters: a longer number would be dialled cut short.
    txtPhone->setMaxLength(decltype(RNodeRec::SiteNumber)::Capacity);
    KeepStorable(txtPhone);
    numbers->addRow(QStringLiteral("Site Number"), txtPhone);
    for (int i = 0; i < 4; ++i) {
        txtPhnum[size_t(i)] = new QLineEdit(page);
        txtPhnum[size_t(i)]->setObjectName(QStringLiteral("txtPhnum%1").arg(i + 1));
        // DialerPhone is an array of strings in the record; stripping the extents gives the string
        // type, whose Capacity is the limit for one number.
        txtPhnum[size_t(i)]->setMaxLength(std::remove_all_extents_t<decltype(RNodeRec::DialerPhone)>::Capacity);
        KeepStorable(txtPhnum[size_t(i)]);
        numbers->addRow(QStringLiteral("Phone Number %1").arg(i + 1), txtPhnum[size_t(i)]);
    }
    layout->addLayout(numbers);
    // The button order is the stored DialType: 0 for Tone, 1 for Pulse, 2 for Both.
    radDial = new TRadioGroup(QStringLiteral("Dialing"), {QStringLiteral("Tone"), QStringLiteral("Pulse"), QStringLiteral("Both")},
                              3, page);
    radDial->setObjectName(QStringLiteral("radDial"));
    layout->addWidget(radDial);
    auto* lines = new QGroupBox(QStringLiteral("Line Monitoring "), page);
    auto* inLines = new QHBoxLayout(lines);
    chbLineMon1 = Named(new QCheckBox(QStringLiteral("Line 1"), lines), "chbLineMon1");
    chbLineMon2 = Named(new QCheckBox(QStringLiteral("Line 2"), lines), "chbLineMon2");
    inLines->addWidget(chbLineMon1);
    inLines->addWidget(chbLineMon2);
    inLines->addStretch(1);
    layout->addWidget(lines);
    auto* rings = new QGroupBox(QStringLiteral("Number of Rings before Answer "), page);
    auto* inRings = new QHBoxLayout(rings);
    cmbrngs = Named(new QComboBox(rings), "cmbrngs");
    // The position in the list is not the ring count (entry 0 is 2 rings), so SetValues and Values
    // both go by the text of the entry.
    for (int n = 2; n <= 9; ++n)
        cmbrngs->addItem(QString::number(n));
    inRings->addWidget(cmbrngs);
    inRings->addStretch(1);
    layout->addWidget(rings);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmUSADialer::BuildAccountsPage()
{
    auto* page = new QWidget(pcgcont);
    auto* layout = new QVBoxLayout(page);
    auto* test = new QGroupBox(QStringLiteral("Test Code Time"), page);
    auto* inTest = new QHBoxLayout(test);
    cmbTestHr = stepper(test, "cmbTestHr", 23);
    // The limit is one above the last real minute on purpose: stepping up from 59 reaches 60,
    // which cmbTestMinChange turns into a carry. With a limit of 59 the hours would never advance.
    cmbTestMin = stepper(test, "cmbTestMin", 60);
    connect(cmbTestHr, &QSpinBox::valueChanged, this, &TfrmUSADialer::cmbTestHrChange);
    connect(cmbTestMin, &QSpinBox::valueChanged, this, &TfrmUSADialer::cmbTestMinChange);
    inTest->addWidget(new QLabel(QStringLiteral("Hours"), test));
    inTest->addWidget(cmbTestHr);
    inTest->addWidget(new QLabel(QStringLiteral("Min"), test));
    inTest->addWidget(cmbTestMin);
    inTest->addStretch(1);
    layout->addWidget(test);

    pgcmain = Named(new QTabWidget(page), "pgcmain");
    for (int a = 0; a < TDialerValues::kAccounts; ++a) {
        auto* account = new QWidget(pgcmain);
        auto* grid = new QGridLayout(account);
        auto* number = new QFormLayout;
        txtAcc[size_t(a)] = new QLineEdit(account);
        txtAcc[size_t(a)]->setObjectName(QStringLiteral("txtAcc%1").arg(a + 1));
        txtAcc[size_t(a)]->setMaxLength(std::remove_all_extents_t<decltype(RNodeRec::DialerAccount)>::Capacity);
        KeepStorable(txtAcc[size_t(a)]);
        number->addRow(QStringLiteral("Account Number"), txtAcc[size_t(a)]);
        grid->addLayout(number, 0, 0);
        radCID[size_t(a)] = new TRadioGroup(QStringLiteral("Protocol"), {QStringLiteral("Contact ID"), QStringLiteral("SIA")},
                                            1, account);
        radCID[size_t(a)]->setObjectName(QStringLiteral("radCID%1").arg(a + 1));
        grid->addWidget(radCID[size_t(a)], 1, 0);
        auto* groups = new QVBoxLayout;
        for (int g = 0; g < TDialerValues::kReportGroups; ++g) {
            // The boxes lie flat, account by account: a = 2 and g = 3 give 2 * 5 + 3 = 13, the box
            // named chkA3G4. The reference makes the assignment below store into that slot.
            QCheckBox*& box = chkGroups[size_t(a * TDialerValues::kReportGroups + g)];
            box = new QCheckBox(QLatin1String(kGroupCaptions[g]), account);
            box->setObjectName(QStringLiteral("chkA%1G%2").arg(a + 1).arg(g + 1));
            groups->addWidget(box);
        }
        // Just the second and fourth accounts get a backup box, so each pointer is set in one pass
        // of the loop.
        if (a == 1 || a == 3) {
            QCheckBox*& backup = a == 1 ? chkBackup2 : chkBackup4;
            backup = new QCheckBox(QStringLiteral("Backup Report"), account);
            backup->setObjectName(QStringLiteral("chkBackup%1").arg(a + 1));
            groups->addWidget(backup);
        }
        groups->addStretch(1);
        grid->addLayout(groups, 0, 1, 3, 1);
        pgcmain->addTab(account, QStringLiteral("Account %1").arg(a + 1));
    }
    layout->addWidget(pgcmain, 1);
    auto* byPoint = new QGroupBox(QStringLiteral("Report By Point / Zone"), page);
    auto* inByPoint = new QHBoxLayout(byPoint);
    chkZoneorAddr = Named(new QCheckBox(QStringLiteral("By Point"), byPoint), "chkZoneorAddr");
    inByPoint->addWidget(chkZoneorAddr);
    layout->addWidget(byPoint);
    return page;
}

// Loads every widget from the struct, in the same index order that Values uses to read them back;
// the two must be changed together.
void TfrmUSADialer::SetValues(const TDialerValues& v)
{
    txtPhone->setText(v.SiteNumber);
    for (size_t i = 0; i < 4; ++i) {
        txtPhnum[i]->setText(v.Phones[i]);
        txtAcc[i]->setText(v.Accounts[i]);
        radCID[i]->SetItemIndex(v.ContactId[i] ? 0 : 1);
    }
    chbLineMon1->setChecked(v.Line1);
    chbLineMon2->setChecked(v.Line2);
    for (size_t i = 0; i < chkGroups.size(); ++i)
        chkGroups[i]->setChecked(v.ReportGroups[i]);
    {
        const QSignalBlocker quiet(cmbrngs);
        // A count that is not on the list, such as 0 or 12, falls back to the first entry, and
        // Values then returns 2.
        const int at = cmbrngs->findText(QString::number(v.Rings), Qt::MatchExactly);
        cmbrngs->setCurrentIndex(at >= 0 ? at : 0);
    }
    radDial->SetItemIndex(v.DialType);
    chkBackup2->setChecked(v.Backup2);
    chkBackup4->setChecked(v.Backup4);
    {
        // Loading must not run the carry: with signals on, a minute of 60 would go through
        // cmbTestMinChange and alter the hour set just before it.
        const QSignalBlocker quietHours(cmbTestHr);
        const QSignalBlocker quietMinutes(cmbTestMin);
        cmbTestHr->setValue(v.TestHour);
        cmbTestMin->setValue(v.TestMinute);
    }
    chkZoneorAddr->setChecked(v.ByPoint);
}

TDialerValues TfrmUSADialer::Values() const
{
    TDialerValues v;
    v.SiteNumber = txtPhone->text();
    for (size_t i = 0; i < 4; ++i) {
        v.Phones[i] = txtPhnum[i]->text();
        v.Accounts[i] = txtAcc[i]->text();
        // Contact ID is the first button; any other index reads back as false, which SetValues
        // shows as SIA.
        v.ContactId[i] = radCID[i]->ItemIndex() == 0;
    }
    v.Line1 = chbLineMon1->isChecked();
    v.Line2 = chbLineMon2->isChecked();
    for (size_t i = 0; i < chkGroups.size(); ++i)
        v.ReportGroups[i] = chkGroups[i]->isChecked();
    // The number comes from the shown text, not the index: the entry "5" sits at index 3 and gives
    // 5.
    v.Rings = cmbrngs->currentText().toInt();
    v.DialType = radDial->ItemIndex();
    v.Backup2 = chkBackup2->isChecked();
    v.Backup4 = chkBackup4->isChecked();
    v.TestHour = cmbTestHr->value();
    v.TestMinute = cmbTestMin->value();
    v.ByPoint = chkZoneorAddr->isChecked();
    return v;
}

// Each showing starts on the Dialer tab and the first account, whatever tabs were open before. The
// values in the widgets are left alone.
void TfrmUSADialer::showEvent(QShowEvent* event)
{
    pgcmain->setCurrentIndex(0);
    pcgcont->setCurrentIndex(0);
    TMovableDialog::showEvent(event);
}

// Traced: stepping up from 7:59 makes the minutes 60, which become 0 while the hour goes to 8.
// From 23:59 the result is 23:00, because the hour is held at 23 and does not wrap to 0. Stepping
// down from minute 0 does nothing, since the range ends there.
void TfrmUSADialer::cmbTestMinChange()
{
    if (cmbTestMin->value() < 60)
        return;
    const QSignalBlocker quiet(cmbTestMin);
    cmbTestMin->setValue(0);
    cmbTestHr->setValue(qMin(cmbTestHr->value() + 1, 23));
}

// A refused site number is wiped and the dialog stays open with the other fields as they were, so
// the user can type it again and press OK once more.
void TfrmUSADialer::cmdOKClick()
{
    if (!IsValidPhoneNumber(txtPhone->text())) {
        MessageDlg(kInvalidPhoneNumber, TMsgDlgType::mtWarning, mbOK, this);
        txtPhone->clear();
        return;
    }
    done(mrOk);
}

// The widgets keep what was typed, and Values would still return it, so the caller has to look at
// the dialog result before using the values.
void TfrmUSADialer::cmdCancelClick()
{
    done(mrCancel);
}
