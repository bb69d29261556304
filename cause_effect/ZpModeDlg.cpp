/*
 * Runs a modal form that picks a day and a night mode for one sensor or for a range of addresses.
 * Setup fills the controls and fixes whether modes are numbered or named; that choice, kept in
 * m_numbered, decides how the mode getters count and whether sensitivities are checked. The
 * widgets themselves hold the answers: OK checks them and closes, and the getters then read them
 * back. Setup therefore has to run before the dialog is shown, and the getters are meant for after
 * it closes with mrOk.
 */
#include "cause_effect/ZpModeDlg.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"

TfrmModeDlg* frmModeDlg = nullptr;

namespace {

// The position in this list is the mode number that Setup takes and the getters return, so
// reordering it changes the meaning of stored modes. DefaultSensitivity, InModeRange and kHeat
// depend on the same order.
const QStringList kNamedModes{QStringLiteral("%/m Multi"), QStringLiteral("%/m Optical"), QStringLiteral("C Heat")};
constexpr int kHeat = 2;

// The value a named mode starts from when it is chosen: Multi 4, Optical 3, Heat 60.
QString DefaultSensitivity(int mode)
{
    // With no mode chosen the index is -1, which falls to the default and gives an empty text.
    switch (mode) {
    case 0: return QStringLiteral("4");
    case 1: return QStringLiteral("3");
    case kHeat: return QStringLiteral("60");
    default: return QString();
    }
}

// Takes the sensitivity as typed, not times 100, with both limits included: 5.5 passes for Multi
// and 5.6 does not, while 0 passes only for Heat.
bool InModeRange(int mode, double value)
{
    return mode == kHeat ? value >= 0 && value <= 80 : value >= 1 && value <= 5.5;
}

void ShowError(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

}  // namespace

// Dividing by 100.0 keeps the fraction, and the shortest form drops trailing zeros: 6000 shows as
// "60", not "60.00".
QString SensitivityText(int value)
{
    return QString::number(value / 100.0, 'g', QLocale::FloatingPointShortest);
}

int SensitivityValue(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    // Rounding is needed because decimal fractions are inexact in binary: 2.3 * 100 comes out just
    // below 230, and a plain cast to int would store 229.
    return int(std::lround(StrToFloatLenient(text) * 100));
}

TfrmModeDlg::TfrmModeDlg(QWidget* parent) : TMovableDialog(parent)
{
    setObjectName(QStringLiteral("frmModeDlg"));
    setWindowTitle(QStringLiteral("Set Sensor Address/Range"));
    const TFrame frame = BuildFrame(QStringLiteral("Set Sensor Address/Range"));
    auto* form = new QFormLayout;
    frame.Body->addLayout(form);
    lblnode = Named(new QLabel(this), "lblnode");
    lblloop = Named(new QLabel(this), "lblloop");
    lblstart = Named(new QLabel(this), "lblstart");
    form->addRow(QStringLiteral("Node:"), lblnode);
    form->addRow(QStringLiteral("Loop:"), lblloop);
    form->addRow(QStringLiteral("Start Address:"), lblstart);
    chkRange = Named(new QCheckBox(QStringLiteral("Range of Addresses"), this), "chkRange");
    cmbRange = Named(new QComboBox(this), "cmbRange");
    form->addRow(chkRange, cmbRange);
    cmbDay = Named(new QComboBox(this), "cmbDay");
    txtDay = Named(new QLineEdit(this), "txtDay");
    cmbNight = Named(new QComboBox(this), "cmbNight");
    txtNight = Named(new QLineEdit(this), "txtNight");
    auto* day = new QHBoxLayout;
    day->addWidget(cmbDay, 1);
    day->addWidget(txtDay);
    auto* night = new QHBoxLayout;
    night->addWidget(cmbNight, 1);
    night->addWidget(txtNight);
    form->addRow(QStringLiteral("Day Mode:"), day);
    form->addRow(QStringLiteral("Night Mode:"), night);
    pnlLegend = Named(new QLabel(QStringLiteral("Sensitivity ranges: %/m Multi and %/m Optical 1 to 5.5, C Heat 0 "
                                                "to 80"),
                                 this),
                      "pnlLegend");
    frame.Body->addWidget(pnlLegend);
    BuildButtons(frame, cmdok, cmdcancel, QStringLiteral("OK"), "cmdok", "cmdcancel");
    // OK closes only after the checks.
    connect(cmdcancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdok, &QPushButton::clicked, this, &TfrmModeDlg::cmdokClick);
    // The slots hang on clicked and activated, which fire for the user's actions only. Setup can
    // thus set the boxes from code without cmbDayChange or cmbNightChange replacing the loaded
    // sensitivities with defaults.
    connect(chkRange, &QCheckBox::clicked, this, &TfrmModeDlg::chkRangeClick);
    connect(cmbDay, &QComboBox::activated, this, &TfrmModeDlg::cmbDayChange);
    connect(cmbNight, &QComboBox::activated, this, &TfrmModeDlg::cmbNightChange);
}

void TfrmModeDlg::Setup(const QString& nodeText, int loopNumber, int startAddress, int endAddress, bool isRange,
                        bool numbered, int dayMode, int dayValue, int nightMode, int nightValue,
                        const QStringList& rangeList)
{
    m_numbered = numbered;
    lblnode->setText(nodeText);
    lblloop->setText(QString::number(loopNumber));
    lblstart->setText(QString::number(startAddress) + QStringLiteral(".0"));
    cmbRange->clear();
    chkRange->setChecked(isRange);
    // setChecked does not emit clicked, so the slot is called by hand to show or hide the end
    // address box. The box is still empty here, so nothing gets selected.
    chkRangeClick();
    QStringList ends = rangeList;
    ends.sort();  // "%.3d" texts sort by number
    cmbRange->addItems(ends);
    // Filling an empty combo box selects its first entry. Clearing that first means an end address
    // of 0, or one missing from the list, leaves no choice instead of a wrong one.
    cmbRange->setCurrentIndex(-1);
    for (int i = 0; i < ends.size(); ++i)
        if (ends.at(i).toInt() == endAddress && endAddress > 0)
            cmbRange->setCurrentIndex(i);

    cmbDay->clear();
    cmbNight->clear();
    if (numbered) {
        for (int m = 1; m <= 5; ++m) {
            cmbDay->addItem(QStringLiteral("Mode %1").arg(m));
            cmbNight->addItem(QStringLiteral("Mode %1").arg(m));
        }
        // Numbered modes count from 1 and combo indexes from 0: mode 3 selects index 2, and a mode
        // of 0 selects nothing. GetDayMode and GetNightMode add the 1 back.
        cmbDay->setCurrentIndex(dayMode - 1);
        cmbNight->setCurrentIndex(nightMode - 1);
        // Emptied as well as hidden, so that GetDayValue and GetNightValue give 0 for numbered
        // sensors rather than a value left from an earlier Setup.
        txtDay->clear();
        txtNight->clear();
    } else {
        cmbDay->addItems(kNamedModes);
        cmbNight->addItems(kNamedModes);
        cmbDay->setCurrentIndex(dayMode);
        cmbNight->setCurrentIndex(nightMode);
        txtDay->setText(SensitivityText(dayValue));
        txtNight->setText(SensitivityText(nightValue));
    }
    txtDay->setVisible(!numbered);
    txtNight->setVisible(!numbered);
    pnlLegend->setVisible(!numbered);
}

int TfrmModeDlg::GetDayMode() const
{
    // With nothing selected this gives 0 for numbered modes and -1 for named ones.
    return m_numbered ? cmbDay->currentIndex() + 1 : cmbDay->currentIndex();
}

int TfrmModeDlg::GetNightMode() const
{
    return m_numbered ? cmbNight->currentIndex() + 1 : cmbNight->currentIndex();
}

int TfrmModeDlg::GetDayValue() const
{
    return SensitivityValue(txtDay->text());
}

int TfrmModeDlg::GetNightValue() const
{
    return SensitivityValue(txtNight->text());
}

int TfrmModeDlg::GetEndAddress() const
{
    // The entries are zero-padded decimal texts, so "012" reads as 12.
    return cmbRange->currentIndex() < 0 ? 0 : cmbRange->currentText().toInt();
}

void TfrmModeDlg::chkRangeClick()
{
    // Every click drops the previous choice. Ticking the box then selects the first entry, the
    // lowest end address since Setup sorted them; unticking leaves none, so GetEndAddress returns
    // 0.
    cmbRange->setCurrentIndex(-1);
    cmbRange->setVisible(chkRange->isChecked());
    if (chkRange->isChecked() && cmbRange->count() > 0)
        cmbRange->setCurrentIndex(0);
}

void TfrmModeDlg::cmbDayChange()
{
    // Picking a named mode overwrites whatever sensitivity was typed, because a value valid for
    // one mode may lie outside another's range, such as Heat's 60 under Optical.
    if (!m_numbered)
        txtDay->setText(DefaultSensitivity(cmbDay->currentIndex()));
}

void TfrmModeDlg::cmbNightChange()
{
    if (!m_numbered)
        txtNight->setText(DefaultSensitivity(cmbNight->currentIndex()));
}

void TfrmModeDlg::cmdokClick()
{
    // A ticked range needs an end address; this catches a list with no entries, where ticking the
    // box could select nothing.
    if (chkRange->isChecked() && GetEndAddress() == 0) {
        ShowError(QStringLiteral("Invalid Address Range"));
        return;
    }
    // Numbered modes have no sensitivity, and their empty text fields would fail the checks below.
    if (m_numbered) {
        done(mrOk);
        return;
    }
    // The corrected text is written back to the fields, so the user sees the value as it is read
    // and the getters later parse the same text that was checked here.
    txtDay->setText(txtDay->text().replace(QLatin1Char(','), QLatin1Char('.')));
    txtNight->setText(txtNight->text().replace(QLatin1Char(','), QLatin1Char('.')));
    // Both flags start false and only a parse can set them, so an empty field ends in the error
    // message too.
    bool dayOk = false, nightOk = false;
    const double day = txtDay->text().trimmed().isEmpty() ? 0 : StrToFloatLenient(txtDay->text(), &dayOk);
    if (!dayOk) {
        ShowError(QStringLiteral("Invalid day sensitivity"));
        return;
    }
    const double night = txtNight->text().trimmed().isEmpty() ? 0 : StrToFloatLenient(txtNight->text(), &nightOk);
    if (!nightOk) {
        ShowError(QStringLiteral("Invalid night sensitivity"));
        return;
    }
    // Negative values get a joint message before the range checks, which look at each field
    // against its own mode.
    if (day < 0 || night < 0) {
        ShowError(QStringLiteral("Invalid day sensitivity / Invalid night sensitivity"));
        return;
    }
    if (!InModeRange(cmbDay->currentIndex(), day)) {
        ShowError(QStringLiteral("Invalid day sensitivity"));
        return;
    }
    if (!InModeRange(cmbNight->currentIndex(), night)) {
        ShowError(QStringLiteral("Invalid night sensitivity"));
        return;
    }
    done(mrOk);
}
