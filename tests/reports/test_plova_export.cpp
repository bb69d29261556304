// The PLOVA export: its number forms, a small file byte for byte, networks read back by a reader
// that walks the file by its counts to the exact end, and the command's list, save, cancel and
// failure paths.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "model/WDevice.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unBaseConsts.h"
#include "model/unWTGeneralUtils.h"
#include "reports/ZpConversionExport.h"
#include "reports/ZpPlovaExport.h"
#include "reports/ZpReportCommands.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/DiskFull.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpStrings.h"

namespace {

// ---- A reader that trusts the counts ----

struct TPlovaDevice {
    int Type = 0, Address = 0;
    // Kept as text because the file pads it to two digits: the sub-addresses of a three-point
    // device read back as "00", "01" and "02", and a number would lose the zero.
    QByteArray Sub;
    bool Base = false;
    int Zone = 0, Action = 0;
    QByteArray Location;
};
struct TPlovaLoop {
    // As the file gives it: the model counts loops from 0, the file from 1 plus the panel's
    // LoopOffset, so loop 0 with an offset of 2 reads back as 3.
    int Number = 0;
    QList<TPlovaDevice> Devices;
};
// A panel point or an I/O channel: zone, text, type or number, output flag, input action.
struct TPlovaPoint {
    int Zone = 0;
    QByteArray Text;
    // The type for a panel point (25 to 29 for the panel control points), the number counted from
    // 1 for a channel.
    int Number = 0;
    bool Output = false;
    int Action = 0;
};
struct TPlovaModule {
    QByteArray Name;
    int Address = 0, Type = 0;
    QList<TPlovaPoint> Channels;
};
struct TPlovaPanel {
    QByteArray Name, Text;
    int Node = 0;
    // Time stays the raw text, so that a test can compare its leading blank and its exponent
    // digits exactly.
    QByteArray Letter, Time;
    QList<TPlovaLoop> Loops;
    QList<TPlovaPoint> Points;
    QList<TPlovaModule> Modules;
};
struct TPlovaFile {
    QList<QByteArray> Header;  // the lines before "[PANELS]"
    QList<TPlovaPanel> Panels;
    // One row of eight lines for each catalogue type, with the type as index. Stays empty for
    // version 1, which has no catalogue.
    QList<QList<QByteArray>> Templates;
    QString Problem;  // empty when the walk ended exactly at the file's end
};

// Splits the file into lines once, then walks them strictly forward. The format has no end marks,
// so a wrong count anywhere puts the next tag or number out of step and shows up as a problem.
// Reading goes on with empty or zero values after a problem; the loops stop by testing m_problem.
class TPlovaReader {
public:
    TPlovaReader(const QByteArray& file, bool version1) : m_version1(version1)
    {
        // Returning here leaves m_lines empty. A later Read() then fails at its first line, but
        // fail() keeps the problem reported here.
        if (!file.endsWith("\r\n")) {
            fail("the file does not end with CR LF");
            return;
        }
        // Without the final CR LF the split yields no empty entry at the end: "a\r\nb\r\n" becomes
        // "a\r" and "b". An extra entry would look like a line left over after the walk.
        m_lines = file.first(file.size() - 2).split('\n');
        for (QByteArray& line : m_lines) {
            // The last line has already lost its CR together with the final CR LF, so it is
            // neither tested for one nor shortened.
            if (&line != &m_lines.last()) {
                if (!line.endsWith('\r'))
                    fail("a line ends without CR");
                line.chop(1);
            }
            // A CR still present after the chop came from a text whose line break was not turned
            // into a blank.
            if (line.contains('\r'))
                fail("a CR inside a line");
        }
    }

    // Walks the whole file in its fixed order and returns what was read, even after a problem.
    // Call it once per reader, since m_at is not set back.
    TPlovaFile Read()
    {
        TPlovaFile f;
        // Version 2 has a fourth header line, "PLOVA", between the version number and the date;
        // version 1 goes from the version straight to the date.
        for (int i = 0; i < (m_version1 ? 3 : 4); ++i)
            f.Header << next();
        tag("[PANELS]");
        const int panels = count();
        // This tag stands once before the first panel and is not repeated. With two panels the
        // file has "[PANELS]", "2", "[PANEL]" and then both blocks in a row, so reading the tag
        // inside the loop would fail at the second panel.
        tag("[PANEL]");
        // The problem test ends the loop as soon as the walk is out of step; otherwise a wrongly
        // read large number could keep it running on empty lines.
        for (int p = 0; p < panels && m_problem.isEmpty(); ++p)
            f.Panels << panel();
        if (!m_version1) {
            tag("[DATA]");
            // The number after "[DATA]" is the highest type and not a count, hence the "<=" below:
            // a value of 2 means three rows, for types 0, 1 and 2.
            const int highest = count();
            tag("[TEMPLATES]");
            for (int t = 0; t <= highest && m_problem.isEmpty(); ++t) {
                QList<QByteArray> row;
                for (int i = 0; i < 8; ++i)
                    row << next();
                f.Templates << row;
            }
        }
        // Counts that are too small would otherwise pass unseen, because the walk would simply
        // stop before the surplus lines.
        if (m_problem.isEmpty() && m_at != m_lines.size())
            fail("lines left after the walk");
        f.Problem = m_problem;
        return f;
    }

private:
    void fail(const QString& why)
    {
        // The first problem is the cause and later ones mostly follow from it, so later calls
        // change nothing.
        if (m_problem.isEmpty())
            m_problem = why + QStringLiteral(" (line %1)").arg(m_at + 1);
    }
    QByteArray next()
    {
        // At the end m_at stays where it is and the caller gets an empty line, so it can go on
        // without an index check of its own.
        if (m_at >= m_lines.size()) {
            fail("the file ends early");
            return {};
        }
        return m_lines[m_at++];
    }
    void tag(const char* expected)
    {
        // The line is used up even when it does not match, so a missing tag shifts everything
        // after it by one line.
        const QByteArray line = next();
        if (line != expected)
            fail(QStringLiteral("\"%1\" where \"%2\" belongs").arg(QString::fromLatin1(line), expected));
    }
    int number()
    {
        // toInt() gives 0 for a text that is no number, so callers go on with 0 after the problem
        // is noted.
        bool ok = false;
        const QByteArray line = next();
        const int value = line.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" is no number").arg(QString::fromLatin1(line)));
        return value;
    }
    int count()
    {
        const int n = number();
        // A negative count would make the loops run zero times and look like an empty list, so it
        // is reported here.
        if (n < 0)
            fail("a negative count");
        return n;
    }
    bool flag()
    {
        const QByteArray line = next();
        // The two words must match exactly, in capitals. Other text is noted as a problem and
        // reads as false.
        if (line != "TRUE" && line != "FALSE")
            fail(QStringLiteral("\"%1\" is no flag").arg(QString::fromLatin1(line)));
        return line == "TRUE";
    }
    // The five lines that a panel point and an I/O channel have in common. The "[IO CHANNEL]" tag
    // in front of a channel is read by panel(), because panel points have no such tag.
    TPlovaPoint point()
    {
        TPlovaPoint p;
        p.Zone = number();
        p.Text = next();
        p.Number = number();
        p.Output = flag();
        p.Action = number();
        return p;
    }
    // Reads one panel from its name to the last channel of its last module. Only the nested counts
    // tell where the block ends and the next panel's name begins.
    TPlovaPanel panel()
    {
        TPlovaPanel p;
        p.Name = next();
        p.Text = next();
        p.Node = number();
        p.Letter = next();
        p.Time = next();
        tag("[LOOPS]");
        const int loops = count();
        for (int l = 0; l < loops && m_problem.isEmpty(); ++l) {
            TPlovaLoop loop;
            tag("[LOOP]");
            loop.Number = number();
            tag("[DEVICES]");
            // Counts sub-addresses and not devices: one device with three sub-addresses gives 3
            // here and three "[DEVICE]" entries with the same type and address.
            const int points = count();
            for (int d = 0; d < points && m_problem.isEmpty(); ++d) {
                TPlovaDevice device;
                tag("[DEVICE]");
                device.Type = number();
                device.Address = number();
                device.Sub = next();
                device.Base = flag();
                device.Zone = number();
                device.Action = number();
                device.Location = next();
                loop.Devices << device;
            }
            p.Loops << loop;
        }
        tag("[PANEL I/O]");
        // Points follow one another without a tag each, unlike loops, devices and channels, so a
        // wrong count shows up only at "[IO MODULES]" or in a line that is no number or flag.
        const int points = count();
        for (int i = 0; i < points && m_problem.isEmpty(); ++i)
            p.Points << point();
        tag("[IO MODULES]");
        const int modules = count();
        for (int m = 0; m < modules && m_problem.isEmpty(); ++m) {
            TPlovaModule module;
            // A module also starts directly with its name, with no tag before it.
            module.Name = next();
            module.Address = number();
            module.Type = number();
            tag("[IO CHANNELS]");
            const int channels = count();
            for (int c = 0; c < channels && m_problem.isEmpty(); ++c) {
                tag("[IO CHANNEL]");
                module.Channels << point();
            }
            p.Modules << module;
        }
        return p;
    }

    bool m_version1;
    QList<QByteArray> m_lines;
    // Index of the next line to read. It moves only in next() and does not pass m_lines.size().
    int m_at = 0;
    // Empty as long as the walk is in step; it is both the result and the stop signal for the
    // loops.
    QString m_problem;
};

// Test Problem before using the lists: after a failed walk they may be short or hold zeros.
TPlovaFile readPlova(const QByteArray& file, bool version1) { return TPlovaReader(file, version1).Read(); }

// ---- Number forms ----

TEST(PlovaExport, ChangeTimeIsTwentyThreeCharactersInScientificForm)
{
    // The width is a sign or blank, one digit, the point, 14 decimals and "E" with a sign and four
    // digits: 1 + 1 + 1 + 14 + 6 = 23. So 45321.5 is 4.53215 times ten to the fourth and ends in
    // "E+0004". A value that is not a number is written as zero.
    const struct {
        double stamp;
        const char* text;
    } cases[] = {
        {45321.5, " 4.53215000000000E+0004"},   {0, " 0.00000000000000E+0000"},
        {-1.25, "-1.25000000000000E+0000"},     {0.000123, " 1.23000000000000E-0004"},
        {99999.999999999999, " 1.00000000000000E+0005"},  // rounds up into the next power of ten
        {std::numeric_limits<double>::quiet_NaN(), " 0.00000000000000E+0000"},
    };
    // The same in a language whose decimal mark is a comma.
    for (const char* language : {"C", "de_DE.UTF-8"}) {
        NumericLocaleScope numbers(language);
        // Stops when the language cannot be set, since the comparison would then say nothing about
        // a decimal comma.
        ASSERT_TRUE(numbers.Set()) << language;
        for (const auto& c : cases) {
            EXPECT_EQ(PlovaTimeText(c.stamp), QByteArray(c.text)) << c.stamp << " " << language;
            EXPECT_EQ(PlovaTimeText(c.stamp).size(), 23);
        }
    }
}

TEST(PlovaExport, ChannelCountsByModuleType)
{
    // Types 6, 16 and 32 have no channels, type 3 has ten, types 4 and 8 have eight, and the other
    // types listed have sixteen. The project tests below count on these numbers when they read
    // modules back.
    const struct {
        int type, channels;
    } cases[] = {{3, 10}, {4, 8}, {8, 8}, {6, 0}, {16, 0}, {32, 0}, {1, 16}, {2, 16}, {9, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(ExportChannelCount(c.type), c.channels) << c.type;
}

// ---- Files of a project ----

// A catalogue type of the protocol with that many sub-addresses.
int typeWith(char protocol, int subAddresses)
{
    for (int type = 0; type <= MaxDeviceType; ++type) {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        // The first match wins, so the same catalogue gives the same type in every test. Entries
        // for the USA only are passed over.
        if (t.Protocol == protocol && t.SubAddressCount == subAddresses && t.USAOnly == 0)
            return type;
    }
    // No such type. A test that needs a certain number of sub-addresses should check for this with
    // ASSERT_GE before it adds devices.
    return -1;
}

// An open, empty project in a temporary folder. The helpers work on the model's current records:
// they find or add a record, change FRecord and store it with Post(), so each of them may leave
// another record current than before.
class PlovaProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Name, version and date are fixed here because they come back in the file's header.
        // Version 1 writes "4.00" in place of the program version set here.
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProgramVersion = QStringLiteral("6.1234");
        gReleaseDate = QStringLiteral("01/02/2027");
        gProductMode = 0;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(net().CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
    }
    void TearDown() override
    {
        net().CloseProject();
        // The list form is a global that outlives the command. Deleting it is harmless when no
        // list was shown, and the null pointer keeps the next test from using a dead form.
        delete frmStrings;
        frmStrings = nullptr;
    }

    TNetwork& net() { return context.network; }
    TNetNode& nodes() { return *net().FNodes; }

    // The options are version 1 first, then panel control: {true, false} is a version 1 file,
    // {false, true} a version 2 file with the control points. leftOut may be null when a test does
    // not care about devices left out.
    QByteArray exported(const TPlovaOptions& options, std::vector<TPlovaLeftOut>* leftOut = nullptr)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WritePlovaFile(net(), buffer, options, leftOut));
        return bytes;
    }

    int addPanel(const QString& protocol, int nodeNumber, int loops)
    {
        EXPECT_TRUE(net().AddNode(QStringLiteral("Panel %1").arg(nodeNumber), protocol, false, false));
        // Taken while the new panel is still the current record; the calls below work through the
        // same cursor.
        const int recNo = nodes().FRecNo;
        nodes().FRecord.NodeNumber = uint16_t(nodeNumber);
        nodes().FRecord.LoopCount = uint16_t(loops);
        // A fixed change time makes the time line predictable: 45321.5 is written as "
        // 4.53215000000000E+0004".
        nodes().FRecord.ChangeTime = 45321.5;
        nodes().Post();
        nodes().SetLoopCount(0, protocol.at(0).toLatin1());
        // Makes the new panel current again after the loops are set up.
        nodes().GotoRecord(recNo);
        return recNo;
    }
    // Takes the loop number counted from 0 and returns the loop's record number, which is what
    // AddDevice and FindAddress are given.
    int loopOf(int panel, int loop = 0)
    {
        EXPECT_TRUE(nodes().FLoops->FindLoop(panel, loop));
        return nodes().FLoops->FRecNo;
    }
    // Adds a device and gives back its first sub-device's record number.
    int addDevice(int panel, int type, int address, int zone, const QString& location, int loop = 0)
    {
        EXPECT_TRUE(nodes().AddDevice({panel}, {loopOf(panel, loop)}, {type}, address, zone, location)) << type;
        // Relies on AddDevice leaving the new device current. The sub-devices lie in consecutive
        // records, so callers reach the second and third with first + 1 and first + 2.
        return nodes().FLoops->FDevices->FRecord.FirstSubDevice;
    }
    // Returns nothing because the ASSERT macros need a void function. The panel stays current
    // afterwards.
    void setPanel(int panel, const std::function<void(RNodeRec&)>& change)
    {
        ASSERT_TRUE(nodes().GotoRecord(panel));
        change(nodes().FRecord);
        ASSERT_TRUE(nodes().Post());
    }

    // Declared before the context and so destroyed after it: the project's objects are gone before
    // the folder is removed.
    QTemporaryDir dir;
    FakeMainContext context;
};

// A display repeater with one repeater module, version 1, byte for byte.
TEST_F(PlovaProject, ADisplayRepeaterInVersionOneByteForByte)
{
    const int l = addPanel("L", 2, 0);
    // The arguments after the panel and the name are the address, 3, and the type, 6. Type 6 has
    // no channels, so the file ends with a channel count of 0.
    ASSERT_TRUE(nodes().AddIOModule(l, "Lobby", 3, 6, false));
    setPanel(l, [](RNodeRec& r) {
        r.Name.setBytes("Reception");
        r.PanelText.setBytes("Front desk");
        r.ChangeTime = 45321.5;
    });
    // The second line is "4.00" although the program version is 6.1234, and nothing follows the
    // last module, as version 1 has no "[DATA]" and no "[TEMPLATES]".
    const QByteArray golden = "Pellorin\r\n"
                              "4.00\r\n"
                              "01/02/2027\r\n"
                              "[PANELS]\r\n"
                              "1\r\n"
                              "[PANEL]\r\n"
                              "Reception\r\n"
                              "Front desk\r\n"
                              "2\r\n"
                              "L\r\n"
                              " 4.53215000000000E+0004\r\n"
                              "[LOOPS]\r\n"
                              "0\r\n"
                              "[PANEL I/O]\r\n"
                              "0\r\n"
                              "[IO MODULES]\r\n"
                              "1\r\n"
                              "Lobby\r\n"
                              "3\r\n"
                              "6\r\n"
                              "[IO CHANNELS]\r\n"
                              "0\r\n";
    std::vector<TPlovaLeftOut> leftOut;
    EXPECT_EQ(exported({true, false}, &leftOut).toStdString(), golden.toStdString());
    EXPECT_TRUE(leftOut.empty());
}

// Two panels in version 2: the panel blocks directly after one another, the loop by its offset,
// every sub-address, the point and channel counts, and the catalogue.
TEST_F(PlovaProject, TwoPanelsInVersionTwoReadBackByTheirCounts)
{
    const int a = addPanel("A", 1, 1);
    const int l = addPanel("L", 2, 0);
    // The panel's loop 0 then gets the number 0 + 1 + 2 = 3 in the file.
    setPanel(a, [](RNodeRec& r) { r.LoopOffset = 2; });
    const int threePoint = typeWith('A', 3);
    ASSERT_GE(threePoint, 0);
    const int first = addDevice(a, threePoint, 7, 3, QStringLiteral("Plant room"));
    // Set on the third sub-device alone, so that the action read back in Devices[2] shows that
    // each sub-address is written from its own record.
    nodes().FLoops->FDevices->FSubDevices->At(first + 2).InputAction = 4;
    // The types 3, 6 and 1 should give 10, 0 and 16 channels. The module without channels stands
    // in the middle, so a wrong count there would upset the one after it.
    ASSERT_TRUE(nodes().AddIOModule(a, "Sounders", 1, 3, false));
    ASSERT_TRUE(nodes().AddIOModule(a, "Repeater", 2, 6, false));
    ASSERT_TRUE(nodes().AddIOModule(a, "General", 3, 1, false));

    for (const bool control : {false, true}) {
        SCOPED_TRACE(control ? "with panel control" : "without");
        const QByteArray file = exported({false, control});
        EXPECT_NE(file.indexOf("[PANELS]\r\n2\r\n[PANEL]\r\nPanel 1\r\n"), -1);
        // The tag's closing bracket keeps "[PANELS]" and "[PANEL I/O]" out of this count.
        EXPECT_EQ(file.count("[PANEL]\r\n"), 1);
        const TPlovaFile f = readPlova(file, false);
        ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
        EXPECT_EQ(f.Header, (QList<QByteArray>{"Pellorin", "6.1234", "PLOVA", "01/02/2027"}));
        ASSERT_EQ(f.Panels.size(), 2);

        const TPlovaPanel& pa = f.Panels[0];
        EXPECT_EQ(pa.Node, 1);
        EXPECT_EQ(pa.Letter, "A");
        EXPECT_EQ(pa.Time, " 4.53215000000000E+0004");
        ASSERT_EQ(pa.Loops.size(), 1);
        EXPECT_EQ(pa.Loops[0].Number, 3);
        ASSERT_EQ(pa.Loops[0].Devices.size(), 3);
        for (int s = 0; s < 3; ++s) {
            const TPlovaDevice& d = pa.Loops[0].Devices[s];
            EXPECT_EQ(d.Type, threePoint);
            EXPECT_EQ(d.Address, 7);
            EXPECT_EQ(d.Sub, QByteArray("0") + QByteArray::number(s));
            EXPECT_FALSE(d.Base);
            EXPECT_EQ(d.Zone, 3);
        }
        EXPECT_EQ(pa.Loops[0].Devices[0].Location, "Plant room");
        EXPECT_EQ(pa.Loops[0].Devices[2].Action, 4);
        // An "A" panel has 25 points, and panel control adds five more at the end with the numbers
        // 25 to 29, so their index and number agree.
        ASSERT_EQ(pa.Points.size(), control ? 30 : 25);
        if (control) {
            const QList<QByteArray> names{"Reset", "Buzz Silence", "Alert", "Evacuate", "Silence"};
            for (int i = 0; i < 5; ++i) {
                const TPlovaPoint& p = pa.Points[25 + i];
                EXPECT_EQ(p.Zone, 0);
                EXPECT_EQ(p.Text, names[i]);
                EXPECT_EQ(p.Number, 25 + i);
                EXPECT_FALSE(p.Output);
                EXPECT_EQ(p.Action, 0);
            }
        }
        ASSERT_EQ(pa.Modules.size(), 3);
        EXPECT_EQ(pa.Modules[0].Name, "Sounders");
        EXPECT_EQ(pa.Modules[0].Type, 3);
        EXPECT_EQ(pa.Modules[0].Channels.size(), 10);
        // Channels are numbered from 1, so the tenth is at index 9.
        EXPECT_EQ(pa.Modules[0].Channels[9].Number, 10);
        EXPECT_EQ(pa.Modules[1].Channels.size(), 0);
        EXPECT_EQ(pa.Modules[2].Address, 3);
        EXPECT_EQ(pa.Modules[2].Channels.size(), 16);

        const TPlovaPanel& pl = f.Panels[1];
        EXPECT_EQ(pl.Letter, "L");
        EXPECT_TRUE(pl.Loops.isEmpty());
        EXPECT_TRUE(pl.Points.isEmpty());

        // Types run from 0 to MaxDeviceType inclusive, which makes one row more than the highest
        // type.
        ASSERT_EQ(f.Templates.size(), MaxDeviceType + 1);
        for (int t = 0; t <= MaxDeviceType; ++t) {
            RDeviceTemplateV2 entry;
            GetDeviceTemplate(t, entry);
            const QList<QByteArray>& row = f.Templates[t];
            EXPECT_EQ(row[0], QByteArray::number(t));
            EXPECT_EQ(row[1], QByteArray::number(entry.Code)) << t;
            EXPECT_EQ(row[4], QByteArray::number(entry.SubAddressCount)) << t;
            // A type with code -1 still has its row, so that the index stays equal to the type,
            // but its texts are empty and its protocol is a single blank.
            if (entry.Code == -1)
                EXPECT_EQ((QList<QByteArray>{row[5], row[6], row[7]}), (QList<QByteArray>{"", " ", ""})) << t;
            else
                EXPECT_EQ(row[6], QByteArray(1, entry.Protocol)) << t;
        }
    }
    (void)l;
}

// A damaged project: each count still tells the entries that follow, a missing channel gives an
// empty entry, and line breaks inside texts become blanks, so that the reader stays in step.
TEST_F(PlovaProject, ADamagedProjectKeepsEveryCountEqualToItsEntries)
{
    const int a = addPanel("H", 1, 1);
    setPanel(a, [](RNodeRec& r) {
        r.Name.setBytes("Line\r\nbreak");
        // Only one loop must be read back below: the count written follows the loops found and not
        // this stored number.
        r.LoopCount = 2;  // one loop exists
    });
    const int threePoint = typeWith('H', 3);
    ASSERT_GE(threePoint, 0);
    const int first = addDevice(a, threePoint, 9, 1, QStringLiteral("x"));
    // Deletes the middle one of three sub-addresses. Two entries remain, and the second must still
    // be "02", its sub-address, and not "01", its position.
    nodes().FLoops->FDevices->FSubDevices->At(first + 1).Deleted = 1;
    nodes().FLoops->FDevices->FSubDevices->At(first + 2).Location.setBytes("Caf\xe9\rend");
    ASSERT_TRUE(nodes().AddIOModule(a, "Relays", 1, 4, false));
    TIOChannel& channels = *nodes().FIOModules->FChannels;
    const int module = nodes().FIOModules->FRecNo;
    for (bool c = channels.FindFirstOfModule(uint16_t(module)); c; c = channels.FindNextOfModule(uint16_t(module)))
        if (channels.FRecord.Number == 2) {
            // No channel of the module has the number 2 now, yet a type 4 module must still list
            // eight channels.
            channels.FRecord.Number = 0;  // no channel 2 any more
            ASSERT_TRUE(channels.Post());
            break;
        }

    const TPlovaFile f = readPlova(exported({false, false}), false);
    ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
    ASSERT_EQ(f.Panels.size(), 1);
    const TPlovaPanel& p = f.Panels[0];
    // Each character of the line break becomes a blank of its own, so CR LF gives two blanks here,
    // while the single CR in the location gives one.
    EXPECT_EQ(p.Name, "Line  break");
    ASSERT_EQ(p.Loops.size(), 1);
    ASSERT_EQ(p.Loops[0].Devices.size(), 2);
    EXPECT_EQ(p.Loops[0].Devices[1].Sub, "02");
    EXPECT_EQ(p.Loops[0].Devices[1].Location, "Caf\xe9 end");
    ASSERT_EQ(p.Modules.size(), 1);
    ASSERT_EQ(p.Modules[0].Channels.size(), 8);
    // Index 1 is channel 2, the one missing. The entry has its number and is otherwise empty, so
    // channels 3 to 8 keep their places.
    const TPlovaPoint& empty = p.Modules[0].Channels[1];
    EXPECT_EQ(empty.Zone, 0);
    EXPECT_EQ(empty.Text, "");
    EXPECT_EQ(empty.Number, 2);
    EXPECT_FALSE(empty.Output);
    EXPECT_EQ(empty.Action, 0);
}

// A device that takes `room` bytes and fails every write after them.
class TFailingDevice : public QBuffer {
public:
    explicit TFailingDevice(qint64 room) : m_room(room) {}

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        // A write that does not fit whole is refused whole, as nothing of it is stored. A write
        // that fills the room exactly still succeeds, which the last check of the test below
        // needs.
        if (size() + length > m_room)
            return -1;
        return QBuffer::writeData(data, length);
    }

private:
    qint64 m_room;
};

// A device failing on the way fails the export, at the start, in the middle and at the last line.
TEST_F(PlovaProject, AWriteThatFailsFailsTheExport)
{
    for (const int node : {1, 2}) {
        const int panel = addPanel("A", node, 1);
        // The remainder keeps addresses within 1 to 126: 125 gives 126 and 126 gives 1, so they
        // repeat over the 500 calls. The number of devices and the long location are there to make
        // the file large.
        for (int address = 1; address <= 500; ++address)
            addDevice(panel, typeWith('A', 1), address % 126 + 1, 1, QString(40, u'x'));
    }
    const qint64 whole = exported({false, true}).size();
    ASSERT_GT(whole, 1 << 16);  // more than one piece is written
    // With one byte too few only the end of the file fails, so the result of the last write has to
    // count as well.
    for (const qint64 room : {qint64(0), whole / 2, whole - 1}) {
        TFailingDevice device(room);
        device.open(QIODevice::WriteOnly);
        EXPECT_FALSE(WritePlovaFile(net(), device, {false, true})) << room;
    }
    // The counter-check: with room for exactly the whole file the export succeeds, so the failures
    // above come from the missing room.
    TFailingDevice enough(whole);
    enough.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WritePlovaFile(net(), enough, {false, true}));
}

// A repeater without loops writes only its own points.
TEST_F(PlovaProject, ARepeaterWithoutLoopsWritesItsNinePoints)
{
    addPanel("0", 3, 0);
    for (const bool control : {false, true}) {
        const TPlovaFile f = readPlova(exported({false, control}), false);
        ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
        QList<int> types;
        for (const TPlovaPoint& p : f.Panels[0].Points)
            types << p.Number;
        // The nine point types such a panel keeps out of the 25 an "A" panel writes, in rising
        // order.
        QList<int> expected{8, 9, 14, 15, 17, 20, 22, 23, 24};
        if (control)
            expected << 25 << 26 << 27 << 28 << 29;
        EXPECT_EQ(types, expected);
    }
}

// Each device left out is told of by its own panel and loop, in the file's order.
TEST_F(PlovaProject, VersionOneTellsEachDeviceLeftOutByItsOwnPanelAndLoop)
{
    const int a = addPanel("A", 4, 2);
    const int b = addPanel("A", 7, 1);
    // Types 71 and 72 are unknown to version 1, while 70 is still written. The device of type 70
    // at address 8 must therefore be missing from the lines below, which count loops from 1.
    addDevice(a, 71, 5, 1, QStringLiteral("Base"), 0);
    addDevice(a, 70, 8, 1, QStringLiteral("Switch"), 1);
    addDevice(a, 72, 6, 1, QStringLiteral("Base"), 1);
    addDevice(b, 71, 9, 1, QStringLiteral("Base"));
    std::vector<TPlovaLeftOut> leftOut;
    exported({true, false}, &leftOut);
    EXPECT_EQ(PlovaLeftOutLines(net(), leftOut),
              (QStringList{"Node = 4, Loop 1 Address = 5.0", "Node = 4, Loop 2 Address = 6.0",
                           "Node = 7, Loop 1 Address = 9.0"}));
    // The same list is used again; without clearing it the three devices from version 1 would
    // still be in it.
    leftOut.clear();
    exported({false, false}, &leftOut);
    EXPECT_TRUE(leftOut.empty()) << "version 2 leaves nothing out";
}

// ---- The command ----

TEST_F(PlovaProject, VersionOneListsTheDevicesItLeavesOutAfterTheFile)
{
    const int a = addPanel("A", 4, 1);
    const int one = typeWith('A', 1);
    ASSERT_GE(one, 0);
    addDevice(a, one, 3, 1, QStringLiteral("Hall"));
    // The last type version 1 knows, and the first it does not.
    addDevice(a, 70, 4, 1, QStringLiteral("Switch"));
    addDevice(a, 71, 5, 1, QStringLiteral("Base"));
    // Given without a suffix: the command adds ".pnx" for version 1 and ".pn2" for version 2, so
    // both files can lie side by side.
    const QString out = dir.filePath(QStringLiteral("site/export"));
    QStringList listed;
    QString heading;
    bool closeOnly = false;
    {
        DialogScript script;
        script.File(TFileChoice::Save, out)
            .Form(QStringLiteral("frmStrings"),
                  [&](QDialog* d) {
                      auto* list = static_cast<TfrmStrings*>(d);
                      // The file is in place before the list shows.
                      EXPECT_TRUE(QFile::exists(out + ".pnx"));
                      listed = list->Lines();
                      heading = list->lblMsg->text();
                      // isHidden() tells whether a button itself was hidden, whatever the state of
                      // the form around it. Only the OK button may be left.
                      closeOnly = list->cmdRemove->isHidden() && list->cmdcancel->isHidden() && !list->cmdOK->isHidden();
                      // Closes the list, so that the command can go on to its message.
                      list->cmdOK->click();
                  })
            .Message("PLOVA Version 1 does not support theses devices. Future versions of PLOVA do.\rTry changing "
                     "the devices to recognised devices, and then export the PNX file again.");
        context.Reports().mnuPLOVAVersion1Click();
    }
    EXPECT_EQ(listed, QStringList{"Node = 4, Loop 1 Address = 5.0"});
    EXPECT_EQ(heading, "The following addresses are Not supported by PLOVA Version 1, so were not exported.");
    EXPECT_TRUE(closeOnly);
    const TPlovaFile f = readPlova(ReadBytes(out + ".pnx"), true);
    ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
    EXPECT_EQ(f.Header, (QList<QByteArray>{"Pellorin", "4.00", "01/02/2027"}));
    QList<int> addresses;
    for (const auto& device : f.Panels[0].Loops[0].Devices)
        addresses << device.Address;
    EXPECT_TRUE(addresses.contains(3));
    EXPECT_TRUE(addresses.contains(4)) << "type 70 is written";
    EXPECT_FALSE(addresses.contains(5)) << "type 71 is left out";
    // Counted without the device of type 71, so version 2 must give exactly one entry more, and
    // version 1 the same number again once that device is deleted.
    const qsizetype written = addresses.size();
    EXPECT_EQ(f.Templates.size(), 0);

    // Version 2 carries the device; without such a device version 1 shows nothing.
    {
        DialogScript script;
        script.File(TFileChoice::Save, out);
        context.Reports().mnuPLOVAVersion2Click();
    }
    EXPECT_EQ(readPlova(ReadBytes(out + ".pn2"), false).Panels[0].Loops[0].Devices.size(), written + 1);
    // Makes the device at address 5 current; the next two lines mark that record as deleted and
    // store it.
    ASSERT_TRUE(nodes().FLoops->FDevices->FindAddress(loopOf(a), 5));
    nodes().FLoops->FDevices->FRecord.Deleted = 1;
    nodes().FLoops->FDevices->Post();
    {
        // This script expects the file dialog and nothing else: with no device left out there is
        // neither a list nor a message.
        DialogScript script;
        script.File(TFileChoice::Save, out);
        context.Reports().mnuPLOVAVersion1Click();
    }
    EXPECT_EQ(readPlova(ReadBytes(out + ".pnx"), true).Panels[0].Loops[0].Devices.size(), written);
}

TEST_F(PlovaProject, TheHandlersSetThePanelControlChoice)
{
    addPanel("H", 1, 0);
    const QString out = dir.filePath(QStringLiteral("site/export"));
    // Runs one handler and returns the number of points of the first panel. Both handlers write
    // the same ".pn2" file, so it is read after each run. value(0) gives an empty panel if none
    // was read, which fails the comparison without an index error.
    const auto pointsAfter = [&](void (TReportCommands::*handler)()) {
        DialogScript script;
        script.File(TFileChoice::Save, out);
        (context.Reports().*handler)();
        return readPlova(ReadBytes(out + ".pn2"), false).Panels.value(0).Points.size();
    };
    EXPECT_FALSE(context.Reports().FPanelControlExport);
    EXPECT_EQ(pointsAfter(&TReportCommands::mnuPlovaControlClick), 30);
    EXPECT_TRUE(context.Reports().FPanelControlExport);
    // The plain version 2 handler must switch the choice off again; if it kept the value from the
    // call before, there would be 30 points here too.
    EXPECT_EQ(pointsAfter(&TReportCommands::mnuPLOVAVersion2Click), 25);
    EXPECT_FALSE(context.Reports().FPanelControlExport);
}

TEST_F(PlovaProject, TheStoredModuleCountFollowsTheModulesWithoutMarkingTheProjectModified)
{
    const int a = addPanel("H", 1, 0);
    const int b = addPanel("H", 2, 0);
    ASSERT_TRUE(nodes().AddIOModule(a, "One", 1, 4, false));
    ASSERT_TRUE(nodes().AddIOModule(a, "Two", 2, 4, false));
    // Two modules exist, so the export must correct this 3 to 2.
    setPanel(a, [](RNodeRec& r) { r.IOModuleCount = 3; });
    setPanel(b, [](RNodeRec& r) { r.IOModuleCount = 5; });  // no modules: the count stays
    // Makes the second panel current, so that the check after the export can tell whether the
    // cursor was put back after walking the panels.
    nodes().GotoRecord(b);
    const QString out = dir.filePath(QStringLiteral("site/export"));
    {
        DialogScript script;
        script.File(TFileChoice::Save, out);
        context.Reports().mnuPLOVAVersion2Click();
    }
    const TPlovaFile f = readPlova(ReadBytes(out + ".pn2"), false);
    ASSERT_TRUE(f.Problem.isEmpty()) << f.Problem.toStdString();
    EXPECT_EQ(f.Panels[0].Modules.size(), 2);
    EXPECT_EQ(f.Panels[1].Modules.size(), 0);
    EXPECT_EQ(nodes().FRecNo, b);  // the cursor stays
    RNodeRec stored;
    ASSERT_TRUE(nodes().ReadRecord(a, stored));
    EXPECT_EQ(stored.IOModuleCount, 2);
    ASSERT_TRUE(nodes().ReadRecord(b, stored));
    // The file gives no modules for this panel, yet the stored 5 is left as it is: only a panel
    // that has modules gets its count corrected.
    EXPECT_EQ(stored.IOModuleCount, 5);
    EXPECT_FALSE(context.modified);
}

TEST_F(PlovaProject, CancelWritesNothing)
{
    addPanel("A", 1, 1);
    addDevice(0, 71, 5, 1, QStringLiteral("Base"));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    DialogScript script;
    script.File(TFileChoice::Save, QString());
    context.Reports().mnuPLOVAVersion1Click();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // A cancelled dialog must end the command before any "wait" call reaches the context.
    EXPECT_FALSE(context.calls.join(' ').contains("wait"));
}

// A file that cannot be written is reported, leaves the earlier file, and shows no list.
TEST_F(PlovaProject, AFailureIsReportedKeepsTheOldFileAndShowsNoList)
{
    const int a = addPanel("A", 1, 1);
    // Version 1 leaves type 71 out, so a successful export would show the list. Without such a
    // device the test could not tell that a failure holds the list back.
    addDevice(a, 71, 5, 1, QStringLiteral("Base"));
    ExpectExportFailuresKeepFiles(dir, QStringLiteral("pnx"), 100, [this] { context.Reports().mnuPLOVAVersion1Click(); });
}

}  // namespace
