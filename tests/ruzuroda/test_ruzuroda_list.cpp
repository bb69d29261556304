// The list beside the navigator tree, read as rows (key, caption, cells, image): the views of the
// project, a panel, a loop, a device, a sub-address, an I/O module and a panel I/O folder, the
// loop-current bars and the sounder current behind them, the corrections of stored values, the
// where-used rows, and the keys the list shares with the navigator's tree.
#include <functional>
#include <map>
#include <string>

#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ui/ZpLoopCurrent.h"
#include "ui/ZpLoopDevices.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpWhereUsed.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigator.h"

namespace {

// Fills the list from small projects and compares its rows, columns, bars and stored corrections
// with expected values. FakeHost hands the list its selected key and counts what the list reports
// back; QuietNavigatorHost serves a tree over the same network, so that both can be compared. A
// test calls MakeProject first, then adds devices or modules, and reads the rows through Fill,
// which sets the key and refills the list. Later tests call the sounder current and where-used
// code directly. Many records are edited in place, so the order of edits and fills matters.
class FakeHost : public IRuzurodaHost {
public:
    explicit FakeHost(TNetwork& net) : net(net) {}
    TNetwork& net;
    QString key = QStringLiteral("0");
    int modified = 0;
    int memoryErrors = 0;
    bool lite = false;
    std::map<int, std::vector<int>> loopDevices;  // the devices each loop's current was asked with
    int scanningCalls = 0;

    TNetwork& Network() override { return net; }
    QString SelectedKey() const override { return key; }
    // Counts the calls that set the flag, so a test can compare the count before and after a fill.
    void SetModified(bool value) override { modified += value ? 1 : 0; }
    bool IsLiteProject() const override { return lite; }
    void ShowMemoryDataError() override { ++memoryErrors; }
    double LoopSounderCurrent(int loopRecNo, bool recompute) override
    {
        // The views are expected to ask with a device list; a count above zero shows that a loop
        // was asked for without one.
        ++scanningCalls;
        // The leading :: reaches the free function. Without it the name would find this member,
        // which takes no network.
        return ::LoopSounderCurrent(net, loopRecNo, recompute);
    }
    double LoopSounderCurrentOf(int loopRecNo, const std::vector<int>& devices, bool recompute) override
    {
        // A second question about the same loop replaces the first list, so the map holds the
        // latest one.
        loopDevices[loopRecNo] = devices;
        // The answer still comes from the interface's own implementation, so recording does not
        // alter the figures shown.
        return IRuzurodaHost::LoopSounderCurrentOf(loopRecNo, devices, recompute);
    }
    void RadioDevicesText(int panelRecNo, int loopRecNo, QString& text) override
    {
        ::RadioDevicesText(net, panelRecNo, loopRecNo, text);
    }
};

// A navigator host that shows nothing; an error box fails the test. It notes the devices each
// loop's sounder current is asked with.
class QuietNavigatorHost : public INavigatorHost {
public:
    std::map<int, std::vector<int>> loopDevices;
    int scanningCalls = 0;

    void SetModified(bool) override {}
    void SetStatusPath(const QString&) override {}
    bool IsLiteProject() const override { return false; }
    bool ShortDeviceNames() const override { return false; }
    void ShowError(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    void ShowRepairReport(const QString&, const QStringList&) override {}
    double LoopSounderCurrent(int, bool) override
    {
        ++scanningCalls;
        return 0;
    }
    double LoopSounderCurrentOf(int loopRecNo, const std::vector<int>& devices, bool) override
    {
        // The devices are noted and 0 is returned, as the tests look at who was asked about and
        // not at the tree's figures.
        loopDevices[loopRecNo] = devices;
        return 0;
    }
};

// An offered catalogue type of the protocol, kind and number of sub-addresses.
int TypeOf(char protocol, int kind, int points)
{
    // Goes up through the catalogue and returns the lowest matching number. When nothing matches
    // the result is -1, which AddDevice and the tests' own checks report.
    for (int t = 0; t <= MaxDeviceType; ++t) {
        RDeviceTemplateV2 d;
        GetDeviceTemplate(t, d);
        if (d.Protocol == protocol && d.Kind == kind && d.SubAddressCount == points && !d.USAOnly)
            return t;
    }
    return -1;
}

QString LongName(int type)
{
    RDeviceTemplateV2 d;
    GetDeviceTemplate(type, d);
    return d.LongName;
}

QStringList Keys(const std::vector<TRuzurodaRow>& rows)
{
    QStringList keys;
    for (const TRuzurodaRow& r : rows)
        keys << r.Key;
    return keys;
}

QStringList Captions(const std::vector<TRuzurodaRow>& rows)
{
    QStringList captions;
    for (const TRuzurodaRow& r : rows)
        captions << r.Caption;
    return captions;
}

class RuzurodaList : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TNetwork net;
    FakeHost host{net};
    TListView view;
    std::array<QProgressBar*, 4> bars{};
    // Members are destroyed in reverse order, so the list goes before the bars array, the view,
    // the host and the network it works with.
    std::unique_ptr<TRuzurodaList> list;

    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        // These are program-wide globals, so each test starts them from the same values whatever
        // ran before.
        gProductMode = 0;
        gProtocolUEnabled = false;
        // A fixed size gives the rows and columns positions that the bar test can compare with.
        view.resize(1200, 600);
        for (size_t i = 0; i < bars.size(); ++i) {
            // The view's viewport owns the bars and deletes them with the view; the array holds
            // plain pointers.
            bars[i] = new QProgressBar(view.viewport());
            bars[i]->setRange(0, 100);
            bars[i]->hide();
        }
        list = std::make_unique<TRuzurodaList>(view, bars, host);
    }
    void TearDown() override
    {
        net.CloseProject();
        gProductMode = 0;
    }

    TNetNode& nodes() { return *net.FNodes; }
    TLoop& loops() { return *net.FNodes->FLoops; }
    TDevice& devices() { return *net.FNodes->FLoops->FDevices; }
    TSubDevice& subs() { return *net.FNodes->FLoops->FDevices->FSubDevices; }
    TIOModule& modules() { return *net.FNodes->FIOModules; }

    // A project with one panel of the protocol and loop count; the panel is record 0.
    void MakeProject(const char* protocol = "H", int loopCount = 4, uint8_t productMode = 0)
    {
        // The mode is set before the project and its panel are created. A test can call this again
        // for another mode once it has closed the project.
        gProductMode = productMode;
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", protocol, productMode == 1, false));
        nodes().FRecord.LoopCount = uint16_t(loopCount);
        // The loop count is posted before SetLoopCount makes the loop records for the current
        // panel.
        nodes().Post();
        nodes().SetLoopCount(0, protocol[0]);
    }
    int LoopRecNo(int loopNumber)
    {
        // Loop numbers count from 0 while the captions count from 1, so number 0 is "Loop 1". The
        // loop found also becomes the current one, which some callers rely on.
        EXPECT_TRUE(loops().FindLoop(0, loopNumber));
        return loops().FRecNo;
    }
    // Adds a device and gives back its record number.
    int AddDevice(int loopNumber, int type, int address, int zone = 1, const QString& text = "Hall")
    {
        // Catches the -1 that TypeOf gives when the catalogue has no matching type.
        EXPECT_GE(type, 0);
        const int loop = LoopRecNo(loopNumber);
        EXPECT_TRUE(nodes().AddDevice({0}, {loop}, {type}, address, zone, text));
        return devices().FRecNo;
    }
    RSubDeviceRec& SubOf(int deviceRecNo, int subAddress = 0)
    {
        // This is a reference into the table and not a copy, so a test changes the record in
        // memory without a Post.
        return subs().At(devices().At(deviceRecNo).FirstSubDevice + subAddress);
    }
    std::vector<TRuzurodaRow> Fill(const QString& key, bool columnsChanged = true)
    {
        host.key = key;
        list->FillRuzurodaList(columnsChanged);
        return list->Rows();
    }
};

TEST_F(RuzurodaList, RootViewOfANetworkAndOfASinglePanelProject)
{
    struct Case {
        uint8_t productMode;
        QStringList columns;
        std::vector<int> widths;
        QStringList cells;
    };
    // The ring column's title is asked for at run time, so the expected columns use the same
    // source.
    const QString ring = GetRingModeName();
    const Case cases[] = {
        {0,
         {"Name", "Address", "Protocol", "Loops", ring, "Access 2", "Access 3", "Calibration", "LPS Def Vol", "Sub Addr",
          "Panel Text"},
         {150, 55, 60, 50, 80, 70, 70, 80, 80, 80, 300},
         {"01", "Maviro", "2", "Common", "", "", "07:00", "", "001/800", ""}},
        {1, {"Name", "Protocol", ring, "Access 3", "LPS Def Vol", "Sub Addr", "Panel Text"},
         {150, 60, 80, 70, 80, 80, 300},
         {"Maviro", "Common", "", "", "001/200", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.productMode));
        MakeProject("H", 2, c.productMode);
        const int call = TypeOf('H', DeviceKindCallPoint, 1);
        AddDevice(0, call, 1);
        nodes().GotoRecord(0);
        RNodeRec& p = nodes().FRecord;
        // Cells that depend on the panel are filled in from its record. The volume is the cell
        // before the sub-address count: in mode 0 that count stands at index 8, so index 7 is
        // replaced, and in mode 1 index 4 leads to index 3.
        QStringList expected = c.cells;
        // Codes, volume and text as the panel holds them.
        expected.replace(expected.indexOf("001/" + QString(c.productMode ? "200" : "800")) - 1, QString::number(p.DefaultVolume));
        // The Name column shows the caption, so cells start one column later: "Access 2" is column
        // 5 and cell 4. The single panel has no such column, and its "Access 3" is cell 2.
        if (c.productMode == 0) {
            expected[4] = p.AccessCode2.str();
            expected[5] = p.AccessCode3.str();
        } else {
            expected[2] = p.AccessCode3.str();
        }
        expected.last() = p.PanelText.str();
        const auto rows = Fill("A0");
        EXPECT_EQ(list->ColumnCaptions(), c.columns);
        EXPECT_EQ(list->ColumnWidths(), c.widths);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].Key, "B0");
        EXPECT_EQ(rows[0].Caption, "Panel 1");
        EXPECT_EQ(rows[0].Cells, expected);
        EXPECT_EQ(rows[0].Image, c.productMode ? 43 : 1);
        EXPECT_EQ(rows[1].Key, "J0");
        EXPECT_EQ(rows[1].Caption, "Cause & Effect");
        EXPECT_EQ(rows[1].Image, 12);
        // The next case creates its project under the same file name, so this one is closed first.
        net.CloseProject();
    }
}

TEST_F(RuzurodaList, PanelViewLoopRowsAndCurrentBars)
{
    MakeProject("H", 4);
    const int call = TypeOf('H', DeviceKindCallPoint, 1);
    AddDevice(0, call, 1);
    AddDevice(1, call, 1);
    AddDevice(1, call, 2);
    AddDevice(3, call, 1);
    // Stored budgets: exactly 100 % on loop 1, just above on loop 2.
    for (const auto& [number, milliamps] : {std::pair{0, 390.0f}, std::pair{1, 390.39f}, std::pair{3, 10.0f}}) {
        // The figures go straight into the loop records. One that is not 0 is kept as it stands,
        // so the view shows these and not a sum over the call points.
        loops().GotoRecord(LoopRecNo(number));
        loops().FRecord.SounderLoad = milliamps;
        loops().Post();
    }
    // A live loop beyond the panel's loop count is not listed.
    ASSERT_TRUE(loops().AppendRecord(0, "Loop 5", TProtocolLetter('H'), TLoopNumber(4)));
    nodes().GotoRecord(0);
    nodes().FRecord.ModemAttached = 1;
    nodes().FRecord.SiteNumber = QStringLiteral("0123");
    nodes().Post();
    ASSERT_TRUE(nodes().AddIOModule(0, "Relays", 1, 4, false));

    const auto rows = Fill("B0");
    EXPECT_EQ(list->ColumnCaptions(), (QStringList{"Name", "Details", "Loop Current", "Usage"}));
    EXPECT_EQ(list->ColumnWidths(), (std::vector<int>{150, 150, 190, 200}));
    EXPECT_EQ(Keys(rows).mid(0, 4), (QStringList{"C0", "C1", "C2", "C3"}));
    EXPECT_EQ(Captions(rows).mid(0, 4), (QStringList{"Loop 1", "Loop 2", "Loop 3", "Loop 4"}));
    EXPECT_EQ(rows[0].Cells, (QStringList{"1 Device Installed", "100.0% Loop Sounder Current Used"}));
    EXPECT_EQ(rows[1].Cells, (QStringList{"2 Devices Installed", "100.1% Loop Sounder Current Used"}));
    // The plural begins at two devices, so an empty loop reads "0 Device".
    EXPECT_EQ(rows[2].Cells.first(), "0 Device Installed");
    // Image 2 is for a loop within its budget, 26 for one above it and 27 for one without devices.
    // Loop 1 at exactly 100 % still counts as within.
    EXPECT_EQ((std::vector<int>{rows[0].Image, rows[1].Image, rows[2].Image, rows[3].Image}),
              (std::vector<int>{2, 26, 27, 2}));
    EXPECT_TRUE(Keys(rows).contains("q0"));
    EXPECT_TRUE(Keys(rows).contains("o0"));
    EXPECT_EQ(rows.back().Key.at(0), 'H');  // modules after the loops
    EXPECT_FALSE(Keys(rows).contains("C4"));

    EXPECT_FALSE(bars[0]->isHidden());
    // The budget is 390 mA here: 390 / 390 gives exactly 100 %, and the bar keeps its white end.
    EXPECT_EQ(bars[0]->value(), 100);
    EXPECT_EQ(TRuzurodaList::BarEndColour(bars[0]), QColor(Qt::white));
    // 390.39 mA is 100.1 %, which the row's text shows. The bar stops at 100, so its red end is
    // what tells the two loops apart.
    EXPECT_EQ(bars[1]->value(), 100);
    EXPECT_EQ(TRuzurodaList::BarEndColour(bars[1]), QColor(255, 0, 0));
    // 10 mA of 390 is 2.56 %, and the bar takes the whole part.
    EXPECT_EQ(bars[3]->value(), 2);
    // The bar covers the last column of its own row.
    EXPECT_EQ(bars[1]->geometry().left(), view.columnViewportPosition(3));
    EXPECT_EQ(bars[1]->geometry().top(), view.visualItemRect(view.topLevelItem(1)).top());

    // Another view hides the bars and gives them a white end again.
    Fill("A0");
    for (QProgressBar* bar : bars) {
        EXPECT_TRUE(bar->isHidden());
        EXPECT_EQ(TRuzurodaList::BarEndColour(bar), QColor(Qt::white));
    }
}

TEST_F(RuzurodaList, LoopViewListsEveryDeviceAddressZeroIncluded)
{
    MakeProject("H", 2);
    const int call = TypeOf('H', DeviceKindCallPoint, 1);
    const int sensor = TypeOf('H', DeviceKindSensor, 1);
    // The devices are added out of address order, so rows in record order would fail. Zone 0 is
    // given here to see it shown as "None".
    AddDevice(0, sensor, 2, 0, "Store");
    const int zero = AddDevice(0, call, 3, 4, "Door");
    AddDevice(0, call, 1, 7, "Hall");
    // This device is on the other loop and must not appear among the three rows.
    AddDevice(1, call, 5);
    // A damaged record: a device at address 0 in the middle of the loop.
    devices().At(zero).Address = 0;

    const auto rows = Fill(MakeKey('C', LoopRecNo(0)));
    EXPECT_EQ(list->ColumnCaptions(), (QStringList{"Address", "Device Type", "Zone", "Location Text"}));
    EXPECT_EQ(list->ColumnWidths(), (std::vector<int>{75, 180, 50, 300}));
    ASSERT_EQ(rows.size(), 3u);
    // Addresses are padded to three digits and sorted. The device moved to address 0 comes first
    // although its record is the second.
    EXPECT_EQ(Captions(rows), (QStringList{"000", "001", "002"}));
    EXPECT_EQ(rows[0].Key, MakeKey('D', zero));
    EXPECT_EQ(rows[1].Cells, (QStringList{LongName(call), "7", "Hall"}));
    EXPECT_EQ(rows[2].Cells, (QStringList{LongName(sensor), "None", "Store"}));
    EXPECT_EQ(rows[1].Image, 8);
    EXPECT_EQ(rows[2].Image, 7);
}

TEST_F(RuzurodaList, SubAddressRowsByKind)
{
    MakeProject("H", 1);
    const int sensor = TypeOf('H', DeviceKindSensor, 1);
    const int input = TypeOf('H', DeviceKindInput, 1);
    const int sounder = TypeOf('H', DeviceKindSounder, 1);
    ASSERT_GE(sensor, 0);
    ASSERT_GE(input, 0);
    ASSERT_GE(sounder, 0);
    const int s = AddDevice(0, sensor, 1, 0, "Office");
    const int i = AddDevice(0, input, 2, 3, "Plant");
    const int o = AddDevice(0, sounder, 3, 4, "Stair");
    RSubDeviceRec& sr = SubOf(s);
    sr.InputDelay = 30;
    sr.Latching = 1;
    // Sensitivities are stored in hundredths: 150 is shown as "1.5" and 29 as "0.29".
    sr.DaySensitivity = 150;
    sr.NightSensitivity = 29;
    sr.PreAlarm = 0;
    RSubDeviceRec& ir = SubOf(i);
    // The kind is set on the point itself, as the columns follow the point's own kind.
    ir.Kind = DeviceKindInput;
    ir.InputAction = 1;
    ir.InputActionMsg = 0;
    ir.InputDelay = 10;
    ir.Latching = 0;
    RSubDeviceRec& orr = SubOf(o);
    orr.Kind = DeviceKindSounder;
    orr.DefRingMode = 1;
    orr.Evacuatable = 0;
    orr.PreAlarmOutput = 1;
    orr.FaultOutput = 0;
    orr.Silenceable = 1;
    orr.DelayStage1 = 1.5f;
    orr.DelayStage2 = 2.0f;
    // With 1 here the delay stages read in seconds; the end of the test sets 0 and expects
    // minutes.
    orr.OutputType = 1;

    QString fire;
    GetInputActionName(1, fire);
    struct Case {
        int device;
        QStringList columns;
        QStringList cells;
        int image;
    };
    const QStringList basic{"Item", "Type", "Location Text", "Zone"};
    // The Item column holds the caption, so the cells begin at Type. The sounder's row carries 12
    // cells although 10 columns are left for them; the last two have no column.
    const Case cases[] = {
        {s, basic + QStringList{"Input Delay", "Latch", "Day Sens", "Night Sens", "Pre Alarm"},
         {LongName(sensor), "Office", "None", "30 Seconds", "Yes", "1.5", "0.29", "No"}, 45},
        {i, basic + QStringList{"Action", "Action Msg", "Input Delay", "Latch"},
         {"Input", "Plant", "3", fire, net.FUserMessages.at(0), "10 Seconds", "No"}, 45},
        {o, basic + QStringList{GetRingModeName(), GetEvacuateShortName(), "Pre Al", "Fault", "Silenceable",
                                "Delay Stage 1", "Delay Stage 2"},
         {LongName(sounder), "Stair", "4", "Yes", "No", "Yes", "No", "Yes", "1.5 Seconds", "2.0 Seconds", "No", ""},
         44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const int first = devices().At(c.device).FirstSubDevice;
        const auto rows = Fill(MakeKey('E', first));
        EXPECT_EQ(list->ColumnCaptions(), c.columns);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Key, MakeKey('E', first));
        EXPECT_EQ(rows[0].Caption, "00 - Sub Addr");
        EXPECT_EQ(rows[0].Cells, c.cells);
        EXPECT_EQ(rows[0].Image, c.image);
    }
    // Delay stages counted in minutes.
    orr.OutputType = 0;
    const auto rows = Fill(MakeKey('E', devices().At(o).FirstSubDevice));
    // Cells 8 and 9 are the two delay stages.
    EXPECT_EQ(rows[0].Cells.mid(8, 2), (QStringList{"1.5 Minute(s)", "2.0 Minute(s)"}));
    // The values set above are within their ranges, so these fills must not mark the project.
    EXPECT_EQ(host.modified, 0);
}

TEST_F(RuzurodaList, OutOfRangeInputValuesAreCorrectedInTheirOwnRecordOnly)
{
    MakeProject("H", 1);
    const int call = TypeOf('H', DeviceKindCallPoint, 1);
    const int a = AddDevice(0, call, 1);
    const int b = AddDevice(0, call, 2);
    // The points are saved first to give the file a known content. A fill corrects the record in
    // memory, and the file must be unchanged at the end.
    ASSERT_TRUE(net.SaveDevices());
    // Five messages are left, so the valid numbers run from 0 to 4.
    net.FUserMessages = net.FUserMessages.mid(0, 5);
    // The stored name may be a bare file name or contain a path; the project folder is put in
    // front of a bare one.
    QFile file(net.FSubDevFile.contains('/') ? net.FSubDevFile : net.FFolder + net.FSubDevFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    struct Case {
        int action, message, delay;
        int wantAction, wantMessage, wantDelay;
    };
    // A message number is corrected in two ways: 12 is past the five messages and becomes the
    // last, 4, while 26 becomes 1. An action above 17 becomes 2, and a delay above 180 becomes 0.
    const Case cases[] = {
        {30, 12, 200, 2, 4, 0},    // every value out of range; message 12 of 5 becomes the last
        {18, 26, 181, 2, 1, 0},    // just past each limit
        {17, 4, 180, 17, 4, 180},  // every value at its limit: nothing is put right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        RSubDeviceRec& r = SubOf(a);
        r.InputAction = uint16_t(c.action);
        r.InputActionMsg = uint16_t(c.message);
        r.InputDelay = uint16_t(c.delay);
        // A copy and not a reference, so that the comparison after the fill has the earlier bytes
        // to go by.
        const RSubDeviceRec other = SubOf(b);
        const int modifiedBefore = host.modified;
        const auto rows = Fill(MakeKey('E', devices().At(a).FirstSubDevice));
        ASSERT_FALSE(rows.empty());
        QString name;
        GetInputActionName(c.wantAction, name);
        EXPECT_EQ(rows[0].Cells.at(3), name);
        EXPECT_EQ(rows[0].Cells.at(4), net.FUserMessages.at(c.wantMessage));
        EXPECT_EQ(SubOf(a).InputAction, c.wantAction);
        EXPECT_EQ(SubOf(a).InputActionMsg, c.wantMessage);
        EXPECT_EQ(SubOf(a).InputDelay, c.wantDelay);
        // The project is marked exactly when one of the three values had to change, so the third
        // case must leave the count alone.
        EXPECT_EQ(host.modified > modifiedBefore, c.wantAction != c.action || c.wantDelay != c.delay || c.wantMessage != c.message);
        // The neighbouring device's whole record is compared, since a correction written to the
        // wrong record would show there.
        EXPECT_EQ(std::memcmp(&other, &SubOf(b), sizeof other), 0);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(RuzurodaList, DeviceOfSeveralSubAddressesShowsTheBasicColumnsOnly)
{
    MakeProject("H", 1);
    // Looks for the type with the fewest sub-addresses from 2 up. Both loops also test multi, so
    // the search ends at the first match.
    int multi = -1;
    for (int points = 2; points <= 16 && multi < 0; ++points)
        for (int kind = 1; kind <= 7 && multi < 0; ++kind)
            multi = TypeOf('H', kind, points);
    ASSERT_GE(multi, 0);
    RDeviceTemplateV2 t;
    GetDeviceTemplate(multi, t);
    const int d = AddDevice(0, multi, 1);
    // Used by an action: a device view of several sub-addresses still lists no where-used rows.
    ASSERT_TRUE(net.AddAction("Uses it"));
    net.FActions->FRecord.InputDevices.Set(0, devices().At(d).FirstSubDevice);
    net.FActions->Post();

    const auto rows = Fill(MakeKey('D', d));
    EXPECT_EQ(list->ColumnCaptions(), (QStringList{"Item", "Type", "Location Text", "Zone"}));
    // The row count equals the number of sub-addresses, which leaves no room for a row of the
    // action made above.
    ASSERT_EQ(int(rows.size()), t.SubAddressCount);
    for (int i = 0; i < t.SubAddressCount; ++i) {
        EXPECT_EQ(rows[size_t(i)].Key, MakeKey('E', devices().At(d).FirstSubDevice + i));
        EXPECT_EQ(rows[size_t(i)].Caption, TRuzurodaList::ZeroPad(i, 2) + " - Sub Addr");
    }

    // Sub-address records that cannot be read end the view with the memory error.
    devices().At(d).FirstSubDevice = subs().FCount - 1;
    // The device now starts at the last point record: sub-address 0 can still be read, and the
    // next one lies past the end. That gives one row and one memory error.
    const auto cut = Fill(MakeKey('D', d));
    EXPECT_EQ(host.memoryErrors, 1);
    EXPECT_EQ(cut.size(), 1u);
}

TEST_F(RuzurodaList, WhereUsedRowsOfACallPoint)
{
    MakeProject("H", 1);
    const int call = TypeOf('H', DeviceKindCallPoint, 1);
    const int d = AddDevice(0, call, 1);
    const int other = AddDevice(0, call, 2);
    const int point = devices().At(d).FirstSubDevice;
    for (const char* name : {"Sound alarm", "Unused", "Call fire brigade"}) {
        ASSERT_TRUE(net.AddAction(name));
        // "Unused" names the other call point, so its record 1 must be missing from the rows. The
        // other two actions are records 0 and 2.
        net.FActions->FRecord.InputDevices.Set(0, QString(name) == "Unused" ? devices().At(other).FirstSubDevice : point);
        net.FActions->Post();
    }
    ASSERT_TRUE(net.AddDisablement("Night"));
    net.FDisablements->FRecord.DisabledLoopInputs.Set(3, point);
    net.FDisablements->Post();

    // A device with a single sub-address lists the same rows as that sub-address, and its first
    // row has the 'E' key too.
    for (const QString& key : {MakeKey('E', point), MakeKey('D', d)}) {
        SCOPED_TRACE(key.toStdString());
        const auto rows = Fill(key);
        // Rows of one key letter are ordered by caption.
        EXPECT_EQ(Keys(rows), (QStringList{MakeKey('E', point), "s2", "s0", "t0"}));
        EXPECT_EQ(Captions(rows).mid(1), (QStringList{"Call fire brigade", "Sound alarm", "Night"}));
        EXPECT_EQ(rows[1].Image, 13);
        EXPECT_EQ(rows[3].Image, 14);
    }

    // A deleted entry drops out at once; a member added later shows once the index is renewed.
    ASSERT_TRUE(net.DeleteAction(0));
    net.FActions->GotoRecord(1);
    // Being among an action's outputs counts as use just as being among its inputs does.
    net.FActions->FRecord.OutputDevices.Set(5, point);
    net.FActions->Post();
    // The list keeps an index of members between fills, so the member just added is found after
    // this call.
    list->InvalidateMemberIndex();
    // Action 0 is deleted, and action 1 now names the point. "Call fire brigade" sorts before
    // "Unused", so s2 comes ahead of s1.
    EXPECT_EQ(Keys(Fill(MakeKey('E', point))), (QStringList{MakeKey('E', point), "s2", "s1", "t0"}));
}

TEST_F(RuzurodaList, ChannelsListedPerModuleType)
{
    MakeProject("H", 1);
    struct Case {
        int type;
        int address;
        QStringList captions;
    };
    QStringList ioCaptions;
    for (int n = 1; n <= 16; ++n)
        ioCaptions << TRuzurodaList::ZeroPad(n, 2) + " - Channel ";
    QStringList zoneBoard;
    // Type 5 lists these eight channel numbers, each with a name from the zone board's own
    // function.
    for (int n : {1, 3, 5, 6, 9, 11, 13, 15}) {
        QString name;
        TIOChannel::ZoneBoardChannelName(n, false, name);
        zoneBoard << TRuzurodaList::ZeroPad(n, 2) + " - " + name;
    }
    QStringList at21, at20;
    for (int n = 1; n <= 16; ++n) {
        // For type 7 the numbers depend on the module's address: at address 21 the first channel
        // is 1 + 16 = 17, and at address 20 it is 1.
        at21 << "Channel  - " + QString::number(n + 16);
        at20 << (n < 10 ? "Channel  - 0" : "Channel  - ") + QString::number(n);
    }
    const Case cases[] = {
        {1, 1, ioCaptions},
        {3, 2, {"01 - Sounder", "02 - Sounder", "03 - Sounder", "04 - Sounder", "05 - Sounder", "06 - Sounder",
                "Output 01", "Output 02", "Input 01", "Input 02"}},
        {4, 3, {"Relay 01", "Relay 02", "Relay 03", "Relay 04", "Relay 05", "Relay 06", "Relay 07", "Relay 08"}},
        {5, 4, zoneBoard},
        {8, 5, ioCaptions.mid(0, 8)},
        {7, 21, at21},
        {7, 20, at20},
        {32, 6, {"Extinguishant"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.address);
        // The modules stay together on one panel, so each case uses an address of its own.
        ASSERT_TRUE(nodes().AddIOModule(0, c.type == 32 ? "Extinguishant" : "Module", c.address, c.type, false));
        // Works on the module just added, which is still current, and gives its channels the
        // layout of the type.
        modules().FChannels->ApplyTemplate(c.type);
        const auto rows = Fill(MakeKey('H', modules().FRecNo));
        QStringList captions = Captions(rows);
        // Both sides are sorted, so this compares which captions appear and leaves their order
        // open.
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
    }
    // An extinguishant module's one row.
    const auto rows = Fill(MakeKey('H', modules().FRecNo));
    // The module table still stands on the last module added, so the type 32 case has to stay at
    // the end of the table.
    EXPECT_EQ(list->ColumnCaptions(), QStringList{"Details"});
    EXPECT_EQ(rows[0].Cells, QStringList{"Yes"});
    EXPECT_EQ(rows[0].Image, 29);
}

TEST_F(RuzurodaList, ChannelRowAndItsWhereUsedRows)
{
    MakeProject("H", 1);
    ASSERT_TRUE(nodes().AddIOModule(0, "Inputs", 1, 1, false));
    modules().FChannels->ApplyTemplate(1);
    ASSERT_TRUE(modules().FChannels->FindChannel(uint16_t(modules().FRecNo), 3));
    const int channel = modules().FChannels->FRecNo;
    modules().FChannels->FRecord.InputActionMsg = 40;  // beyond the action messages
    modules().FChannels->Post();
    for (const char* name : {"First", "Second"}) {
        ASSERT_TRUE(net.AddAction(name));
        // Both actions name the same channel, so the view must give one row for each after the
        // channel's own.
        net.FActions->FRecord.InputChannels.Set(1, channel);
        net.FActions->Post();
    }
    const auto rows = Fill(MakeKey('I', channel));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Caption, "03 - Channel ");
    EXPECT_EQ(rows[0].Image, 40);
    EXPECT_EQ(rows[0].Cells.mid(1, 2), (QStringList{"Input", "None"}));
    // Number 40 is put right to the last message, for the cell and for the stored record alike.
    EXPECT_EQ(rows[0].Cells.at(4), net.FUserMessages.last());
    EXPECT_EQ(Keys(rows).mid(1), (QStringList{"s0", "s1"}));
    // The record is read again by its number, since the fill may have moved the channel table.
    modules().FChannels->GotoRecord(channel);
    EXPECT_EQ(modules().FChannels->FRecord.InputActionMsg, net.FUserMessages.size() - 1);
    EXPECT_GT(host.modified, 0);
    // The same channel in its module's view: no where-used rows.
    EXPECT_EQ(Fill(MakeKey('H', modules().FRecNo)).size(), 16u);
}

TEST_F(RuzurodaList, PanelIOFolderByPanelKind)
{
    MakeProject("H", 1);
    EXPECT_EQ(Fill("o0").size(), size_t(LocalIOPointsPerPanel));
    host.lite = true;
    const auto lite = Fill("o0");
    for (const TRuzurodaRow& r : lite) {
        // The number inside the row's key is the record number of the I/O point, so the point's
        // type can be looked up from the row.
        ASSERT_TRUE(nodes().FLocalIO->GotoRecord(KeyNumber(r.Key)));
        EXPECT_TRUE(IsLitePanelLocalOutput(nodes().FLocalIO->FRecord.LIOType));
    }
    // The full panel lists every point, so a smaller count shows that the lite project leaves some
    // out.
    EXPECT_LT(lite.size(), size_t(LocalIOPointsPerPanel));
}

TEST_F(RuzurodaList, LoopSounderCurrentByTypeVolumeAndPanelDefault)
{
    struct Case {
        const char* what;
        uint8_t productMode;
        int defaultVolume;
        int type;
        int volume;  // sub-address 0's day setting
        float milliamps;
    };
    // Type 6 draws 3 mA at 85 and 8 mA at 93. A setting of 0 takes the panel's default, so the
    // same sounder gives 3 mA with a default of 85. A volume without a figure, such as 77, adds
    // nothing.
    const Case cases[] = {
        {"wall sounder at its own volume", 0, 85, 6, 93, 8.0f},
        {"volume 0 takes the panel's default", 0, 85, 6, 0, 3.0f},
        {"and follows another default", 0, 93, 129, 0, 8.0f},
        {"beacon sounders read their own column", 0, 85, 130, 0, 7.5f},
        {"beacon base sounder at its own volume", 0, 85, 113, 98, 20.7f},
        {"a volume the table does not list", 0, 85, 6, 77, 0.0f},
        {"high output sounders draw the 100 dB figure", 0, 85, 16, 50, 8.0f},
        {"whatever their setting", 0, 85, 114, 0, 8.0f},
        {"loop beacon", 0, 85, 76, 0, 5.0f},
        {"remote indicator, volume ignored", 0, 85, 81, 90, 5.0f},
        {"a panel default of 0 silences the sounders", 0, 0, 6, 93, 0.0f},
        {"but not the loop beacons", 0, 0, 76, 0, 5.0f},
        {"single panel: its own column, at the default", 1, 85, 6, 0, 2.8f},
        {"single panel has no beacon column", 1, 85, 130, 0, 2.8f},
        {"single panel lists nothing at 80 dB", 1, 85, 6, 80, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeProject("H", 1, c.productMode);
        ASSERT_TRUE(nodes().GotoRecord(0));
        nodes().FRecord.DefaultVolume = uint16_t(c.defaultVolume);
        nodes().Post();
        const int sounder = AddDevice(0, c.type, 1);
        // Data1 of the first sub-address holds the volume setting that the calculation reads.
        SubOf(sounder).Data1 = uint16_t(c.volume);
        AddDevice(0, TypeOf('H', DeviceKindSensor, 1), 2);  // draws nothing
        const int loop = LoopRecNo(0);
        // Nothing stored yet: computed, then stored.
        EXPECT_FLOAT_EQ(LoopSounderCurrent(net, loop, false), c.milliamps);
        ASSERT_TRUE(loops().GotoRecord(loop));
        EXPECT_FLOAT_EQ(loops().FRecord.SounderLoad, c.milliamps);
        // The form that is given the loop's devices must reach the same figure as the one that
        // finds them itself; true makes it compute again in place of returning the stored value.
        EXPECT_FLOAT_EQ(LoopSounderCurrent(net, loop, TLoopDeviceIndex(devices()).DevicesOf(loop), true), c.milliamps);
        net.CloseProject();
    }
}

TEST_F(RuzurodaList, StoredSounderCurrentIsKeptUntilAskedOrTheLoopIsEmpty)
{
    MakeProject("H", 2);
    ASSERT_TRUE(nodes().GotoRecord(0));
    nodes().FRecord.DefaultVolume = 85;
    nodes().Post();
    const int loop = LoopRecNo(0);
    const int sounder = AddDevice(0, 6, 1);  // 3 mA at the default volume
    SubOf(sounder).Data1 = 0;
    ASSERT_TRUE(loops().GotoRecord(loop));
    // Kept so that the cases which set the count to 0 can be undone by the next one.
    const int16_t deviceCount = loops().FRecord.DeviceCount;

    struct Case {
        const char* what;
        float stored;
        bool recompute;
        bool empty;  // the loop counts no device
        float result;
    };
    const Case cases[] = {
        {"a stored figure stands", 12.5f, false, false, 12.5f},
        {"recomputed when asked", 12.5f, true, false, 3.0f},
        {"computed when 0", 0.0f, false, false, 3.0f},
        {"an empty loop drops its figure", 12.5f, false, true, 0.0f},
        {"even when asked", 12.5f, true, true, 0.0f},
    };
    using Form = std::function<float(int loopRecNo, bool recompute)>;
    // Both forms go through the same cases, so their rules for keeping, computing and dropping a
    // figure must agree.
    const std::pair<const char*, Form> forms[] = {
        {"scanning", [&](int l, bool r) { return LoopSounderCurrent(net, l, r); }},
        {"indexed", [&](int l, bool r) { return LoopSounderCurrent(net, l, TLoopDeviceIndex(devices()).DevicesOf(l), r); }},
    };
    for (const auto& [form, current] : forms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(form) + ": " + c.what);
            // The record is set up anew for each case, because the previous call stored its own
            // result in it.
            ASSERT_TRUE(loops().GotoRecord(loop));
            loops().FRecord.SounderLoad = c.stored;
            loops().FRecord.DeviceCount = c.empty ? 0 : deviceCount;
            loops().Post();
            EXPECT_FLOAT_EQ(current(loop, c.recompute), c.result);
            ASSERT_TRUE(loops().GotoRecord(loop));
            // The result is stored as well as returned, and for an empty loop that means 0
            // replaces the old figure.
            EXPECT_FLOAT_EQ(loops().FRecord.SounderLoad, c.result);
        }
    }

    // The indexed form sums only what it is given, and only the loop's live devices of that.
    ASSERT_TRUE(loops().GotoRecord(loop));
    loops().FRecord.DeviceCount = deviceCount;
    loops().Post();
    // The same type on the other loop: it would add its own current if the loop were not checked.
    const int elsewhere = AddDevice(1, 6, 1);
    const int removed = AddDevice(0, 6, 2);
    ASSERT_TRUE(loops().RemoveDevice(removed));
    // The loop does have a sounder, but an empty list gives 0, so this form does not search for
    // devices itself.
    EXPECT_FLOAT_EQ(LoopSounderCurrent(net, loop, {}, true), 0.0f);
    // Of the five numbers one counts. -1 and FCount lie just outside the table, one device is on
    // the other loop and one was removed, which leaves the sounder's 3 mA.
    EXPECT_FLOAT_EQ(LoopSounderCurrent(net, loop, {-1, sounder, elsewhere, removed, devices().FCount}, true), 3.0f);
}

TEST_F(RuzurodaList, TreeAndPanelViewHandEachLoopItsOwnDevices)
{
    MakeProject("H", 2);
    const int sensor = TypeOf('H', DeviceKindSensor, 1);
    std::map<int, std::vector<int>> expected;
    // Devices are added to the two loops by turns, so neither loop's records lie next to each
    // other.
    for (int address = 1; address <= 3; ++address)
        for (int number : {1, 0})
            expected[LoopRecNo(number)].push_back(AddDevice(number, sensor, address));
    // A removed device is no longer the loop's.
    const int removed = expected[LoopRecNo(0)][1];
    // The second device of the loop is taken out, which leaves a gap between two live ones.
    ASSERT_TRUE(loops().RemoveDevice(removed));
    std::erase(expected[LoopRecNo(0)], removed);

    QuietNavigatorHost navHost;
    TNavigator nav(net, navHost);
    nav.BuildNavigator();
    // The lists are compared in order, so the devices of a loop must be handed over in the order
    // they were added.
    EXPECT_EQ(navHost.loopDevices, expected);
    // Neither the tree nor the panel view may ask for a loop's current without giving its devices.
    EXPECT_EQ(navHost.scanningCalls, 0);

    Fill("B0");
    EXPECT_EQ(host.loopDevices, expected);
    EXPECT_EQ(host.scanningCalls, 0);
}

TEST_F(RuzurodaList, WhereUsedFindsAModeChangeOverItsWholeAddressRange)
{
    MakeProject("H", 2);
    const int sensor = TypeOf('H', DeviceKindSensor, 1);
    ASSERT_TRUE(nodes().GotoRecord(0));
    // A mode entry names the panel by its node number and not by its record number.
    const int nodeNumber = nodes().FRecord.NodeNumber;
    ASSERT_TRUE(net.AddMode("Night"));
    const int mode = net.FModes->FHeader.RecNo;
    ASSERT_TRUE(net.FModes->AppendEntry(mode));
    RModeEntryRec& row = net.FModes->FEntry;
    // The entry covers addresses 10 to 20 of loop number 1. Both ends belong to the range, so 10
    // and 20 are found while 9 and 21 are not.
    row.Node = nodeNumber;
    row.Loop = 1;
    row.FirstAddress = 10;
    row.LastAddress = 20;
    ASSERT_TRUE(net.FModes->Post(1));

    struct Case {
        int loopNumber;
        int address;
        bool found;
    };
    const Case cases[] = {
        {1, 9, false}, {1, 10, true}, {1, 15, true}, {1, 20, true}, {1, 21, false},
        {0, 20, false},  // the same address on another loop
    };
    TWhereUsed whereUsed(net);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopNumber * 1000 + c.address);
        const int device = AddDevice(c.loopNumber, sensor, c.address);
        // The search reads the device's panel and loop from the current records.
        ASSERT_TRUE(nodes().GotoRecord(0));
        // Called to make the loop current; its return value is not needed.
        LoopRecNo(c.loopNumber);
        EXPECT_EQ(whereUsed.ShowWhereUsed(MakeKey('D', device)).contains(MakeKey('1', mode)), c.found);
    }
}

TEST_F(RuzurodaList, ModuleRowsCarryTheRecordNumberTheTreeAndTheSelectionUse)
{
    QuietNavigatorHost navHost;
    // The channels naming one module record number are moved to another.
    const auto renumberChannels = [this](const std::vector<std::pair<uint16_t, uint16_t>>& moves) {
        TIOChannel& channels = *modules().FChannels;
        for (int n = 0; n < channels.RecordCount(); ++n) {
            ASSERT_TRUE(channels.GotoRecord(n));
            for (const auto& [from, to] : moves)
                if (channels.FRecord.ModuleKey == from) {
                    channels.FRecord.ModuleKey = to;
                    channels.Post();
                    // One move is enough for a channel. Without the break a channel taken from 1
                    // to 2 would match the second pair and go back to 1, so a swap would undo
                    // itself.
                    break;
                }
        }
    };
    const auto renumberModule = [this](int position, uint16_t recNo) {
        // The module is reached by its position in the file, since its record number is what
        // changes here.
        ASSERT_TRUE(modules().GotoRecordAt(position, false));
        modules().FRecord.RecNo = recNo;
        ASSERT_TRUE(modules().Post());
    };

    // A network panel whose live modules carry each other's numbers, as after a renumbering with a
    // deleted module before them: file position and record number differ for both.
    MakeProject("H", 1);
    // Types 4 and 1 list 8 and 16 channels, so a view that took the other module would also show
    // in its number of rows.
    const std::pair<const char*, int> added[] = {{"Gone", 4}, {"Relays", 4}, {"Inputs", 1}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(nodes().AddIOModule(0, added[i].first, i + 1, added[i].second, false));
        modules().FChannels->ApplyTemplate(added[i].second);
    }
    nodes().DeleteIOModule(0);
    // "Relays" at position 1 gets number 2, and "Inputs" at position 2 gets number 1. Code that
    // takes one for the other then lands on a live but wrong module, where the name check finds
    // it.
    renumberModule(1, 2);
    renumberModule(2, 1);
    // The channels follow their modules, otherwise each module would list the channels of the
    // other.
    renumberChannels({{1, 2}, {2, 1}});
    {
        TNavigator nav(net, navHost);
        nav.BuildNavigator();
        QStringList rowKeys;
        for (const TRuzurodaRow& row : Fill("B0")) {
            if (!KeyIs(row.Key, 'H'))
                continue;
            SCOPED_TRACE(row.Caption.toStdString());
            rowKeys << row.Key;
            const TNavNode* node = nav.Model().FindKey(row.Key);
            ASSERT_NE(node, nullptr);
            // The tree puts a prefix and " - " before the name, so the end of the caption is
            // compared.
            EXPECT_TRUE(node->Caption.endsWith(" - " + row.Caption)) << node->Caption.toStdString();
            // Selecting by the row's key must bring the module table to the module that the row
            // names.
            nav.ListViewChange(row.Key);
            EXPECT_EQ(modules().FRecord.Name.str(), row.Caption);
            // The module's own view lists the channels the tree shows below it.
            EXPECT_EQ(Fill(row.Key).size(), node->Children.size());
        }
        rowKeys.sort();
        EXPECT_EQ(rowKeys, (QStringList{"H1", "H2"}));
    }
    net.CloseProject();

    // A single panel lists the repeaters of its first module, found by that module's number.
    MakeProject("H", 1, 1);
    // No module is added in this part: the single panel is created with one.
    ASSERT_TRUE(modules().FindFirstOfNode(0));
    const int position = modules().FRecNo;
    ASSERT_TRUE(modules().FChannels->FindChannel(modules().FRecord.RecNo, 4));
    modules().FChannels->FRecord.RepeaterFitted = 1;
    modules().FChannels->Post();
    // The row's key uses the channel's own record number, which the renumbering below leaves as it
    // is.
    const int channel = modules().FChannels->FRecNo;
    // The channels are moved while the module record still holds its old number, because that
    // number is read here as the one to replace. The module itself follows.
    renumberChannels({{modules().FRecord.RecNo, 7}});
    renumberModule(position, 7);
    TNavigator nav(net, navHost);
    nav.BuildNavigator();
    // The repeater has to be found in the tree and in the list under the same key, although the
    // module's number 7 no longer matches its position.
    ASSERT_NE(nav.Model().FindKey(MakeKey('r', channel)), nullptr);
    EXPECT_TRUE(Keys(Fill("B0")).contains(MakeKey('r', channel)));
}

}  // namespace
