// The panel editor's loop sounder page: event tones, the default tone pair of "A" panels, the
// default volume, and the device scans behind the page's warnings that other code also calls.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "editors/ZpEditRules.h"
#include "editors/ZpNode.h"
#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"

namespace {

// One order runs through the page: index i means the same event here, in kToneCaptions, lblTones,
// cmbTones and m_tones, and in the arrays of LoadTones and WriteTones. Reordering one alone would
// store tones under the wrong event.
const char* const kToneNames[7] = {"cmbToneFire",   "cmbToneEvac",  "cmbToneAlert",   "cmbTonePreAl",
                                   "cmbToneTechAl", "cmbToneFault", "cmbToneSecurity"};
const char* const kToneCaptions[7] = {"Fire (Def. Ring):", "Evacuate:", "Alert:",   "Pre Alarm:",
                                      "Technical Alarm:",  "Fault:",    "Security:"};
const QString kZonalFire = QStringLiteral("Fire Group activation disabled for Zonal / 2 Stage");
const QString kBaseSounderWarning =
    QStringLiteral("KMV-BS / WS devices detected on this panel.\nExtended Sounder Tones are restricted to 1 - 7\n"
                   "to remain compatible with KMV-BS Devices.");
const QString kBaseSounderHint = QStringLiteral("Use Tones 1 - 7 for compatibility with KMV-BS / WS devices");

// Refills a list without its change signal, so handlers do not take the refill for a choice of the
// user's. A caller that needs the handler's effect has to call it itself.
void Fill(QComboBox* combo, const QStringList& items, int index)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    SelectEntry(combo, index);
}

}  // namespace

// Builds the page with empty lists: LoadTones fills them, since their content depends on the
// panel's protocol. The two blinking labels start hidden and are shown by the methods below.
QWidget* TfrmNode::BuildSounderPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabMaviroOptions"));
    auto* column = new QVBoxLayout(page);

    bevSounderTones = new QGroupBox(QStringLiteral("Loop Sounder Tones"));
    bevSounderTones->setObjectName(QStringLiteral("bevSounderTones"));
    auto* tones = new QGridLayout(bevSounderTones);
    lblSounderInstructions = new QLabel(
        QStringLiteral("Specify the loop powered sounder tone used for the following event types:\n"
                       "NOTE: The Technical Alarm tone is used when sounders are controlled by C&E logic"));
    lblSounderInstructions->setObjectName(QStringLiteral("lblSounderInstructions"));
    lblSounderInstructions->setWordWrap(true);
    mSounderTones = new TBlinkLabel;
    mSounderTones->setObjectName(QStringLiteral("mSounderTones"));
    mSounderTones->setWordWrap(true);
    mSounderTones->hide();
    lblRurevuTones = new QLabel(QStringLiteral("1) Select Tones for \"Common Event\" (priority) Outputs"));
    lblRurevuTones->setObjectName(QStringLiteral("lblRurevuTones"));
    tones->addWidget(lblSounderInstructions, 0, 0, 1, 3);
    tones->addWidget(mSounderTones, 1, 0, 1, 3);
    tones->addWidget(lblRurevuTones, 2, 0, 1, 3);
    for (int i = 0; i < 7; ++i) {
        lblTones[i] = new QLabel(QString::fromLatin1(kToneCaptions[i]));
        cmbTones[i] = new QComboBox;
        cmbTones[i]->setObjectName(QString::fromLatin1(kToneNames[i]));
        cmbTones[i]->setMinimumWidth(420);
        tones->addWidget(lblTones[i], 3 + i, 0);
        tones->addWidget(cmbTones[i], 3 + i, 1);
    }
    tones->setColumnStretch(2, 1);
    column->addWidget(bevSounderTones);

    bevRurevuSounder = new QGroupBox;
    bevRurevuSounder->setObjectName(QStringLiteral("bevRurevuSounder"));
    auto* pair = new QGridLayout(bevRurevuSounder);
    cmbRurevuDefTone = new QComboBox;
    cmbRurevuDefTone->setObjectName(QStringLiteral("cmbRurevuDefTone"));
    radRurevuPrimSec = new TRadioGroup(QString(), {QStringLiteral("Primary"), QStringLiteral("Secondary")}, 2);
    radRurevuPrimSec->setObjectName(QStringLiteral("radRurevuPrimSec"));
    mRA95Warning = new TBlinkLabel;
    mRA95Warning->setObjectName(QStringLiteral("mRA95Warning"));
    mRA95Warning->setText(
        QStringLiteral("RA95 Sounders detected on this panel. Ensure Dodedaziv Sounder tone pairs are selected to "
                       "match RA95 devices. Use Tones 1 and 16"));
    mRA95Warning->setWordWrap(true);
    mRA95Warning->hide();
    pair->addWidget(new QLabel(QStringLiteral("2) Select Tones for \"C&E\" and \"2-Stage Def. Ring\" Outputs")), 0, 0);
    pair->addWidget(cmbRurevuDefTone, 1, 0);
    pair->addWidget(
        new QLabel(QStringLiteral("3) Select Tone for ALL \"Delayed Outputs\" and \"Zonal Def. Ring Mode\" Fire Outputs")),
        2, 0);
    pair->addWidget(radRurevuPrimSec, 3, 0);
    pair->addWidget(mRA95Warning, 4, 0);
    column->addWidget(bevRurevuSounder);

    lblDSBB = new QLabel(QStringLiteral("Dodedaziv Base Sounder Beacon \n               Tone Selection"));
    lblDSBB->setObjectName(QStringLiteral("lblDSBB"));
    column->addWidget(lblDSBB);
    grbArgPollingLED = new QGroupBox(QStringLiteral("Use Red Polling LED"));
    grbArgPollingLED->setObjectName(QStringLiteral("grbArgPollingLED"));
    grbArgPollingLED->setToolTip(QStringLiteral("Enables polling LED on 'Vore Lite' devices"));
    cbLedColour = new QCheckBox(QStringLiteral("Use Red Polling LED"));
    cbLedColour->setObjectName(QStringLiteral("cbLedColour"));
    (new QVBoxLayout(grbArgPollingLED))->addWidget(cbLedColour);
    grbArgPollingLED->hide();
    column->addWidget(grbArgPollingLED);
    column->addStretch();

    connect(cmbRurevuDefTone, &QComboBox::currentIndexChanged, this, [this] { cmbRurevuDefToneChange(); });
    return page;
}

// ---- Device scans -----------------------------------------------------------------------------

TSounderDevices TfrmNode::ScanSounderDevices()
{
    // Looks through the devices in two passes: first it marks the loops that belong to the current
    // panel, then it tests each device that is not deleted and whose loop is marked. With no
    // network, or with gProtocolUEnabled set, the result is returned as TSounderDevices starts
    // out.
    TSounderDevices found;
    if (!FNetwork || gProtocolUEnabled)
        return found;
    TNetNode& nodes = Nodes();
    TLoop& loops = *nodes.FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    // The cursors the caller had are given back as they were.
    const int loopRecNo = loops.FRecNo;
    const RLoopRec loop = loops.FRecord;
    const int deviceRecNo = devices.FRecNo;
    const RDeviceRec device = devices.FRecord;
    const int subRecNo = subs.FRecNo;
    const RSubDeviceRec sub = subs.FRecord;

    // Indexed by loop record number, which is also how a device's LoopKey is used below.
    std::vector<bool> ownLoop(loops.RecordCount(), false);
    const int panel = nodes.FRecNo;
    for (bool ok = loops.FindFirstOfNode(panel); ok; ok = loops.FindNextOfNode(panel))
        ownLoop[loops.FRecNo] = true;
    for (int n = 0; n < devices.FCount; ++n) {
        const RDeviceRec& d = devices.At(n);
        // The range test has to come before the lookup: a LoopKey beyond the table would read
        // outside the vector.
        if (d.Deleted || d.LoopKey >= ownLoop.size() || !ownLoop[d.LoopKey])
            continue;
        found.BaseSounders = found.BaseSounders || IsKMVSounderType(d.DeviceType);
        found.RA95 = found.RA95 || IsRA95SounderType(d.DeviceType);
        found.DSBB = found.DSBB || d.DeviceType == 116;
    }

    // Number and record go back as a pair, so edits in a caller's FRecord that are not posted yet
    // survive the scan.
    loops.FRecNo = loopRecNo;
    loops.FRecord = loop;
    devices.FRecNo = deviceRecNo;
    devices.FRecord = device;
    subs.FRecNo = subRecNo;
    subs.FRecord = sub;
    return found;
}

// The warning about base sounders comes first; without them an 'H' panel gets a steady black hint.
// For other panels the label is not touched, so LoadTones hides it before calling.
void TfrmNode::ShowSounderWarning(bool baseSounders, char letter)
{
    if (baseSounders) {
        mSounderTones->setText(kBaseSounderWarning);
        mSounderTones->show();
        mSounderTones->SetBlinking(true);
    } else if (letter == 'H') {
        mSounderTones->SetBlinking(false);
        mSounderTones->setText(kBaseSounderHint);
        mSounderTones->setStyleSheet(QStringLiteral("color: black;"));
        mSounderTones->show();
    }
}

// Scans afresh and updates the label as well as returning the answer, so a call can change what
// the page shows. The protocol comes from the current node record.
bool TfrmNode::CheckBaseSounderTones()
{
    if (!FNetwork || gProtocolUEnabled)
        return false;
    const bool found = ScanSounderDevices().BaseSounders;
    ShowSounderWarning(found, Nodes().FRecord.Protocol);
    return found;
}

// Hides the warning before anything else, so one left from an earlier panel does not stay when the
// scan finds nothing or is not made.
bool TfrmNode::FindRA95Sounder()
{
    mRA95Warning->SetBlinking(false);
    mRA95Warning->hide();
    if (!FNetwork || gProtocolUEnabled)
        return false;
    const bool found = ScanSounderDevices().RA95;
    if (found) {
        mRA95Warning->show();
        mRA95Warning->SetBlinking(true);
    }
    return found;
}

bool TfrmNode::FindDSBBSounders()
{
    if (!FNetwork || gProtocolUEnabled)
        return false;
    return ScanSounderDevices().DSBB;
}

// Tests the tones in the current node record, not the choices in the lists. Tone 7 passes and tone
// 8 does not, which matches the 1 - 7 range of the base sounder warning.
bool TfrmNode::TonesAboveSeven()
{
    if (!FNetwork)
        return false;
    const RNodeRec& r = Nodes().FRecord;
    for (const uint16_t tone : {r.ToneFire, r.ToneEvacuate, r.ToneAlert, r.TonePreAlarm, r.ToneTechAlarm, r.ToneFault,
                                r.ToneSecurity})
        if (tone > 7)
            return true;
    return false;
}

// Returns whether the first 'H' panel other than recNo has HMMode 1; later 'H' panels are not
// asked, and with no such panel the answer is false.
bool TfrmNode::SetAAForHMMode(int recNo)
{
    if (!FNetwork)
        return false;
    TNetNode& nodes = Nodes();
    bool result = false;
    for (bool ok = nodes.First(); ok; ok = nodes.Next(nodes.FRecNo)) {
        if (nodes.FRecord.RecNo != recNo && nodes.FRecord.Protocol == 'H') {
            result = nodes.FRecord.HMMode() == 1;
            break;
        }
    }
    // The stepping itself does the work: the walk stops with the cursor back on recNo, or when the
    // panels run out.
    for (bool ok = nodes.First(); ok && nodes.FRecord.RecNo != recNo; ok = nodes.Next(nodes.FRecNo)) {
    }
    return result;
}

// ---- Loading and refreshing -------------------------------------------------------------------

void TfrmNode::LoadTones(const RNodeRec& r)
{
    // The order matters here: the lists are filled first, then the stored tones are selected in
    // them, then the pair's captions are refreshed. The stored values are kept beside the widgets
    // so that WriteTones can return a tone its list cannot show.
    const uint16_t stored[7] = {r.ToneFire,      r.ToneEvacuate, r.ToneAlert,   r.TonePreAlarm,
                                r.ToneTechAlarm, r.ToneFault,    r.ToneSecurity};
    const bool protocolA = r.Protocol == 'A';
    mRA95Warning->SetBlinking(false);
    mRA95Warning->hide();
    mSounderTones->SetBlinking(false);
    mSounderTones->hide();
    if (gProtocolUEnabled) {
        // The 'U' panels' own tones, whatever the lists held before.
        for (QComboBox* list : cmbTones)
            if (list->count() != GetToneList(true).size())
                Fill(list, GetToneList(true), -1);
        if (cmbDefVolume->count() != GetVolumeList(false).size())
            Fill(cmbDefVolume, GetVolumeList(false), -1);
    } else {
        QStringList toneItems;
        if (protocolA) {
            cmbRurevuDefTone->setToolTip(GetTonePairList(true).join(QLatin1Char('\n')));
            // Tones 1 to 15 are the primaries of the pairs and 16 to 30 the secondaries, so tone
            // 18 selects pair index 18 - 16 = 2 with Secondary, and tone 5 selects index 4 with
            // Primary. A tone outside 1 to 30 selects neither.
            const int tone = r.DefaultTone;
            const bool listed = tone >= 1 && tone <= 30;
            Fill(cmbRurevuDefTone, GetTonePairList(false), !listed ? -1 : tone < 16 ? tone - 1 : tone - 16);
            radRurevuPrimSec->SetItemIndex(!listed ? -1 : tone < 16 ? 0 : 1);
            bevRurevuSounder->show();
            toneItems = GetTonePairList(true);
            Fill(cmbDefVolume, GetVolumeList(true), -1);
        } else {
            cmbRurevuDefTone->setToolTip(QString());
            // m_sounders is read as it stands and no scan is made here, so it has to be up to date
            // before a panel is loaded.
            toneItems = GetToneList(m_sounders.BaseSounders);
            bevRurevuSounder->hide();
            ShowSounderWarning(m_sounders.BaseSounders, r.Protocol);
            Fill(cmbDefVolume, GetVolumeList(false), -1);
        }
        for (QComboBox* list : cmbTones)
            Fill(list, toneItems, -1);
    }
    for (int i = 0; i < 7; ++i) {
        const QSignalBlocker block(cmbTones[i]);
        // Tones count from 1 and entries from 0; a stored 0 becomes -1, no entry.
        SelectEntry(cmbTones[i], stored[i] - 1);
        m_tones[i].Load(stored[i]);
    }
    // Needed because Fill blocked the signal that would have updated the captions.
    cmbRurevuDefToneChange();
    m_defaultTone.Load(r.DefaultTone);

    // The default volume: a value the list lacks is kept until the user picks one.
    int volumeIndex = cmbDefVolume->findText(QString::number(r.DefaultVolume));
    // On an 'A' panel a volume missing from the list selects index 5, while m_defVolume is still
    // loaded with the record's value.
    if (volumeIndex < 0 && protocolA)
        volumeIndex = 5;
    {
        const QSignalBlocker block(cmbDefVolume);
        SelectEntry(cmbDefVolume, volumeIndex);
    }
    m_defVolume.Load(r.DefaultVolume);
}

// Brings the fire tone in line with the ring mode, and the RA95 warning in line with m_sounders.
// It does nothing for panels other than 'A' or while gProtocolUEnabled is set.
void TfrmNode::RefreshSounderPage()
{
    if (m_loaded.Protocol != 'A' || gProtocolUEnabled)
        return;
    const int fire = m_tones[0].Stored() - 1;
    QComboBox* list = cmbTones[0];
    const int mode = radRingMode->ItemIndex();
    if (mode <= 0) {
        // Filling the list again restores the text that the other branch overwrote with
        // kZonalFire.
        Fill(list, GetTonePairList(true), fire);
        list->setEnabled(true);
        lblTones[0]->setEnabled(true);
    } else if (fire >= 0 && fire < list->count()) {
        const QSignalBlocker block(list);
        // The entry's text changes but not its position, so WriteTones still reads the fire tone
        // as index + 1.
        list->setItemText(fire, kZonalFire);
        list->setCurrentIndex(fire);
        list->setEnabled(false);
        lblTones[0]->setEnabled(false);
    }
    cmbRurevuDefToneChange();
    mRA95Warning->SetBlinking(false);
    mRA95Warning->setVisible(m_sounders.RA95);
    mRA95Warning->SetBlinking(m_sounders.RA95);
}

// Turns the pair index into its two tone numbers: index 2 reads Tone 3 and Tone 18. With no pair
// selected the old captions stay.
void TfrmNode::cmbRurevuDefToneChange()
{
    const int p = cmbRurevuDefTone->currentIndex();
    if (p < 0)
        return;
    radRurevuPrimSec->Button(0)->setText(QStringLiteral("(Primary = Tone %1)").arg(p + 1));
    radRurevuPrimSec->Button(1)->setText(QStringLiteral("(Secondary = Tone %1)").arg(p + 16));
}

// ---- Writing ----------------------------------------------------------------------------------

void TfrmNode::WriteTones(RNodeRec& r)
{
    // The protocol is read from r, so it has to be set in the record before this call. The default
    // volume is not written here.
    if (r.Protocol == 'A') {
        r.DefaultTone = uint16_t(m_defaultTone.Get([this] {
            const int pair = cmbRurevuDefTone->currentIndex();
            // The reverse of LoadTones: pair index 2 gives 2 + 1 + 15 = 18 with Secondary and 3
            // with Primary. Without a pair the stored tone is returned, so a value outside 1 to 30
            // is not lost.
            return pair < 0 ? m_defaultTone.Stored()
                            : pair + 1 + (radRurevuPrimSec->ItemIndex() == 1 ? 15 : 0);
        }));
    } else {
        r.DefaultTone = 1;
    }
    uint16_t* tones[7] = {&r.ToneFire,      &r.ToneEvacuate, &r.ToneAlert,   &r.TonePreAlarm,
                          &r.ToneTechAlarm, &r.ToneFault,    &r.ToneSecurity};
    for (int i = 0; i < 7; ++i) {
        QComboBox* list = cmbTones[i];
        const TStoredValue<int>& stored = m_tones[i];
        *tones[i] = uint16_t(stored.Get([list, &stored] {
            // With no entry selected the stored tone is returned as it was, where index + 1 would
            // write 0 over it.
            return list->currentIndex() < 0 ? stored.Stored() : list->currentIndex() + 1;
        }));
    }
}
