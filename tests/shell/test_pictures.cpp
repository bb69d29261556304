// The program's own picture set: every picture the tree, the list beside it and the tool bars ask
// for has a drawing of its own that shows at 16 and 32 pixels, different things look different,
// and a project holding every kind of item shows nothing but drawn pictures. A helper, run when
// PELLORIN_SCREENSHOT_DIR names a folder, photographs the window with a generated project open.
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WTest.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "ruzuroda/ZpAddBar.h"
#include "ui/ZpRuzurodaList.h"
#include "ui/ZpLoad.h"
#include "shell/ZpMain.h"
#include "ui/ZpNavigator.h"
#include "ui/ZpNavigatorView.h"
#include "tests/shell/ShellFixtures.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

struct TDrawn {
    int index;
    const char* what;
};

// Every index the navigator's picture rules, the list's row rules and the tool bars' New, device
// and I/O operation items can give, with what it stands for.
const TDrawn kDrawn[] = {
    {0, "site (and an item whose record cannot be read)"},
    {1, "panel, one or two loops"},
    {2, "loop with devices"},
    {3, "I/O module"},
    {4, "New, nothing to add"},
    {6, "I/O unit and other loop devices"},
    {7, "sensor, heat detector, base"},
    {8, "call point"},
    {9, "sounder"},
    {10, "common sub-address"},
    {11, "device with a base sounder"},
    {12, "cause-and-effect folder"},
    {13, "action"},
    {14, "disablement"},
    {15, "cause, any input"},
    {16, "cause, all inputs"},
    {17, "cause, coincidence"},
    {18, "effect, intermittent"},
    {19, "effect, continuous"},
    {20, "test mode"},
    {21, "silent test"},
    {22, "audible test"},
    {23, "panel I/O folder"},
    {24, "zone in use"},
    {25, "display repeater"},
    {26, "loop over its sounder current"},
    {27, "empty loop"},
    {28, "modem"},
    {29, "indicator and notification modules"},
    {32, "high-output sounder"},
    {33, "notification channel"},
    {34, "panel, four loops"},
    {35, "second-protocol panel, four loops"},
    {36, "second-protocol panel, one or two loops"},
    {37, "panel without loops"},
    {38, "panel output"},
    {39, "panel input"},
    {40, "input channel"},
    {41, "output channel"},
    {42, "zone without items"},
    {43, "single-panel panel"},
    {44, "sub-address"},
    {45, "input sub-address, contact monitor"},
    {46, "sounder board"},
    {47, "relay board"},
    {48, "effect, march time"},
    {49, "zone board"},
    {50, "dialer"},
    {51, "beacon"},
    {52, "area"},
    {53, "areas folder, extension module"},
    {54, "group"},
    {55, "area inputs"},
    {56, "area outputs"},
    {57, "repeater module"},
    {58, "beacon with a base sounder"},
    {59, "sensor mode change"},
    {60, "sensor mode change, its sensors"},
    {62, "cause, inverted"},
    {63, "project file"},
    {66, "mimic module"},
    {67, "remote indicator"},
    {68, "switch monitor"},
    {69, "function input"},
    {70, "variant panel"},
    {71, "platform sounder"},
    {72, "base sounder with beacon"},
    {74, "sounder beacon"},
    {75, "high-output sounder, second kind"},
    {76, "output module"},
    {77, "earlier input device"},
    {78, "earlier call point"},
    {79, "earlier base"},
    {80, "earlier multi I/O unit"},
    {82, "compact panel (the add bar's variant panel items)"},
};

QString DrawingFile(int index)
{
    return QStringLiteral(":/pictures/%1.svg").arg(index, 2, 10, QLatin1Char('0'));
}

QImage Rendered(const QIcon& icon, int size)
{
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

int PaintedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The neutral frame an index without a drawing of its own gets.
QImage NeutralFrame(int size)
{
    TNavigatorView::Picture(0);  // registers the pictures' resources
    return Rendered(QIcon(QStringLiteral(":/pictures/none.svg")), size);
}

TEST(PictureSet, EveryIndexInUseHasItsOwnDrawingAtBothSizes)
{
    EXPECT_TRUE(TNavigatorView::Picture(-1).isNull());
    for (int size : {16, 32}) {
        const QImage neutral = NeutralFrame(size);
        ASSERT_EQ(neutral.size(), QSize(size, size)) << "the SVG icon engine did not draw";
        for (const TDrawn& d : kDrawn) {
            SCOPED_TRACE(testing::Message() << d.index << " " << d.what << " at " << size << " px");
            ASSERT_TRUE(QFile::exists(DrawingFile(d.index)));
            const QIcon icon = TNavigatorView::Picture(d.index);
            ASSERT_FALSE(icon.isNull());
            const QImage image = Rendered(icon, size);
            ASSERT_EQ(image.size(), QSize(size, size));
            // The index's own drawing, not a speck and not the neutral frame.
            EXPECT_EQ(image, Rendered(QIcon(DrawingFile(d.index)), size));
            EXPECT_GE(PaintedPixels(image), size * size / 5);
            EXPECT_GT(DifferingPixels(image, neutral), size * size / 10);
            // Loaded once: the tree asks for the same pictures for every node.
            EXPECT_EQ(TNavigatorView::Picture(d.index).cacheKey(), icon.cacheKey());
        }
    }
}

TEST(PictureSet, EveryDrawingStaysInsideItsBox)
{
    // Drawn over a margin of four units at four pixels a unit: whatever falls outside the 16
    // units would be cut off in the tree.
    TNavigatorView::Picture(0);  // registers the pictures' resources
    for (const TDrawn& d : kDrawn) {
        QSvgRenderer renderer(DrawingFile(d.index));
        ASSERT_TRUE(renderer.isValid()) << d.index;
        renderer.setViewBox(QRectF(-4, -4, 24, 24));
        QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                outside += !QRect(16, 16, 64, 64).contains(x, y) && qAlpha(image.pixel(x, y)) > 0;
        EXPECT_EQ(outside, 0) << d.index << " " << d.what;
    }
}

TEST(PictureSet, DifferentThingsLookDifferent)
{
    // Every pair of drawings differs in enough pixels at 16 px to tell apart, the families the
    // engineer scans a loop for (sensor, call point, sounder, beacon, base sounder, I/O unit,
    // I/O module) among them.
    std::map<int, QImage> images;
    for (const TDrawn& d : kDrawn)
        images[d.index] = Rendered(TNavigatorView::Picture(d.index), 16);
    for (size_t i = 0; i < std::size(kDrawn); ++i)
        for (size_t j = i + 1; j < std::size(kDrawn); ++j)
            EXPECT_GE(DifferingPixels(images[kDrawn[i].index], images[kDrawn[j].index]), 12)
                << kDrawn[i].index << " " << kDrawn[i].what << " and " << kDrawn[j].index << " " << kDrawn[j].what;
}

// A project with an item of every kind the tree and the list picture: panels of each kind, every
// catalogue device type of each loop protocol, base sounders under their hosts, the device types
// that have left the catalogue, every module type that opens no window on being added or selected,
// modem, dialer and panel I/O, and cause-and-effect entries of each logic and output mode.
class MainWindowPictures : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        main->resize(1280, 900);
        main->show();
    }

    TNetwork& Net() { return main->Network(); }
    TNetNode& Nodes() { return *Net().FNodes; }
    RDeviceRec& Device(int n) { return Nodes().FLoops->FDevices->At(n); }

    int AddPanel(const char* protocol, int loops, bool variant = false)
    {
        EXPECT_TRUE(Net().AddNode(QStringLiteral("Panel %1").arg(++panels), QString::fromLatin1(protocol), false, variant));
        const int panel = Nodes().FRecNo;
        Nodes().FRecord.NodeNumber = uint16_t(panels);
        Nodes().FRecord.LoopCount = uint16_t(loops);
        Nodes().Post();
        Nodes().SetLoopCount(0, Nodes().FRecord.Protocol);
        return panel;
    }
    int Loop(int panel, int number)
    {
        EXPECT_TRUE(Nodes().FLoops->FindLoop(panel, number));
        return Nodes().FLoops->FRecNo;
    }
    int AddDevice(int panel, int loop, int type, int address)
    {
        EXPECT_TRUE(Nodes().GotoRecord(panel));
        EXPECT_TRUE(Nodes().AddDevice(TPanelRecNo{panel}, TLoopRecNo{loop}, TDeviceType{type}, address, 1, QString()))
            << "type " << type << " at " << address;
        return Nodes().FLoops->FDevices->FRecNo;
    }
    void AddBaseSounder(int panel, int loop, int hostType, int baseType, int address)
    {
        const int host = AddDevice(panel, loop, hostType, address);
        const int base = AddDevice(panel, loop, baseType, address + 127);
        Device(host).HasBaseSounder = 1;
        Device(host).BaseSounderRecNo = uint16_t(base);
    }
    // An entry with both sides, so the navigator keeps it as it is.
    template <typename Table>
    void GiveSides(Table& table, int op, int outputType)
    {
        table.FRecord.InputCount = 1;
        table.FRecord.OutputCount = 1;
        table.FRecord.Operator = int16_t(op);
        table.FRecord.OutputType = int16_t(outputType);
        table.Post();
    }

    void BuildEveryKindOfItem()
    {
        ASSERT_TRUE(main->CreateProject(temp.filePath("Zoo.avl"), 0));
        // Every device type of each protocol, loop after loop, on panels of four loops.
        std::map<char, int> byProtocol;
        for (const char* protocol : {"H", "A", "U"}) {
            const int panel = byProtocol[protocol[0]] = AddPanel(protocol, 4);
            int loopNumber = 0;
            int address = 0;
            for (int t = 0; t <= MaxDeviceType; ++t) {
                RDeviceTemplateV2 d;
                GetDeviceTemplate(t, d);
                if (d.Protocol != protocol[0] || d.Kind == DeviceKindNone)
                    continue;
                if (++address > 60) {
                    ++loopNumber;
                    address = 1;
                }
                AddDevice(panel, Loop(panel, loopNumber), t, address);
            }
        }
        // On the last loops, which those leave free: base sounders under a sensor, under a beacon,
        // one that carries a beacon and a platform sounder; then the types that have left the
        // catalogue, as old projects still hold them.
        const int h = byProtocol['H'];
        AddBaseSounder(h, Loop(h, 3), 11, 7, 1);
        AddBaseSounder(h, Loop(h, 3), 76, 7, 2);
        AddBaseSounder(h, Loop(h, 3), 11, 113, 3);
        AddBaseSounder(byProtocol['U'], Loop(byProtocol['U'], 3), 83, 101, 1);
        for (int type : {128, 132, 133, 134})
            Device(AddDevice(h, Loop(h, 2), 11, type - 120)).DeviceType = uint16_t(type);
        const int panel = AddPanel("H", 2);
        // Type 9 asks for its mimic set-up when added and type 16 opens its editor when selected.
        int address = 0;
        for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 15, 32}) {
            ASSERT_TRUE(Nodes().GotoRecord(panel));
            ASSERT_TRUE(Nodes().AddIOModule(panel, QStringLiteral("Module %1").arg(type), ++address, type, false));
        }
        ASSERT_TRUE(Nodes().GotoRecord(panel));
        Nodes().FRecord.ModemAttached = 1;
        Nodes().FRecord.DialerFitted = 1;
        Nodes().Post();
        AddPanel("A", 2);
        AddPanel("L", 0);
        AddPanel("0", 0);
        AddPanel("H", 2, true);

        ASSERT_TRUE(Net().AddAction(QStringLiteral("All, march")));
        GiveSides(*Net().FActions, 1, OutputModeMarch());
        ASSERT_TRUE(Net().AddAction(QStringLiteral("Coincidence, continuous")));
        GiveSides(*Net().FActions, 4, OutputModeContinuous());
        ASSERT_TRUE(Net().AddAction(QStringLiteral("Any, intermittent")));
        GiveSides(*Net().FActions, 2, OutputModeIntermittent());
        ASSERT_TRUE(Net().AddDisablement(QStringLiteral("Disablement")));
        GiveSides(*Net().FDisablements, 2, 0);
        ASSERT_TRUE(Net().AddTest(QStringLiteral("Silent")));
        GiveSides(*Net().FTests, 2, 0);
        ASSERT_TRUE(Net().AddTest(QStringLiteral("Audible")));
        GiveSides(*Net().FTests, 2, 1);
        // A group is a cause only.
        ASSERT_TRUE(Net().AddGroup(QStringLiteral("Not")));
        Net().FGroups->FRecord.InputCount = 1;
        Net().FGroups->FRecord.Operator = 8;
        Net().FGroups->Post();
        ASSERT_TRUE(Net().AddMode(QStringLiteral("Night")));
        main->BuildNavigator();
    }

    int panels = 0;
};

TEST_F(MainWindowPictures, EveryItemOfTheTreeTheListAndTheToolBarsShowsADrawing)
{
    DialogScript dialogs;  // any message box fails the test
    BuildEveryKindOfItem();
    std::map<int, QString> seen;  // picture index -> where it was first seen
    const auto note = [&seen](int index, const QString& where) {
        if (index >= 0)
            seen.emplace(index, where);
    };
    const auto toolBarImages = [&](const QString& key) {
        note(main->CommandItem(QStringLiteral("actNewItem"))->property("ImageIndex").toInt(), key + " New");
        if (auto* cmdNew = main->findChild<QToolButton*>(QStringLiteral("cmdNew")))
            note(cmdNew->property("ImageIndex").toInt(), key + " New button");
        note(main->CommandItem(QStringLiteral("mnuDeviceOperations"))->property("ImageIndex").toInt(), key + " operations");
    };
    // Each node is selected in turn, so the list shows what lies below it and the tool bars follow.
    std::function<void(TNavNode*)> visit = [&](TNavNode* node) {
        note(node->Picture, QStringLiteral("tree ") + node->Key());
        main->Navigator().SelectNode(node);
        for (const TRuzurodaRow& row : main->RuzurodaList().Rows())
            note(row.Image, QStringLiteral("list of ") + node->Key() + QStringLiteral(" row ") + row.Key);
        for (const TAddBarItem& item : AddBarItems(main->Network(), node->Key(), false, false, {}).Items)
            note(item.Image, QStringLiteral("add bar of ") + node->Key() + QStringLiteral(" item ") + item.Key);
        toolBarImages(node->Key());
        for (TNavNode* child : node->Children)
            visit(child);
    };
    TNavNode* root = main->Navigator().Model().FirstTopNode();
    ASSERT_NE(root, nullptr);
    visit(root);
    // Every device family of the add bar's 'A' loops, and the start page's items.
    TFamilyButtons families{true, true, true, true, true, true};
    for (const TAddBarItem& item : FamilyListItems(families, false))
        note(item.Image, QStringLiteral("add bar family item ") + item.Key);
    for (const TAddBarItem& item : StartPageAddItems())
        note(item.Image, QStringLiteral("start item ") + item.Key);

    std::set<int> drawn;
    for (const TDrawn& d : kDrawn)
        drawn.insert(d.index);
    for (const auto& [index, where] : seen) {
        EXPECT_TRUE(drawn.count(index)) << index << " is not in the table of drawn pictures: " << where.toStdString();
        EXPECT_TRUE(QFile::exists(DrawingFile(index))) << index << " has no drawing: " << where.toStdString();
    }
    // The walk reached every loop-device family, so the checks above looked at them.
    for (int family : {6, 7, 8, 9, 11, 32, 45, 51, 58, 67, 68, 71, 72, 74, 75, 77, 78, 79, 80})
        EXPECT_TRUE(seen.count(family)) << family;

}

// Photographs of the window for a person to look at, not a check: skipped unless
// PELLORIN_SCREENSHOT_DIR names the folder that receives them. A project made by the generator is
// opened, the tree is expanded down to sub-addresses, and the picture set is laid out beside its
// numbers at both sizes.
TEST_F(MainWindowPictures, ScreenshotsOfAGeneratedProject)
{
    const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PELLORIN_SCREENSHOT_DIR names no folder for the screenshots";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString project = temp.filePath(QStringLiteral("Generated.avl"));
    ASSERT_EQ(QProcess::execute(QStringLiteral(GENPROJECT_EXE),
                                {"--out", project, "--panels", "4", "--loops", "2", "--fill", "30", "--entries", "5"}),
              0);
    DialogScript dialogs;  // the open asks nothing of a project the generator wrote
    main->OpenProject(project, false);
    ASSERT_TRUE(main->ProjectFiles().FProjectOpen);

    TNavigatorModel& model = main->Navigator().Model();
    QTreeView* tree = main->TreeView;
    const auto expand = [&](TNavNode* node) { tree->expand(model.IndexOf(node)); };
    const auto childOf = [](TNavNode* node, QChar letter, int nth = 0) -> TNavNode* {
        for (TNavNode* child : node->Children)
            if (child->Key().at(0) == letter && nth-- == 0)
                return child;
        return nullptr;
    };
    const auto shoot = [&](const QString& name) {
        tree->scrollToTop();
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(main->grab().save(path)) << path.toStdString();
        std::printf("screenshot: %s\n", qPrintable(path));
    };
    TNavNode* root = model.FirstTopNode();
    ASSERT_NE(root, nullptr);
    expand(root);

    // The first panel's loops, and every device of its first loop down to its sub-addresses; the
    // list shows that loop's devices.
    TNavNode* panel = childOf(root, u'B');
    ASSERT_NE(panel, nullptr);
    expand(panel);
    for (TNavNode* loop : panel->Children)
        if (loop->Key().at(0) == u'C')
            expand(loop);
    TNavNode* loop = childOf(panel, u'C');
    ASSERT_NE(loop, nullptr);
    for (TNavNode* device : loop->Children)
        expand(device);
    main->Navigator().SelectNode(loop);
    shoot(QStringLiteral("main-window-devices.png"));

    // The second panel's other loop protocol with its panel I/O folder and modules, the relay
    // board's outputs, and the first cause-and-effect entry of each kind with its sides; the list
    // shows the first module's inputs.
    tree->collapse(model.IndexOf(panel));
    TNavNode* second = childOf(root, u'B', 1);
    ASSERT_NE(second, nullptr);
    expand(second);
    if (TNavNode* relays = childOf(second, u'H', 1))
        expand(relays);
    if (TNavNode* entries = childOf(root, u'J')) {
        expand(entries);
        for (QChar kind : {u'G', u'F', u'g', u'y'})
            if (TNavNode* entry = childOf(entries, kind))
                expand(entry);
    }
    if (TNavNode* module = childOf(second, u'H'))
        main->Navigator().SelectNode(module);
    shoot(QStringLiteral("main-window-modules.png"));

    // The picture set, each at 16 and at 32 pixels beside its index.
    const int columns = 6;
    const int cellWidth = 230;
    const int cellHeight = 40;
    const int rows = int(std::size(kDrawn) + columns - 1) / columns;
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (size_t i = 0; i < std::size(kDrawn); ++i) {
        const QPoint at(int(i % columns) * cellWidth + 4, int(i / columns) * cellHeight + 4);
        const QIcon icon = TNavigatorView::Picture(kDrawn[i].index);
        painter.drawPixmap(at + QPoint(0, 8), icon.pixmap(16, 16));
        painter.drawPixmap(at + QPoint(20, 0), icon.pixmap(32, 32));
        painter.drawText(QRect(at + QPoint(58, 0), QSize(cellWidth - 62, 32)), Qt::AlignVCenter | Qt::TextWordWrap,
                         QString::number(kDrawn[i].index) + QStringLiteral("  ") + QString::fromLatin1(kDrawn[i].what));
    }
    painter.end();
    const QString sheetPath = QDir(folder).filePath(QStringLiteral("pictures.png"));
    EXPECT_TRUE(sheet.save(sheetPath)) << sheetPath.toStdString();
    std::printf("screenshot: %s\n", qPrintable(sheetPath));
}

}  // namespace
