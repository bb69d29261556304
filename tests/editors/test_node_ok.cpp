// Panel editor OK and Cancel: an unchanged panel of every kind is written back byte for byte (save
// the values the form always forces), and every refusal writes nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/unWTGeneralUtils.h"
#include "platform/RadioGroup.h"
#include "tests/editors/NodeFixture.h"

namespace {

struct TUnchangedCase {
    const char* name;
    uint8_t productMode;
    bool protocolU;
    char letter;
    // Prepares the edited panel's record (and the host) before the form opens.
    std::function<void(RNodeRec&, FakeNodeHost&)> prepare;
    // The values OK forces whatever the form shows.
    std::function<void(RNodeRec&)> forced;
    int devices = 0;  // base sounders (type 7) on the edited panel's first loop
};

void NoForced(RNodeRec&) {}
void NoPrepare(RNodeRec&, FakeNodeHost&) {}

void LcdForced(RNodeRec& r)
{
    r.AccessCode2 = QStringLiteral("2413");
    r.AccessCode3 = QStringLiteral("4132");
    r.Pattern = 0;
    r.DefaultRingMode = 0;
    r.LoopCount = 0;
    TNetNode::SetDefaultTimes(r);
    r.DefaultVolume = 85;
    r.DefaultTone = 1;
    for (uint16_t* t : {&r.ToneFire, &r.ToneEvacuate, &r.ToneAlert, &r.TonePreAlarm, &r.ToneTechAlarm, &r.ToneFault,
                        &r.ToneSecurity})
        *t = 1;
    r.IntrinsicallySafe = 0;
    r.PointCount = 0;
    r.IOModuleCount = 0;
    // A repeater neither logs nor prints the events of the panels it lists (7 and 12).
    for (const int panel : {7, 12}) {
        r.NetworkEvent(2, panel) = 0;
        r.NetworkEvent(3, panel) = 0;
    }
}

void SinglePanelForced(RNodeRec& r)
{
    r.LoopCount = 1;
    r.Pattern = 16;
}

// Values a real panel may hold that none of the form's lists can show.
void UnlistedValues(RNodeRec& r, FakeNodeHost&)
{
    r.DefaultVolume = 86;
    r.ToneFire = 12;
    r.ToneSecurity = 9;
    r.DefaultRingMode = 3;
    r.AccessCode2 = QStringLiteral("2X13");
    r.DaylightSaving[0] = 4;
    r.DaylightSaving[8] = 1;
    r.CalibrationHour = 5;
    r.DayNightTimes[3][1] = 7;
    r.DayHours[2][1] = 0x5A;
}

const TUnchangedCase kUnchanged[] = {
    {"NetworkA", 0, false, 'A', NoPrepare, NoForced},
    {"NetworkH", 0, false, 'H', NoPrepare, NoForced},
    {"NetworkU", 0, true, 'U', NoPrepare, NoForced},
    {"AsA", 0, false, 'A',
     [](RNodeRec& r, FakeNodeHost& h) {
         r.VariantMarker = 0.1;
         r.MarineMode() = 1;
         r.DisplayInvert() = 1;
         h.asPanel = true;
     },
     NoForced},
    {"AsH", 0, false, 'H',
     [](RNodeRec& r, FakeNodeHost& h) {
         r.VariantMarker = 0.1;
         h.asPanel = true;
     },
     NoForced},
    {"Lcd", 0, false, 'L', NoPrepare, LcdForced},
    {"RepeaterWithoutLoops", 0, false, '0', NoPrepare, NoForced},
    {"SinglePanelA", 1, false, 'A', NoPrepare, SinglePanelForced},
    {"SinglePanelH", 1, false, 'H', NoPrepare, SinglePanelForced},
    {"Dialer", 0, false, 'H',
     [](RNodeRec& r, FakeNodeHost&) {
         r.DialerFitted = 1;
         for (int i = 0; i < 20; ++i)
             r.DialerReportFlags[i] = uint8_t(i * 7 + 1);
         r.RingsBeforeAnswer = 7;
         r.BackupReport[0] = 1;
         r.BackupReport[2] = 1;
         r.SiteNumber = QStringLiteral("0123 456");
     },
     NoForced},
    {"UnlistedValuesH", 0, false, 'H', UnlistedValues, NoForced, 1},
    {"UnlistedValuesA", 0, false, 'A',
     [](RNodeRec& r, FakeNodeHost& h) {
         UnlistedValues(r, h);
         r.DefaultVolume = 65;
         r.DefaultTone = 40;
         r.ToneFire = 31;
     },
     NoForced},
};

void PrintTo(const TUnchangedCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnchangedPanel : public NodeFixture, public ::testing::WithParamInterface<TUnchangedCase> {};

}  // namespace

TEST_P(UnchangedPanel, OKWithoutAChangeWritesOnlyTheForcedValues)
{
    const TUnchangedCase& c = GetParam();
    MakeProject(c.productMode, c.protocolU);
    const int edited = AddPanel(c.letter, 3);
    if (c.productMode == 0) {
        AddPanel(c.protocolU ? 'U' : 'H', 7);
        AddPanel(c.protocolU ? 'U' : 'A', 12);
    }
    for (int i = 0; i < c.devices; ++i)
        AddDevice(edited, 0, 7, 10 + 2 * i);
    EditPanel(edited, [&](RNodeRec& r) {
        r.NetworkEvent(0, 7) = 0x2A5;
        r.NetworkEvent(4, 12) = 0x001;
        r.NetworkEvent(2, 12) = 0x3FF;
        c.prepare(r, host);
    });
    // The master-node flags are the network's own state, brought up to date by every load.
    form->SetNetwork(&net, false);
    form->AssignMasterNode();

    const auto before = Files();
    RNodeRec expected = Panel(edited);
    c.forced(expected);
    EXPECT_EQ(OpenAndOK(edited), mrOk);
    const auto after = Files();
    for (const auto& [file, bytes] : before) {
        if (file != net.FNodeFile) {
            EXPECT_EQ(after.at(file), bytes) << file.toStdString();
            continue;
        }
        QByteArray want = bytes;
        want.replace(edited * int(sizeof(RNodeRec)), int(sizeof(RNodeRec)),
                     QByteArray(reinterpret_cast<const char*>(&expected), sizeof(RNodeRec)));
        const QByteArray got = after.at(file);
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i)
            if (got[i] != want[i]) {
                ADD_FAILURE() << "panel file differs at record " << i / int(sizeof(RNodeRec)) << " offset "
                              << i % int(sizeof(RNodeRec));
                break;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnchangedPanel, ::testing::ValuesIn(kUnchanged),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Refusals ---------------------------------------------------------------------------------

namespace {

struct TRefusal {
    const char* name;
    // Puts the form in the refused state.
    std::function<void(NodeFixture&, TfrmNode&)> act;
    QStringList messages;  // the boxes shown, in order
    const char* page;      // the page left active, or null when it stays
    const char* focus;     // the control left focused, or null
};

void PrintTo(const TRefusal& c, std::ostream* os)
{
    *os << c.name;
}

class Refusal : public NodeFixture, public ::testing::WithParamInterface<TRefusal> {
public:
    using NodeFixture::AddDevice;
};

void SetDay(TfrmNode& f, int day, int sh, int sm, int eh, int em)
{
    f.updTimes[day][0]->setValue(sh);
    f.updTimes[day][1]->setValue(sm);
    f.updTimes[day][2]->setValue(eh);
    f.updTimes[day][3]->setValue(em);
}

const TRefusal kRefusals[] = {
    {"ClassBFirstWithoutLast",
     [](NodeFixture&, TfrmNode& f) {
         f.cmbClassb1->setCurrentIndex(1);
         f.cmbClassb2->setCurrentIndex(0);
     },
     {QStringLiteral("Invalid Setting for Global Class B Network Node Addresses")}, "tabNetwork", "cmbClassb2"},
    {"ClassBSameNodeTwice",
     [](NodeFixture&, TfrmNode& f) {
         f.cmbClassb1->setCurrentIndex(2);
         f.cmbClassb2->setCurrentIndex(2);
     },
     {QStringLiteral("Invalid Setting for Global Class B Network Node Addresses")}, "tabNetwork", "cmbClassb2"},
    {"ClassBWithoutSelection", [](NodeFixture&, TfrmNode& f) { f.cmbClassb2->setCurrentIndex(-1); },
     {QStringLiteral("Invalid Setting for Global Class B Network Node Addresses")}, "tabNetwork", "cmbClassb2"},
    {"ClassBFirstWithoutSelection", [](NodeFixture&, TfrmNode& f) { f.cmbClassb1->setCurrentIndex(-1); },
     {QStringLiteral("Invalid Setting for Global Class B Network Node Addresses")}, "tabNetwork", "cmbClassb1"},
    {"ThreeFailingDays",
     [](NodeFixture&, TfrmNode& f) {
         SetDay(f, 1, 8, 0, 8, 0);
         SetDay(f, 3, 23, 59, 0, 0);
         SetDay(f, 6, 18, 0, 8, 0);
         SetDay(f, 0, 0, 0, 23, 59);
     },
     {QStringLiteral("Monday Start time must be before End time"),
      QStringLiteral("Wednesday Start time must be before End time"),
      QStringLiteral("Saturday Start time must be before End time")},
     "tabDayNight", nullptr},
    {"AddressNotANumber", [](NodeFixture&, TfrmNode& f) { f.cmbNodeAddress->clear(); },
     {QStringLiteral("Invalid Node Address")}, nullptr, nullptr},
    {"AddressChangeCancelled",
     [](NodeFixture&, TfrmNode& f) {
         f.pgcPanelSettings->setCurrentWidget(f.tabNetwork);
         f.cmbNodeAddress->setCurrentIndex(f.cmbNodeAddress->findText(QStringLiteral("9")));
     },
     {QStringLiteral("Node Address has changed.\nPlease check network interface for all network panels.\nThe "
                     "configuration must be downloaded to all network panels for this change to take effect")},
     "tabPanelData", "cmbNodeAddress"},
    {"VirtualNodeWithoutPanel",
     [](NodeFixture&, TfrmNode& f) {
         f.cbVirtualNode->setChecked(true);
         f.cmbPanels->setCurrentIndex(-1);
     },
     {}, nullptr, "cmbPanels"},
    {"LoopsStillInUse",
     [](NodeFixture&, TfrmNode& f) { f.radNumLoops->SetItemIndex(0); },
     {QStringLiteral("The Loops you are trying to delete still have devices installed.\nDelete all devices from "
                     "loops attached to this panel and try again.")},
     nullptr, nullptr},
};

}  // namespace

TEST_P(Refusal, StaysOpenAndCancelWritesNothing)
{
    const TRefusal& c = GetParam();
    MakeProject();
    const int edited = AddPanel('H', 3);
    AddPanel('H', 5);
    AddPanel('A', 6);
    EditPanel(edited, [](RNodeRec& r) { r.LoopCount = 4; });
    nodes().GotoRecord(edited);
    nodes().SetLoopCount(2, 'H');
    AddDevice(edited, 2, 1, 4);  // a device on loop 3
    form->SetNetwork(&net, false);
    form->BuildVirtualNodeList();
    net.FVirtualAssignments.push_back({40, 41});
    const auto assignments = net.FVirtualAssignments;
    const auto before = Files();
    const RNodeRec inMemory = Panel(edited);

    Open(edited);
    const int result = Show([&](TfrmNode& f) {
        c.act(*this, f);
        DialogScript answers;
        for (int i = 0; i < c.messages.size(); ++i)
            answers.Message(c.messages[i], i == 0 && QString::fromLatin1(c.name) == QStringLiteral("AddressChangeCancelled")
                                               ? mrCancel
                                               : mrOk);
        f.cmdOK->click();
        EXPECT_TRUE(answers.Done());
        EXPECT_TRUE(f.isVisible()) << "the form closed";
        if (c.page) {
            EXPECT_EQ(f.pgcPanelSettings->currentWidget()->objectName(), QString::fromLatin1(c.page));
        }
        if (c.focus) {
            EXPECT_EQ(f.focusWidget() ? f.focusWidget()->objectName() : QString(), QString::fromLatin1(c.focus));
        }
        f.cmdCancel->click();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(net.FVirtualAssignments, assignments);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&inMemory), sizeof(RNodeRec)),
              QByteArray(reinterpret_cast<const char*>(&nodes().FRecord), sizeof(RNodeRec)));
}

INSTANTIATE_TEST_SUITE_P(Rows, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Writes -------------------------------------------------------------------------------------

TEST_F(NodeFixture, AnAcceptedAddressChangeRenumbersThePanelAndLeavesItCurrent)
{
    MakeProject();
    const int edited = AddPanel('H', 3);
    AddPanel('A', 4);
    Open(edited);
    const int result = Show(
        [](TfrmNode& f) {
            f.cmbNodeAddress->setCurrentIndex(f.cmbNodeAddress->findText(QStringLiteral("9")));
            EXPECT_EQ(f.lblName->text(), QStringLiteral("09 - Panel 3"));
            f.txtPanelName->setText(QStringLiteral("Plant Room"));
            f.cmdOK->click();
        },
        [](DialogScript& s) { s.MessageContaining(QStringLiteral("Node Address has changed."), mrOk); });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Panel(edited).NodeNumber, 9);
    EXPECT_EQ(Panel(edited).Name.str(), QStringLiteral("Plant Room"));
    EXPECT_EQ(nodes().FRecNo, edited);
    EXPECT_GT(host.pendingCleared, 0);
}

TEST_F(NodeFixture, HeaderLabelShowsTwoDigitAddress)
{
    MakeProject();
    const int a = AddPanel('H', 3, QStringLiteral("North"));
    const int b = AddPanel('H', 12, QStringLiteral("South"));
    const int lcd = AddPanel('L', 20, QStringLiteral("Lobby"));
    Open(lcd);
    EXPECT_EQ(form->lblName->text(), QStringLiteral("Lobby - 20"));
    Open(a);
    EXPECT_EQ(form->lblName->text(), QStringLiteral("03 - North"));
    Open(b);
    EXPECT_EQ(form->lblName->text(), QStringLiteral("12 - South"));
}

TEST_F(NodeFixture, LoopCountChoicesAndRefusals)
{
    MakeProject();
    const int four = AddPanel('H', 1);
    EditPanel(four, [](RNodeRec& r) { r.LoopCount = 4; });
    nodes().GotoRecord(four);
    nodes().SetLoopCount(2, 'H');
    // Devices only on the first two loops: four loops may become two.
    AddDevice(four, 1, 1, 5);
    Open(four);
    EXPECT_EQ(form->radNumLoops->ItemIndex(), 1);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  f.radNumLoops->SetItemIndex(0);
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Panel(four).LoopCount, 2);

    // An AS panel with a device on its second loop stays at two loops.
    const int as = AddPanel('A', 2);
    EditPanel(as, [](RNodeRec& r) { r.VariantMarker = 0.1; });
    AddDevice(as, 1, 1, 5);
    host.asPanel = true;
    Open(as);
    EXPECT_EQ(form->radNumLoops->Items(), (QStringList{QStringLiteral("1 Loop"), QStringLiteral("2 Loops")}));
    EXPECT_EQ(Show(
                  [](TfrmNode& f) {
                      f.radNumLoops->SetItemIndex(0);
                      f.cmdOK->click();
                      f.cmdCancel->click();
                  },
                  [](DialogScript& s) { s.MessageContaining(QStringLiteral("still have devices installed")); }),
              mrCancel);
    EXPECT_EQ(Panel(as).LoopCount, 2);
}

TEST_F(NodeFixture, ZoneIndicatorsGoToThePanelAndItsFirstLocalPoint)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    Open(edited);
    EXPECT_TRUE(Show([](TfrmNode& f) {
                    EXPECT_TRUE(f.rbZone0->isChecked());
                    EXPECT_FALSE(f.cmbZoneIndicator->isEnabled());
                    f.rbZone48->setChecked(true);
                    EXPECT_EQ(f.cmbZoneIndicator->count(), 32);
                    EXPECT_EQ(f.cmbZoneIndicator->itemText(31), QStringLiteral("497"));
                    f.cmbZoneIndicator->setCurrentIndex(2);
                    f.cmdOK->click();
                }) == mrOk);
    EXPECT_EQ(Panel(edited).NumericAccessCode2, 48);
    EXPECT_EQ(Panel(edited).NumericAccessCode3, 32);
    // The caller posts the local point; the form only fills it.
    TLocalIO& points = *nodes().FLocalIO;
    EXPECT_EQ(points.FRecord.MaxZoneLeds, 48);
    EXPECT_EQ(points.FRecord.ZoneLedOffset, 33);
    Open(edited);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_TRUE(f.rbZone48->isChecked());
                  EXPECT_EQ(f.cmbZoneIndicator->currentText(), QStringLiteral("33"));
                  f.cmdCancel->click();
              }),
              mrCancel);
}

TEST_F(NodeFixture, AccessCodesAndVolumeTheListsCannotShowAreKeptUntilChanged)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    EditPanel(edited, [](RNodeRec& r) {
        r.AccessCode2 = QStringLiteral("2X13");
        r.DefaultVolume = 86;
    });
    Open(edited);
    // The default code's digit shows in place of the character.
    EXPECT_EQ(form->cmbA2Char[1]->currentText(), QStringLiteral("4"));
    EXPECT_EQ(form->cmbDefVolume->currentIndex(), -1);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  f.cmbA2Char[3]->setCurrentIndex(0);
                  f.cmbDefVolume->setCurrentIndex(f.cmbDefVolume->findText(QStringLiteral("90")));
                  f.cmdOK->click();
              }),
              mrOk);
    EXPECT_EQ(Panel(edited).AccessCode2.str(), QStringLiteral("2X11"));
    EXPECT_EQ(Panel(edited).DefaultVolume, 90);
}

TEST_F(NodeFixture, ModemNumberIsClearedOnlyWhenTheModemIsTakenOff)
{
    MakeProject();
    const int modem = AddPanel('H', 1);
    const int dialer = AddPanel('H', 2);
    EditPanel(modem, [](RNodeRec& r) {
        r.ModemAttached = 1;
        r.SiteNumber = QStringLiteral("555");
    });
    EditPanel(dialer, [](RNodeRec& r) {
        r.ModemAttached = 1;
        r.DialerFitted = 1;
        r.SiteNumber = QStringLiteral("777");
    });
    for (const int recNo : {modem, dialer}) {
        Open(recNo);
        EXPECT_EQ(Show([](TfrmNode& f) {
                      f.chkModem->setChecked(false);
                      f.cmdOK->click();
                  }),
                  mrOk);
    }
    EXPECT_EQ(Panel(modem).SiteNumber.str(), QString());
    EXPECT_EQ(Panel(dialer).SiteNumber.str(), QStringLiteral("777"));
    EXPECT_EQ(Panel(dialer).ModemAttached, 0);
}

TEST_F(NodeFixture, DialerPanelShowsItsOptionBytesDisabled)
{
    MakeProject();
    const int edited = AddPanel('H', 1);
    AddPanel('H', 2);
    EditPanel(edited, [](RNodeRec& r) {
        r.DialerFitted = 1;
        r.DialerReportFlags[1] = 1;
    });
    Open(edited);
    EXPECT_EQ(Show([](TfrmNode& f) {
                  EXPECT_TRUE(f.cbDelayActiveOnInit->isChecked());
                  EXPECT_FALSE(f.cbDelayActiveOnInit->isEnabled());
                  EXPECT_FALSE(f.cbVirtualNode->isEnabled());
                  f.cmdCancel->click();
              }),
              mrCancel);
}

// ---- The generator's sites ----------------------------------------------------------------------

// Every panel of an --every-field site opens in its editor and is OK'd as it opened: no refusal,
// and not a byte of any panel record moves. The site the README rehearses, and a site of one panel,
// whose Global Class B has a last node only.
TEST_F(NodeFixture, EveryPanelOfAnEveryFieldSiteIsOKdUnchanged)
{
    const struct {
        const char* nodes;
        const char* loops;
        std::size_t panels;
    } sites[] = {{"1,2,3,4,5,6", "2", 6}, {"7", "4", 1}};
    for (const auto& site : sites) {
        SCOPED_TRACE(site.nodes);
        net.CloseProject();
        const QString folder = dir.filePath(QStringLiteral("every%1").arg(site.panels));
        ASSERT_EQ(QProcess::execute(QStringLiteral(GENPROJECT_EXE),
                                    {"--out", folder, "--nodes", site.nodes, "--loops", site.loops, "--fill", "10",
                                     "--entries", "5", "--every-field"}),
                  0);
        ASSERT_EQ(net.OpenProjectFiles(folder + QStringLiteral("/Generated.qzp"),
                                       folder + QStringLiteral("/Generated.avl"), QString(), false),
                  orOpen);
        form = std::make_unique<TfrmNode>(host);
        std::vector<int> panels;
        for (bool more = nodes().First(); more; more = nodes().Next(nodes().FRecNo))
            panels.push_back(nodes().FRecNo);
        ASSERT_EQ(panels.size(), site.panels);
        for (const int recNo : panels) {
            SCOPED_TRACE(Panel(recNo).Name.str().toStdString());
            const QByteArray before = Files().at(net.FNodeFile);
            // A refusal shows a box no script expects, and fails the test with its text.
            EXPECT_EQ(OpenAndOK(recNo), mrOk);
            const QByteArray after = Files().at(net.FNodeFile);
            ASSERT_EQ(after.size(), before.size());
            for (int i = 0; i < after.size(); ++i)
                if (after[i] != before[i]) {
                    ADD_FAILURE() << "panel file differs at record " << i / int(sizeof(RNodeRec)) << " offset "
                                  << i % int(sizeof(RNodeRec));
                    break;
                }
        }
    }
}
