// The firmware window against the loader emulator over a pseudo-terminal: block frames to the
// byte, whole uploads of both image sizes, the files it refuses, the loader's answers, its
// prompts, and the window's own state around a run.
#include <sys/stat.h>

#include <algorithm>

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "comms/ZpPanelCommands.h"
#include "comms/Zpflash.h"
#include "platform/ComPort.h"
#include "tests/comms/CommsFixture.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/FlashLoader.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using TAnswer = TFlashLoader::TAnswer;

constexpr qint64 kRecord = 256;
constexpr qint64 kStandardBytes = 2048 * kRecord;
constexpr qint64 kASBytes = 0x1F0000;
// A wait for the loader's answer that never runs out while the loader answers, however loaded the
// machine: a loader's silence ends it as soon as the loader has chosen to stay silent.
constexpr int kAnsweredReplyMs = 10000;
// The window's own time-out, where no answer is coming at all.
constexpr int kOwnTimeOutMs = 20;

const QString kNotValid = QStringLiteral("The Selected File is NOT a valid file for use with the Panel");
const QString kDownloadFailed = QStringLiteral("Download Failed! Reflash the Panel");
const QString kIncorrect = QStringLiteral("The panel is replying, but incorrectly.");
const QString kNotReplying =
    QStringLiteral("The panel is not replying. Check the cable, and the panel is in Flash upload mode (Blank LCD screen).");

QByteArray Repeated(const QByteArray& part, int times)
{
    return part.repeated(times);
}

// An image of `bytes` bytes: every record varied except every fourth, which is erased (0xFF),
// with the four bytes the frames escape among the data.
QByteArray VariedImage(qint64 bytes)
{
    QByteArray image(bytes, '\0');
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < bytes; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        image[i] = char(x);
    }
    for (qint64 r = 3; r * kRecord < bytes; r += 4)
        image.replace(r * kRecord, qMin(kRecord, bytes - r * kRecord), QByteArray(kRecord, char(0xFF)));
    return image;
}

// A standard image that is nearly all erased, so that a run is quick.
QByteArray SparseImage()
{
    QByteArray image(kStandardBytes, char(0xFF));
    for (qint64 r = 0; r < 2048; r += 64)
        image.replace(r * kRecord, kRecord, VariedImage(kRecord));
    return image;
}

class Flash : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(loader.IsValid());
        ASSERT_TRUE(dir.isValid());
        qputenv("PELLORIN_COM1", loader.DevicePath().toLocal8Bit());
        qputenv("PELLORIN_COM2", dir.filePath("no-such-port").toLocal8Bit());
        form = std::make_unique<TfrmFlash>();
        form->ReplyTimeout = kAnsweredReplyMs;
        QObject::connect(Device(), &QSerialPort::aboutToClose, [this] { ++closes; });
        QObject::connect(Device(), &QSerialPort::bytesWritten, [this](qint64 bytes) { written += bytes; });
    }
    void TearDown() override
    {
        form.reset();
        qunsetenv("PELLORIN_COM1");
        qunsetenv("PELLORIN_COM2");
    }

    QSerialPort* Device() const { return form->ComPort()->findChild<QSerialPort*>(); }

    // The window's wait for an answer the loader will not give ends at once, as its time-out would.
    // A silence that finds no wait to end would leave the next one to its time-out: counted in
    // silencesMissed.
    void ExpireWaitsOnSilence(TFlashLoader& line)
    {
        QObject::connect(&line, &TFlashLoader::Unanswered, form.get(), [this] {
            if (!form->ComPort()->ExpireWait())
                ++silencesMissed;
        });
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }

    // Shows the window, types `path` into the name box and presses Start: the run is over when
    // this returns, and `line` has taken every byte the program wrote (unless it was cut).
    void Upload(const QString& path, TFlashLoader* line = nullptr)
    {
        form->show();
        ASSERT_EQ(form->lblopen->text(), "OPEN");
        closes = 0;
        const qint64 writtenBefore = written;
        const qsizetype takenBefore = line ? line->Received.size() : 0;
        form->txtBin->setText(path);
        form->cmdflash->click();
        if (line) {
            EXPECT_TRUE(RunUntil([&] {
                return line->LineCut() || line->Received.size() - takenBefore >= written - writtenBefore;
            })) << "the loader has " << line->Received.size() - takenBefore << " of the "
                << written - writtenBefore << " bytes written";
        }
    }

    // The run ended with its window closed, its port with it, and the controls idle again.
    void ExpectEndedAndClosed()
    {
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->ComPort()->IsOpen());
        EXPECT_FALSE(form->Running());
        EXPECT_TRUE(form->cmdflash->isEnabled());
        EXPECT_EQ(form->height(), TfrmFlash::IdleHeight);
    }

    TFlashLoader loader;
    QTemporaryDir dir;
    std::unique_ptr<TfrmFlash> form;
    int closes = 0;
    qint64 written = 0;  // every byte the window's port wrote to its line
    int silencesMissed = 0;
};

struct FrameCase {
    const char* name;
    int segment;
    int block;
    QByteArray record;
    QByteArray line;  // worked out by hand
};

TEST(FlashFrames, BlocksGoOutByteExact)
{
    const QByteArray erased(256, char(0xFF));
    QByteArray everyValue, everyValueLine;
    for (int v = 0; v < 256; ++v) {
        everyValue.append(char(v));
        switch (v) {
        case 0xBD: everyValueLine += Bytes({0xBD, 0x00}); break;
        case 0x7E: everyValueLine += Bytes({0xBD, 0x01}); break;
        case 0x0D: everyValueLine += Bytes({0xBD, 0x02}); break;
        case 0x23: everyValueLine += Bytes({0xBD, 0x03}); break;
        default: everyValueLine.append(char(v));
        }
    }
    QByteArray nearlyErased = erased;
    nearlyErased[255] = char(0xFE);
    const FrameCase cases[] = {
        {"erased: segment 8 block 1", 8, 1, erased, Bytes({0x7E, 0x08, 0x00, 0x01, 0x09, 0x00, 0x23})},
        {"erased: segment 13 block 0x23", 13, 0x23, erased, Bytes({0x7E, 0xBD, 0x02, 0x00, 0xBD, 0x03, 0x30, 0x00, 0x23})},
        {"block 0x0D", 8, 0x0D, erased, Bytes({0x7E, 0x08, 0x00, 0xBD, 0x02, 0x15, 0x00, 0x23})},
        {"block 0x7E", 8, 0x7E, erased, Bytes({0x7E, 0x08, 0x00, 0xBD, 0x01, 0x86, 0x00, 0x23})},
        {"block 0xBD", 8, 0xBD, erased, Bytes({0x7E, 0x08, 0x00, 0xBD, 0x00, 0xC5, 0x00, 0x23})},
        {"checksum low byte escaped", 8, 5, erased, Bytes({0x7E, 0x08, 0x00, 0x05, 0xBD, 0x02, 0x00, 0x23})},
        {"full block, checksum high byte escaped", 8, 0, QByteArray(256, 0x0D),
         Bytes({0x7E, 0x08, 0x00, 0x00}) + Repeated(Bytes({0xBD, 0x02}), 256) + Bytes({0x08, 0xBD, 0x02, 0x23})},
        {"full block, checksum wraps at 16 bits", 15, 255, nearlyErased,
         Bytes({0x7E, 0x0F, 0x00, 0xFF}) + nearlyErased + Bytes({0xBD, 0x02, 0x00, 0x23})},
        {"full block of every byte value", 9, 2, everyValue,
         Bytes({0x7E, 0x09, 0x00, 0x02}) + everyValueLine + Bytes({0x8B, 0x7F, 0x23})},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlashBlockFrame(quint8(c.segment), quint8(c.block), c.record).toHex(' '), c.line.toHex(' '));
    }
}

struct ImageCase {
    const char* name;
    qint64 bytes;
    bool link;
    int firstSegment;
    int recordsSent;
};

TEST_F(Flash, BothImageSizesArriveWholeAndTheRunEndsWithTwoX)
{
    const ImageCase cases[] = {
        {"2048 records", kStandardBytes, false, 8, 2048},
        {"0x1F0000 bytes", kASBytes, false, 1, 3840},
        {"2048 records and part of another", kStandardBytes + 100, false, 8, 2048},
        {"a link to a 2048-record file", kStandardBytes, true, 8, 2048},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        loader.Frames.clear();
        loader.Stray.clear();
        const QByteArray image = VariedImage(c.bytes);
        QString path = WriteFile(QStringLiteral("image.bin"), image);
        if (c.link) {
            const QString link = dir.filePath(QStringLiteral("link.bin"));
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(path, link));
            path = link;
        }
        DialogScript none;
        Upload(path, &loader);
        ExpectEndedAndClosed();
        EXPECT_TRUE(loader.Faults.isEmpty()) << loader.Faults.join("; ").toStdString();
        ASSERT_TRUE(loader.Complete());
        EXPECT_EQ(loader.BlocksInPlan(), c.recordsSent);
        EXPECT_EQ(loader.Frames.front().Segment, c.firstSegment);
        EXPECT_EQ(loader.Frames.back().Segment, 15);
        EXPECT_EQ(loader.Image, image.left(c.recordsSent * kRecord));
        EXPECT_EQ(loader.Stray, "xx");
        // Erased records travel as frames without data.
        int erasedRecords = 0, emptyFrames = 0;
        for (int r = 0; r < c.recordsSent; ++r)
            erasedRecords += image.mid(r * kRecord, kRecord) == QByteArray(kRecord, char(0xFF));
        for (const TFlashLoader::TFrame& f : loader.Frames)
            emptyFrames += f.Erased;
        EXPECT_EQ(emptyFrames, erasedRecords);
        EXPECT_EQ(int(loader.Frames.size()), c.recordsSent);
    }
}

TEST_F(Flash, WhileItRunsTheWindowGrowsShowsProgressAndCannotBeLeft)
{
    bool looked = false;
    QObject::connect(&loader, &TFlashLoader::FrameReceived, [&](const TFlashLoader::TFrame& f) {
        if (f.Segment != 9 || f.Block != 0)
            return;
        looked = true;
        EXPECT_EQ(form->height(), TfrmFlash::RunHeight);
        EXPECT_TRUE(form->pgbTotal->isVisible());
        EXPECT_TRUE(form->pgbSegment->isVisible());
        // Segment 8 went through: one eighth, whole percent only; the segment bar starts over.
        EXPECT_EQ(form->pgbTotal->value(), 12);
        EXPECT_EQ(form->pgbSegment->value(), 0);
        for (QWidget* w : std::initializer_list<QWidget*>{form->cmdflash, form->txtBin, form->cmdopen, form->grpCOM,
                                                          form->radBaud})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(form->mnuFile->menuAction()->isVisible());
        form->close();
        form->reject();
        EXPECT_TRUE(form->isVisible());
    });
    QObject::connect(&loader, &TFlashLoader::FrameReceived, [&](const TFlashLoader::TFrame& f) {
        if (f.Segment == 8 && f.Block == 100) {
            EXPECT_EQ(form->pgbSegment->value(), 100);
        }
    });
    DialogScript none;
    Upload(WriteFile("image.bin", SparseImage()), &loader);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(loader.Complete());
    ExpectEndedAndClosed();
    EXPECT_FALSE(form->pgbTotal->isVisible());
}

struct FileCase {
    const char* name;
    std::function<QString(Flash&)> make;
    bool missing;  // "was not found" rather than "NOT a valid file"
};

TEST_F(Flash, FilesThatAreNotImagesAreRefusedBeforeAnyByteIsSent)
{
    const auto sized = [](qint64 bytes) {
        return [bytes](Flash& t) { return t.WriteFile(QStringLiteral("f%1.bin").arg(bytes), QByteArray(bytes, 'a')); };
    };
    const FileCase cases[] = {
        {"2047 records", sized(2047 * kRecord), false},
        {"2049 records", sized(2049 * kRecord), false},
        {"one byte short of 0x1F0000", sized(kASBytes - 1), false},
        {"one byte over 0x1F0000", sized(kASBytes + 1), false},
        {"empty", sized(0), false},
        {"a folder", [](Flash& t) { return t.dir.path(); }, false},
        {"a pipe",
         [](Flash& t) {
             const QString path = t.dir.filePath("pipe.bin");
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return path;
         },
         false},
        {"a device", [](Flash&) { return QStringLiteral("/dev/null"); }, false},
        {"no such file", [](Flash& t) { return t.dir.filePath("none.bin"); }, true},
        {"a link to nothing",
         [](Flash& t) {
             const QString link = t.dir.filePath("dangling.bin");
             EXPECT_TRUE(QFile::link(t.dir.filePath("gone.bin"), link));
             return link;
         },
         true},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make(*this);
        DialogScript script;
        script.Message(c.missing ? QStringLiteral("The file %1 was not found. Ensure the file is present.").arg(path)
                                 : kNotValid);
        Upload(path, &loader);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(loader.Received.isEmpty()) << loader.Received.toHex(' ').toStdString();
        ExpectEndedAndClosed();
    }
}

TEST_F(Flash, ChoosingAFileShowsItsInstructionsOrKeepsTheOneBefore)
{
    const QString standard = WriteFile("standard.bin", QByteArray(kStandardBytes, 'a'));
    const QString as = WriteFile("as.bin", QByteArray(kASBytes, 'a'));
    const QString wrong = WriteFile("wrong.bin", QByteArray(2047 * kRecord, 'a'));
    form->show();
    EXPECT_TRUE(form->txtDefault->isVisible());
    struct Step {
        QString chosen;  // empty: the chooser was cancelled
        bool refused;
        QString name;
        QPlainTextEdit* shown;
    };
    const Step steps[] = {
        {standard, false, standard, form->txt},
        {as, false, as, form->txtArvelAS},
        {wrong, true, as, form->txtArvelAS},
        {QString(), false, as, form->txtArvelAS},
        {dir.path(), true, as, form->txtArvelAS},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.chosen.toStdString());
        DialogScript script;
        script.File(TFileChoice::Open, s.chosen);
        if (s.refused)
            script.Message(kNotValid);
        form->cmdGetBIN->trigger();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(form->txtBin->text(), s.name);
        for (QPlainTextEdit* text : {form->txtDefault, form->txt, form->txtArvelAS})
            EXPECT_EQ(text->isVisible(), text == s.shown) << text->objectName().toStdString();
    }
    EXPECT_TRUE(loader.Received.isEmpty());
}

struct ReplyCase {
    const char* name;
    std::vector<TAnswer> handshake;
    int segment;
    int block;
    std::vector<TAnswer> answers;
    QString message;  // the one box the run ends with; empty: none
    int framesOfBlock;
    int handshakes;
    int reopens;  // -1: not counted (a cut line closes the port by itself)
};

TEST_F(Flash, EachAnswerOfTheLoaderLeadsWhereItShould)
{
    const TAnswer silence = TAnswer::Silence();
    const auto byte = [](char c) { return TAnswer::With(quint8(c)); };
    const QString error = QStringLiteral("Arvel Panel Flash Failed Error %1");
    const ReplyCase cases[] = {
        {"two refusals, then accepted", {}, 8, 0, {byte('<'), byte('=')}, "", 3, 1, 0},
        {"three refusals", {}, 8, 0, {byte('>'), byte('*'), byte('^')}, error.arg(1), 3, 1, 0},
        {"three time-outs", {}, 8, 0, {silence, silence, silence}, error.arg(2), 3, 1, 3},
        {"three 't' bytes count as time-outs", {}, 8, 0, {byte('t'), byte('t'), byte('t')}, error.arg(2), 3, 1, 3},
        {"refusal, time-out, other byte", {}, 8, 0, {byte('<'), silence, byte('A')}, error.arg(3), 3, 1, 1},
        {"other byte, refusal, time-out", {}, 8, 0, {byte('A'), byte('<'), silence}, error.arg(2), 3, 1, 1},
        {"a time-out, then accepted", {}, 8, 0, {silence}, "", 2, 1, 1},
        {"'?' three times starts the run over each time", {}, 8, 5, {byte('?'), byte('?'), byte('?')}, "", 4, 4, 0},
        {"'?' a fourth time", {}, 8, 5, {byte('?'), byte('?'), byte('?'), byte('?')}, kIncorrect, 4, 4, 0},
        {"no answer to the CR", {silence, silence}, 8, 0, {}, kNotReplying, 0, 2, 0},
        {"no answer, and the answer to the second CR is not looked at", {silence, byte('%')}, 8, 0, {}, kNotReplying, 0,
         2, 0},
        {"a wrong handshake three times", {byte('A'), byte('B'), byte('C')}, 8, 0, {}, kIncorrect, 0, 3, 0},
        {"a wrong handshake, then '%'", {byte('A'), byte('%')}, 8, 0, {}, "", 1, 2, 0},
        {"'?' answers the handshake", {byte('?')}, 8, 0, {}, "", 1, 1, 0},
        {"CR answers the handshake", {byte('\r')}, 8, 0, {}, "", 1, 1, 0},
        {"the line cut mid-run", {}, 9, 3, {TAnswer::CutLine()}, kDownloadFailed, 1, 1, -1},
        {"the line cut at the handshake", {TAnswer::CutLine()}, 8, 0, {}, kDownloadFailed, 0, 1, -1},
    };
    const QByteArray image = SparseImage();
    const QString path = WriteFile("image.bin", image);
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFlashLoader line;
        ASSERT_TRUE(line.IsValid());
        qputenv("PELLORIN_COM1", line.DevicePath().toLocal8Bit());
        line.HandshakeAnswers.assign(c.handshake.begin(), c.handshake.end());
        line.ScriptBlock(c.segment, c.block, c.answers);
        // A loader that answers nothing at all leaves every wait to the window's own time-out, which
        // no load can make wrong; elsewhere a silence ends the wait as soon as the loader has chosen
        // it, and an answer has all the time a loaded machine may need.
        const bool answersNothing =
            c.answers.empty() && std::all_of(c.handshake.begin(), c.handshake.end(),
                                             [](TAnswer a) { return a.Kind == TAnswer::TKind::Silence; });
        form->ReplyTimeout = answersNothing ? kOwnTimeOutMs : kAnsweredReplyMs;
        if (!answersNothing)
            ExpireWaitsOnSilence(line);
        silencesMissed = 0;
        DialogScript script;
        if (!c.message.isEmpty())
            script.Message(c.message);
        Upload(path, &line);
        EXPECT_EQ(silencesMissed, 0) << "a silence left the wait to its time-out";
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(line.Faults.isEmpty()) << line.Faults.join("; ").toStdString();
        EXPECT_EQ(line.FramesFor(c.segment, c.block), c.framesOfBlock);
        EXPECT_EQ(line.Handshakes, c.handshakes);
        if (c.reopens >= 0) {
            EXPECT_EQ(closes, c.reopens + 1);  // the last one closes the port with the window
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(line.Complete());
            EXPECT_EQ(line.Image, image);
            EXPECT_EQ(line.Stray, "xx");
        } else {
            EXPECT_FALSE(line.Complete());
            EXPECT_TRUE(line.Stray.isEmpty());
        }
        ExpectEndedAndClosed();
    }
}

TEST_F(Flash, ThePanelsPromptsShowInTheMessageLabel)
{
    const QString mode = QStringLiteral("Transfer Mode Selected. You may start the flashing procedure.");
    const QString reset = QStringLiteral("The Panel has been reset. Follow the instructions to Flash it.");
    form->show();
    EXPECT_TRUE(form->lblmsgbx->text().isEmpty());
    struct Step {
        QList<QByteArray> parts;
        QString shown;
    };
    const Step steps[] = {
        {{"noiseWMon"}, mode},
        {{"WMulti\r\n"}, reset},
        {{"W", "M", "on"}, mode},
        {{"WMult", "i"}, reset},
        {{"WMon"}, mode},
    };
    // Each part is taken in by the port before the next is sent, so the prompts arrive split.
    int sent = 0;
    for (const Step& s : steps) {
        for (const QByteArray& part : s.parts) {
            loader.Send(part);
            sent += int(part.size());
            ASSERT_TRUE(RunUntil([&] { return form->ComPort()->BytesAvailable() == sent; }));
        }
        EXPECT_TRUE(RunUntil([&] { return form->lblmsgbx->text() == s.shown; })) << s.parts.join("|").toStdString();
    }
    // Shown again, the window starts without a message.
    form->hide();
    form->show();
    EXPECT_TRUE(form->lblmsgbx->text().isEmpty());
    loader.Send("WMulti");
    EXPECT_TRUE(RunUntil([&] { return form->lblmsgbx->text() == reset; }));
}

TEST_F(Flash, ShowingTheWindowStartsIdleAtTheFastSpeedAndABoxKeepsTheChoices)
{
    form->show();
    EXPECT_EQ(form->windowTitle(), "Flash Upgrade");
    EXPECT_EQ(form->height(), TfrmFlash::IdleHeight);
    EXPECT_FALSE(form->pgbTotal->isVisible());
    EXPECT_EQ(form->radComm->checkedId(), 0);
    EXPECT_EQ(form->radBaudItems->checkedButton()->text(), "115K");
    EXPECT_EQ(form->lblopen->text(), "OPEN");
    EXPECT_EQ(Device()->baudRate(), 115200);
    EXPECT_TRUE(form->txtDefault->isVisible());

    // The slow speed applies to the open port at once.
    form->radBaudItems->button(0)->setChecked(true);
    EXPECT_EQ(Device()->baudRate(), 19200);
    EXPECT_TRUE(form->ComPort()->IsOpen());

    // A chosen file and the speed survive a box and the window coming back to the front.
    const QString standard = WriteFile("standard.bin", QByteArray(kStandardBytes, 'a'));
    {
        DialogScript script;
        script.File(TFileChoice::Open, standard).File(TFileChoice::Open, dir.path()).Message(kNotValid);
        form->cmdopen->click();
        form->cmdGetBIN->trigger();
        EXPECT_TRUE(script.Done());
    }
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.get(), &activate);
    EXPECT_EQ(form->txtBin->text(), standard);
    EXPECT_EQ(form->radBaudItems->checkedButton()->text(), "19.2K");
    EXPECT_TRUE(form->txt->isVisible());

    // A COM port with nothing behind it shows as closed, and Start says so without sending.
    form->radComm->button(1)->setChecked(true);
    EXPECT_EQ(form->lblopen->text(), "CLOSED");
    EXPECT_EQ(form->FPortNumber, 2);
    {
        DialogScript script;
        script.Message("The COM port 2 couldnt be opened, ensure that it is not in use by another application.");
        form->cmdflash->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(loader.Received.isEmpty());
    ExpectEndedAndClosed();

    // Shown again: no file, the fast speed, the general instructions; the COM choice stays.
    form->show();
    EXPECT_TRUE(form->txtBin->text().isEmpty());
    EXPECT_EQ(form->radBaudItems->checkedButton()->text(), "115K");
    EXPECT_EQ(form->radComm->checkedId(), 1);
    EXPECT_TRUE(form->txtDefault->isVisible());
    EXPECT_FALSE(form->txt->isVisible());
    form->radComm->button(0)->setChecked(true);
    EXPECT_EQ(form->lblopen->text(), "OPEN");
    EXPECT_EQ(Device()->baudRate(), 115200);

    // Start with no name does nothing; Close closes, and the port with it.
    form->cmdflash->click();
    EXPECT_TRUE(form->isVisible());
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->ComPort()->IsOpen());
}

// Tools > Flash... through the main window's panel commands: the window modally, Start or close.
TEST_F(Flash, TheMainWindowsCommandShowsTheWindowModally)
{
    FakeMainContext context;
    frmFlash = form.get();
    const QByteArray image = SparseImage();
    const QString path = WriteFile("image.bin", image);
    {
        DialogScript script;
        script.Form("frmFlash", [&](QDialog* f) {
            auto* flash = static_cast<TfrmFlash*>(f);
            EXPECT_TRUE(flash->ComPort()->IsOpen());
            flash->txtBin->setText(path);
            flash->cmdflash->click();
        });
        context.Panels().mnuFlashClick();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(loader.Complete());
    EXPECT_EQ(loader.Image, image);
    {
        DialogScript script;
        script.Form("frmFlash", [](QDialog* f) { f->reject(); });
        context.Panels().mnuFlashClick();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_FALSE(form->ComPort()->IsOpen());
    frmFlash = nullptr;
}

// The loader as a program of its own, as it serves a person trying the window by hand.
TEST_F(Flash, PanelsimServesTheLoader)
{
    QProcess sim;
    const QByteArray device = StartPanelsim(sim, {"--flash"});
    ASSERT_FALSE(device.isEmpty());
    qputenv("PELLORIN_COM1", device);
    {
        DialogScript none;
        Upload(WriteFile("image.bin", SparseImage()));
    }
    QByteArray said;
    EXPECT_TRUE(RunUntil([&] {
        said += sim.readAllStandardError();
        return said.contains("image complete: 2048 records") && said.contains("closing byte 2");
    }, 20000)) << said.toStdString();
    sim.kill();
    sim.waitForFinished(5000);
}

}  // namespace
