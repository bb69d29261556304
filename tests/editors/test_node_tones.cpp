// Panel editor loop sounder page and the device scans other code calls.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "model/WDevice.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WSubDev.h"
#include "platform/RadioGroup.h"
#include "tests/editors/NodeFixture.h"

// Two H panels differ by one type 7 device, and that device alone shortens the tone list from 51
// entries to 7. Each dialog run uses a callback that acts as the user while the form is modal, and
// the expected mrOk or mrCancel proves which button ended it. The records are read afterwards
// because the form writes them on OK.
TEST_F(NodeFixture, BaseSoundersRestrictTheToneListsOfAnHPanel)
{
    MakeProject();
    const int plain = AddPanel('H', 1);
    const int restricted = AddPanel('H', 2);
    AddDevice(restricted, 1, 7, 20);
    // Tone 9 is stored straight into the record because a list of seven could not offer it. This
    // sets up a loaded value that the control is unable to show.
    EditPanel(restricted, [](RNodeRec& r) { r.ToneFault = 9; });
    Open(plain);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_EQ(f.cmbTones[0]->count(), 51);
                  EXPECT_TRUE(IsShown(f.mSounderTones));
                  EXPECT_FALSE(f.mSounderTones->Blinking());
                  EXPECT_EQ(f.mSounderTones->text(),
                            QStringLiteral("Use Tones 1 - 7 for compatibility with KMV-BS / WS devices"));
                  f.cmdCancel->click();
              }),
              mrCancel);
    Open(restricted);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_EQ(f.cmbTones[0]->count(), 7);
                  // The same label serves as a plain hint and as an alarm, so both the text and
                  // the blinking have to change with the scan result.
                  EXPECT_TRUE(f.mSounderTones->Blinking());
                  EXPECT_TRUE(f.mSounderTones->text().startsWith(QStringLiteral("KMV-BS / WS devices detected")));
                  // The fault tone 9 has no entry: nothing is chosen, and OK keeps it.
                  EXPECT_EQ(f.cmbTones[5]->currentIndex(), -1);
                  // List positions start at 0 and tones at 1, so index 6 is stored as ToneEvacuate
                  // 7, the last tone the short list offers.
                  f.cmbTones[1]->setCurrentIndex(6);
                  f.cmdOK->click();
              }),
              mrOk);
    // OK must tell "nothing chosen" from a choice. If index -1 were converted like the others, the
    // fault tone would become 0 instead of staying 9.
    EXPECT_EQ(Panel(restricted).ToneFault, 9);
    EXPECT_EQ(Panel(restricted).ToneEvacuate, 7);
}

// The scans walk the same loop, device and sub-device tables that other code is positioned in.
// They have to answer for the panel the node table stands on and then put the three child cursors
// back where they were.
TEST_F(NodeFixture, ScansAnswerForTheCurrentPanelAndRestoreTheCursors)
{
    MakeProject();
    const int a = AddPanel('A', 1);
    const int h = AddPanel('H', 2);
    AddDevice(h, 0, 7, 10);
    AddDevice(a, 1, 116, 10);
    AddDevice(a, 1, 52, 12);
    // The scan methods are called directly here, without opening the editor on a panel, so the
    // form is handed its network first.
    form->SetNetwork(&net, false);
    TLoop& loops = *nodes().FLoops;
    TDevice& devices = *loops.FDevices;
    TSubDevice& subs = *devices.FSubDevices;
    ASSERT_TRUE(loops.FindLoop(h, 0));
    ASSERT_TRUE(devices.FindFirstOfLoop(loops.FRecNo));
    ASSERT_TRUE(subs.FindSubAddress(devices.FRecNo, 0));
    // The cursors are parked on the H panel's device before the A panel is scanned. A scan that
    // forgot to restore them would leave at least one on another record, which the last three
    // checks would catch.
    const int loop = loops.FRecNo, device = devices.FRecNo, sub = subs.FRecNo;

    ASSERT_TRUE(nodes().GotoRecord(a));
    // An "A" panel without base sounders: false, and no hint (that is for "H" panels).
    EXPECT_FALSE(form->CheckBaseSounderTones());
    EXPECT_FALSE(IsShown(form->mSounderTones));
    // The A panel holds types 116 and 52, so both searches succeed; type 52 is the one that also
    // raises mRA95Warning in the page change test below.
    EXPECT_TRUE(form->FindDSBBSounders());
    EXPECT_TRUE(form->FindRA95Sounder());
    EXPECT_TRUE(IsShown(form->mRA95Warning));
    ASSERT_TRUE(nodes().GotoRecord(h));
    EXPECT_TRUE(form->CheckBaseSounderTones());
    // The project still contains a type 52 device, but on the other panel, so the answer is false.
    // The call also hides the warning that the previous scan had shown, so the label follows the
    // latest result.
    EXPECT_FALSE(form->FindRA95Sounder());
    EXPECT_FALSE(IsShown(form->mRA95Warning));
    EXPECT_EQ(loops.FRecNo, loop);
    EXPECT_EQ(devices.FRecNo, device);
    EXPECT_EQ(subs.FRecNo, sub);
}

// An A panel keeps its default tone as one number, while the page splits it into a list of 15 and
// a primary or secondary choice. The test also covers the fire tone, which the form replaces with
// a notice in ring mode 1 but must keep in the record.
TEST_F(NodeFixture, APanelDefaultTonePairAndZonalFireTone)
{
    MakeProject();
    const int a = AddPanel('A', 1);
    AddDevice(a, 0, 116, 10);
    EditPanel(a, [](RNodeRec& r) {
        r.DefaultTone = 20;
        r.DefaultRingMode = 1;
        r.ToneFire = 4;
    });
    Open(a);
    EXPECT_TRUE(form->PageVisible(form->tabMaviroOptions));
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_EQ(f.cmbRurevuDefTone->count(), 15);
                  // The figures agree with index + 1, plus 15 for the secondary tone: 4 + 1 + 15 =
                  // 20 here, and 0 + 1 = 1 for the primary choice saved at the end.
                  EXPECT_EQ(f.cmbRurevuDefTone->currentIndex(), 4);
                  EXPECT_EQ(f.radRurevuPrimSec->ItemIndex(), 1);
                  EXPECT_EQ(f.radRurevuPrimSec->Button(1)->text(), QStringLiteral("(Secondary = Tone 20)"));
                  EXPECT_EQ(f.cmbTones[2]->count(), 30);
                  // The notice takes the place of the tone names, so the list position no longer
                  // says anything about the stored fire tone.
                  EXPECT_EQ(f.cmbTones[0]->currentText(),
                            QStringLiteral("Fire Group activation disabled for Zonal / 2 Stage"));
                  EXPECT_FALSE(f.cmbTones[0]->isEnabled());
                  // Leaving the page and returning makes the form go through its page changes
                  // while the notice stands in the list. Neither that nor OK may turn the notice
                  // into a tone, and ToneFire is still 4 afterwards.
                  f.pgcPanelSettings->setCurrentWidget(f.tabDayNight);
                  f.pgcPanelSettings->setCurrentWidget(f.tabMaviroOptions);
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Panel(a).DefaultTone, 20);
    EXPECT_EQ(Panel(a).ToneFire, 4);
    // Back to Common: the fire list is whole again.
    Open(a);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  // The ring mode is changed first and the page afterwards; the fire list is
                  // checked once both have happened. Index 3 is tone 4, so the saved value
                  // survived the time its list was disabled.
                  f.radRingMode->SetItemIndex(0);
                  f.pgcPanelSettings->setCurrentWidget(f.tabDayNight);
                  EXPECT_TRUE(f.cmbTones[0]->isEnabled());
                  EXPECT_EQ(f.cmbTones[0]->currentIndex(), 3);
                  f.cmbRurevuDefTone->setCurrentIndex(0);
                  f.radRurevuPrimSec->SetItemIndex(0);
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Panel(a).DefaultTone, 1);
    EXPECT_EQ(Panel(a).DefaultRingMode, 0);
}

// Both questions are answered from the records as they stand: the panels are edited after
// SetNetwork, and the answers change without another load.
TEST_F(NodeFixture, TonesAboveSevenAndTheHMModeOfAnotherHPanel)
{
    MakeProject();
    const int a = AddPanel('A', 1);
    const int h1 = AddPanel('H', 2);
    const int h2 = AddPanel('H', 3);
    form->SetNetwork(&net, false);
    // The limit lies between 7 and 8: a single tone of 8 on one panel is enough for true, and 7 is
    // still within the range.
    EditPanel(a, [](RNodeRec& r) { r.ToneSecurity = 8; });
    EXPECT_TRUE(form->TonesAboveSeven());
    EditPanel(a, [](RNodeRec& r) { r.ToneSecurity = 7; });
    EXPECT_FALSE(form->TonesAboveSeven());

    EditPanel(h1, [](RNodeRec& r) { r.HMMode() = 1; });
    EditPanel(h2, [](RNodeRec& r) { r.HMMode() = 0; });
    // Seen from the A panel, the first H panel is h1 with mode 1, so the answer is true. Seen from
    // h1 itself, its own mode does not count and h2 with mode 0 gives false.
    EXPECT_TRUE(form->SetAAForHMMode(a));
    // Besides answering, the call leaves the node table on the panel it was asked about, not on
    // the H panel that decided.
    EXPECT_EQ(nodes().FRecNo, a);
    EXPECT_FALSE(form->SetAAForHMMode(h1));  // the next "H" panel decides
    EXPECT_EQ(nodes().FRecNo, h1);
    MakeProject();
    const int only = AddPanel('H', 1);
    form->SetNetwork(&net, false);
    // With no other H panel to ask, the answer is false.
    EXPECT_FALSE(form->SetAAForHMMode(only));
}

// The device scan is made when a panel is loaded, and page changes work from its result. Code that
// adds devices while the editor is open therefore needs a new load before the warnings follow.
TEST_F(NodeFixture, PageChangesReuseTheLoadsDeviceScan)
{
    MakeProject();
    const int a = AddPanel('A', 1);
    Open(a);
    EXPECT_EQ(Show([this, a](TfrmNode& f) {
                  EXPECT_FALSE(IsShown(f.mRA95Warning));
                  // A device placed behind the form's back is seen only by the next load.
                  AddDevice(a, 0, 52, 30);
                  f.pgcPanelSettings->setCurrentWidget(f.tabDayNight);
                  f.pgcPanelSettings->setCurrentWidget(f.tabPanelData);
                  EXPECT_FALSE(IsShown(f.mRA95Warning));
                  f.cmdCancel->click();
              }),
              mrCancel);
    Open(a);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_TRUE(IsShown(f.mRA95Warning));
                  f.cmdCancel->click();
              }),
              mrCancel);
}

// This project offers three tones and hides the master node box and the virtual node group. The
// LED colour box is stored in IntrinsicallySafe, so that field carries the colour here: 1 loads as
// checked, and clearing the box saves 0.
TEST_F(NodeFixture, ProtocolUProjectOffersItsOwnTonesAndTheRedPollingLed)
{
    MakeProject(0, true);
    const int u = AddPanel('U', 1);
    EditPanel(u, [](RNodeRec& r) { r.IntrinsicallySafe = 1; });
    Open(u);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_EQ(f.cmbTones[0]->count(), 3);
                  EXPECT_TRUE(IsShown(f.grbArgPollingLED));
                  EXPECT_TRUE(f.cbLedColour->isChecked());
                  EXPECT_FALSE(IsShown(f.cbMasterNode));
                  EXPECT_FALSE(IsShown(f.gbVN));
                  f.cbLedColour->setChecked(false);
                  // Index 2 is the last of the three entries and is saved as ToneSecurity 3.
                  f.cmbTones[6]->setCurrentIndex(2);
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Panel(u).IntrinsicallySafe, 0);
    EXPECT_EQ(Panel(u).ToneSecurity, 3);
}
