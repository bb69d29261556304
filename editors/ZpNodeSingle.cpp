// The panel editor's pages of a single-panel project: the panel's own data page and its display
// repeaters, which live in the channels of the panel's first I/O module.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editors/ZpEditRules.h"
#include "editors/ZpNode.h"
#include "editors/ZpNodeWrite.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "ui/ZpStoredText.h"

namespace {

// LoadYorv takes digits 0 to 3 of this text by position, so it must be at least four digits long.
const QString kDefaultSingleCode3 = QString::fromLatin1(TNetNode::kDefaultSingleAccessCode3);
// The entries are matched as text against the stored volume. The last one is not a number, so
// WriteYorv cannot convert it and falls back to the stored volume.
const QStringList kYorvVolumes = {QStringLiteral("70"), QStringLiteral("78"), QStringLiteral("81"),
                                  QStringLiteral("85"), QStringLiteral("88"), QStringLiteral("91"),
                                  QStringLiteral("93"), QStringLiteral("94"), QStringLiteral("95"),
                                  QStringLiteral("98"), QStringLiteral("Default db(A)")};

// The index of an entry equals its digit, which lets LoadYorv use the digit's value directly as
// the list index.
QStringList Digits()
{
    QStringList digits;
    for (int d = 0; d <= 9; ++d)
        digits << QString::number(d);
    return digits;
}

// The record stores the index and not the minutes: "0.5" is index 0, and from 1 to 10 the index
// and the minutes are the same. Inserting or reordering entries would change the meaning of stored
// delays.
QStringList DelayChoices()
{
    QStringList items{QStringLiteral("0.5")};
    for (int m = 1; m <= 10; ++m)
        items << QString::number(m);
    return items;
}

}  // namespace

// Creates the single panel's data page without values. LoadYorv fills it and decides which
// protocol-dependent parts are visible; WriteYorv reads most of it back when OK is clicked.
QWidget* TfrmNode::BuildYorvPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabYorv"));
    auto* grid = new QGridLayout(page);

    auto* details = new QGroupBox(QStringLiteral("Details"));
    auto* d = new QGridLayout(details);
    txtYorvName = new QLineEdit;
    txtYorvName->setObjectName(QStringLiteral("txtYorvName"));
    txtYorvName->setMaxLength(40);
    KeepStorable(txtYorvName);
    d->addWidget(new QLabel(QStringLiteral("Text")), 0, 0);
    d->addWidget(txtYorvName, 0, 1);
    lblyorvsub = new QLabel;
    lblyorvsub->setObjectName(QStringLiteral("lblyorvsub"));
    d->addWidget(new QLabel(QStringLiteral("Sub Addresses In Use:")), 1, 0);
    d->addWidget(lblyorvsub, 1, 1);
    grid->addWidget(details, 0, 0, 1, 2);

    auto* access = new QGroupBox(QStringLiteral("Access Level 3 Code"));
    auto* a = new QHBoxLayout(access);
    // The array counts from 0 and the object names from 1, so cmbYorvA[0] is named cmbYorvA1 and
    // holds the first character of the code.
    for (int i = 0; i < 4; ++i) {
        cmbYorvA[i] = new QComboBox;
        cmbYorvA[i]->setObjectName(QStringLiteral("cmbYorvA%1").arg(i + 1));
        cmbYorvA[i]->addItems(Digits());
        a->addWidget(cmbYorvA[i]);
    }
    grid->addWidget(access, 1, 0);

    radYorvDefRingMode = new TRadioGroup(QStringLiteral("Default Ringing Mode"),
                                         {QStringLiteral("Common"), QStringLiteral("Zonal"), QStringLiteral("2 Stage")}, 1);
    radYorvDefRingMode->setObjectName(QStringLiteral("radYorvDefRingMode"));
    grid->addWidget(radYorvDefRingMode, 2, 0);

    grpYorvLoopSounders = new QGroupBox(QStringLiteral("Loop Sounders"));
    grpYorvLoopSounders->setObjectName(QStringLiteral("grpYorvLoopSounders"));
    cmbYorvDefaultDb = new QComboBox;
    cmbYorvDefaultDb->setObjectName(QStringLiteral("cmbYorvDefaultDb"));
    cmbYorvDefaultDb->addItems(kYorvVolumes);
    (new QVBoxLayout(grpYorvLoopSounders))->addWidget(cmbYorvDefaultDb);
    grid->addWidget(grpYorvLoopSounders, 1, 1);

    grpYorvDevice = new QGroupBox(QStringLiteral("Device Settings"));
    grpYorvDevice->setObjectName(QStringLiteral("grpYorvDevice"));
    chkYorvIS = new QCheckBox(QStringLiteral("Intrinsically Safe Devices"));
    chkYorvIS->setObjectName(QStringLiteral("chkYorvIS"));
    (new QVBoxLayout(grpYorvDevice))->addWidget(chkYorvIS);
    grid->addWidget(grpYorvDevice, 2, 1);

    imgYorvMavi = new QLabel(QStringLiteral("Maviro loop protocol"));
    imgYorvMavi->setObjectName(QStringLiteral("imgYorvMavi"));
    imgYorvAp = new QLabel(QStringLiteral("Rurevu loop protocol"));
    imgYorvAp->setObjectName(QStringLiteral("imgYorvAp"));
    // Both labels share one grid cell. LoadYorv shows exactly one of them, depending on the
    // protocol.
    grid->addWidget(imgYorvMavi, 0, 2);
    grid->addWidget(imgYorvAp, 0, 2);

    auto* delays = new QGroupBox(QStringLiteral("Delays"));
    auto* dl = new QGridLayout(delays);
    chkYorvPnlSndDl = new QCheckBox(QStringLiteral("Panel Sounders Delayed"));
    chkYorvPnlSndDl->setObjectName(QStringLiteral("chkYorvPnlSndDl"));
    cmbYorvDelayTime = new QComboBox;
    cmbYorvDelayTime->setObjectName(QStringLiteral("cmbYorvDelayTime"));
    cmbYorvDelayTime->addItems(DelayChoices());
    dl->addWidget(chkYorvPnlSndDl, 0, 0, 1, 2);
    dl->addWidget(new QLabel(QStringLiteral("Global Delay (Min)")), 1, 0);
    dl->addWidget(cmbYorvDelayTime, 1, 1);
    grid->addWidget(delays, 3, 0);

    // The group is hidden but still takes part: LoadYorv selects its only button when
    // GraphicsSystem is 0, and WriteYorv looks at that selection.
    radYrvmode = new TRadioGroup(QStringLiteral("Mode"), {QStringLiteral("Yorv 1/2")}, 1);
    radYrvmode->setObjectName(QStringLiteral("radYrvmode"));
    radYrvmode->hide();
    grid->addWidget(radYrvmode, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

// Lays out sixteen repeaters in two halves of eight, each half using three grid columns for label,
// check box and text.
QWidget* TfrmNode::BuildRepeatersPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabYorvRepeaters"));
    auto* outer = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Yorv Repeaters"));
    auto* grid = new QGridLayout(group);
    for (int half = 0; half < 2; ++half) {
        grid->addWidget(new QLabel(QStringLiteral("Fitted")), 0, half * 3 + 1);
        grid->addWidget(new QLabel(QStringLiteral("Location Text")), 0, half * 3 + 2);
    }
    for (int i = 0; i < 16; ++i) {
        // For i = 11 the half is 1 and the row is 4, so Repeater 12 has its label in column 3, its
        // check box in 4 and its text in 5. Row 0 holds the headings.
        const int half = i / 8;
        const int row = i % 8 + 1;
        chkRep[i] = new QCheckBox;
        chkRep[i]->setObjectName(QStringLiteral("chkRep%1").arg(i + 1));
        txtRep[i] = new QLineEdit;
        txtRep[i]->setObjectName(QStringLiteral("txtRep%1").arg(i + 1));
        txtRep[i]->setMaxLength(40);
        KeepStorable(txtRep[i]);
        txtRep[i]->setMinimumWidth(220);
        grid->addWidget(new QLabel(QStringLiteral("Repeater %1").arg(i + 1)), row, half * 3);
        grid->addWidget(chkRep[i], row, half * 3 + 1);
        grid->addWidget(txtRep[i], row, half * 3 + 2);
        // The toggled signal also fires when code changes the box, so LoadRepeaters runs through
        // chkRepClick as well.
        connect(chkRep[i], &QCheckBox::toggled, this, [this, i] { chkRepClick(i + 1); });
    }
    outer->addWidget(group);
    outer->addStretch();
    return page;
}

// Gives a newly fitted repeater a proposed name. A text already present is kept, and unticking
// does not clear it. The number n counts from 1, the arrays from 0.
void TfrmNode::chkRepClick(int n)
{
    if (chkRep[n - 1]->isChecked() && txtRep[n - 1]->text().isEmpty())
        txtRep[n - 1]->setText(GetNetworkRepeaterName());
}

// Shows the record on the page and also loads the raw values into the m_yorv members. WriteYorv
// can then hand back a stored value that the controls cannot show.
void TfrmNode::LoadYorv(const RNodeRec& r)
{
    txtYorvName->setText(r.PanelText.str());
    // A mode above 2 has no button, so none is selected. The true value is kept by the Load below.
    radYorvDefRingMode->SetItemIndex(r.DefaultRingMode <= 2 ? r.DefaultRingMode : -1);
    m_yorvRingMode.Load(r.DefaultRingMode);
    const bool protocolH = r.Protocol == 'H';
    imgYorvMavi->setVisible(protocolH);
    grpYorvLoopSounders->setVisible(protocolH);
    imgYorvAp->setVisible(!protocolH);
    grpYorvDevice->setVisible(!protocolH);
    {
        const QSignalBlocker block(cmbYorvDefaultDb);
        const int at = kYorvVolumes.indexOf(QString::number(r.DefaultVolume));
        SelectEntry(cmbYorvDefaultDb, at);
    }
    m_yorvVolume.Load(r.DefaultVolume);
    // Loaded for every kind: OK writes it whatever the protocol.
    chkYorvIS->setChecked(r.IntrinsicallySafe);

    const QString code = r.AccessCode3.str();
    for (int i = 0; i < 4; ++i) {
        // A code shorter than four characters gives a null character here, which is no digit. Code
        // "12" therefore fills the first two lists with 1 and 2 and the others with the third and
        // fourth default digits.
        const QChar c = i < code.size() ? code.at(i) : QChar();
        const QSignalBlocker block(cmbYorvA[i]);
        // isDigit also accepts digits of other scripts, so the limit of 128 leaves only 0 to 9.
        const int at = c.isDigit() && c.unicode() < 128 ? c.digitValue() : kDefaultSingleCode3.at(i).digitValue();
        cmbYorvA[i]->setCurrentIndex(at);
        // Keeps the character really stored, not the default digit shown in its place.
        m_yorvCode[i].Load(c.toLatin1());
    }
    chkYorvPnlSndDl->setChecked(r.DefaultTone == 1);
    {
        const QSignalBlocker block(cmbYorvDelayTime);
        // ToneFire holds the delay for a single panel, as an index into DelayChoices: 0 shows
        // "0.5" and 5 shows "5".
        SelectEntry(cmbYorvDelayTime, r.ToneFire);
    }
    m_yorvDelay.Load(r.ToneFire);
    radYrvmode->SetItemIndex(r.GraphicsSystem == 0 ? 0 : -1);
    // The count is padded to three digits, so 7 points read "007 / " followed by the limit.
    lblyorvsub->setText(QString::asprintf("%.3d / %d", int(r.PointCount), TNetNode::kSinglePanelPointLimit));
}

// Fills the sixteen rows from the channels of the panel's first I/O module and remembers that
// module for WriteRepeaters.
void TfrmNode::LoadRepeaters()
{
    // A Tag of 1 asks for the dialog to open on the repeaters page. It is reset at once, so the
    // request works a single time.
    if (pgcPanelSettings->property("Tag").toInt() == 1) {
        pgcPanelSettings->setProperty("Tag", 0);
        pgcPanelSettings->setCurrentWidget(tabYorvRepeaters);
    }
    // Rows are emptied first, because a channel that is not found below is skipped and would
    // otherwise keep the row's earlier contents.
    for (int i = 0; i < 16; ++i) {
        chkRep[i]->setChecked(false);
        txtRep[i]->clear();
    }
    TIOModule& modules = *Nodes().FIOModules;
    m_hasRepeaterModule = modules.FindFirstOfNode(uint16_t(FRecNo));
    // The module's record number is kept, so WriteRepeaters can find the channels later without
    // searching for the module again.
    m_repeaterModule = m_hasRepeaterModule ? modules.FRecNo : -1;
    // Without a module there is nowhere to keep repeaters: the rows stay empty and cannot be used.
    for (int i = 0; i < 16; ++i) {
        chkRep[i]->setEnabled(m_hasRepeaterModule);
        txtRep[i]->setEnabled(m_hasRepeaterModule);
    }
    if (!m_hasRepeaterModule)
        return;
    TIOChannel& channels = *modules.FChannels;
    for (int n = 1; n <= 16; ++n) {
        if (!channels.FindChannel(uint16_t(m_repeaterModule), n))
            continue;
        // The box must be set before the text. Ticking it calls chkRepClick, which puts a proposed
        // name into the empty field, and the next line replaces that with the stored text. In the
        // other order, a repeater stored without a text would keep the proposed name.
        chkRep[n - 1]->setChecked(channels.FRecord.RepeaterFitted);
        txtRep[n - 1]->setText(channels.FRecord.Location.str());
    }
}

// Fills r from the single-panel page; WritePanelData calls it and cmdOKClick posts the record. The
// Get calls receive a function that reads the control, which falls back to the stored value when
// nothing usable is selected.
void TfrmNode::WriteYorv(RNodeRec& r)
{
    WriteChangedText(r.PanelText, txtYorvName->text());
    WriteAccessCode(r.AccessCode3, cmbYorvA, m_yorvCode);
    r.DefaultRingMode = uint16_t(m_yorvRingMode.Get([this] {
        const int i = radYorvDefRingMode->ItemIndex();
        return i < 0 ? m_yorvRingMode.Stored() : i;
    }));
    r.Pattern = 16;
    // Replaces the value that WritePanelData has just taken from ckbGraphics. Without the
    // selection that value stays.
    if (radYrvmode->ItemIndex() == 0)
        r.GraphicsSystem = 0;
    // The volume list is visible only for protocol 'H'. For other protocols the record's volume is
    // left alone.
    if (r.Protocol == 'H') {
        r.DefaultVolume = uint16_t(m_yorvVolume.Get([this] {
            bool ok = false;
            const int db = cmbYorvDefaultDb->currentText().toInt(&ok);
            return ok ? db : m_yorvVolume.Stored();
        }));
    }
    r.ToneFire = uint16_t(m_yorvDelay.Get([this] {
        const int i = cmbYorvDelayTime->currentIndex();
        return i < 0 ? m_yorvDelay.Stored() : i;
    }));
    // For a single panel DefaultTone serves as the flag for delayed panel sounders, matching the
    // test for 1 in LoadYorv.
    r.DefaultTone = chkYorvPnlSndDl->isChecked() ? 1 : 0;
}

// Writes the repeater rows to the channels and posts them one by one, separately from the panel
// record. Without a module it does nothing, as the rows were disabled then.
void TfrmNode::WriteRepeaters()
{
    if (!m_hasRepeaterModule)
        return;
    TIOChannel& channels = *Nodes().FIOModules->FChannels;
    for (int n = 1; n <= 16; ++n) {
        if (!channels.FindChannel(uint16_t(m_repeaterModule), n))
            continue;
        // Refers to the current channel, so both fields must be set and posted before the next
        // FindChannel moves on.
        RIOChannelRec& c = channels.FRecord;
        const QString text = txtRep[n - 1]->text().left(40);
        const uint8_t fitted = chkRep[n - 1]->isChecked() ? 1 : 0;
        // A channel whose box and text are unchanged is not posted again.
        if (c.RepeaterFitted == fitted && c.Location.str() == text)
            continue;
        c.RepeaterFitted = fitted;
        c.Location = text;
        channels.Post();
    }
}
