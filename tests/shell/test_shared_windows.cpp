// The shared progress, list, wait and notice windows.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include "cause_effect/ZpCECommands.h"
#include "ruzuroda/ZpConfigCommands.h"
#include "ui/ZpLoad.h"
#include "ui/ZpProg.h"
#include "ui/ZpStrings.h"
#include "shell/Zpinfo.h"
#include "tests/shell/ShellFixtures.h"

namespace {

TEST(SharedWindows, ProgressRangeAndSteps)
{
    TfrmProgress form;
    QProgressBar& bar = *form.pgbProgress;
    EXPECT_EQ(form.lblMsg->text(), "Loading... Please Wait");

    form.SetPosition(40);
    form.SetRange(0, 7);  // Max 0: nothing happens
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 40);

    form.SetRange(5, 5);  // equal: one more
    EXPECT_EQ(bar.minimum(), 5);
    EXPECT_EQ(bar.maximum(), 6);
    EXPECT_EQ(bar.value(), 5);
    form.StepIt();
    form.StepIt();  // past the end the bar stays full
    EXPECT_EQ(bar.value(), 6);

    form.SetRange(30, 1);
    EXPECT_EQ(bar.value(), 1);
    form.StepIt();  // by one, whatever the step
    EXPECT_EQ(bar.value(), 2);

    // A Min above the new Max stops after the Max was taken.
    form.SetRange(3, 10);
    EXPECT_EQ(bar.maximum(), 3);
    EXPECT_EQ(bar.minimum(), 1);
    // A Max below the minimum changes nothing.
    form.SetRange(-5, -9);
    EXPECT_EQ(bar.maximum(), 3);
    EXPECT_EQ(bar.minimum(), 1);

    form.SetMessage("Filling list");
    EXPECT_EQ(form.lblMsg->text(), "Filling list");
}

// Taking the device out of the entries, and deleting it, recorded instead of run.
class RemovingCE : public TCauseEffectCommands {
public:
    RemovingCE(IMainContext& context, QStringList& calls, bool& lastMember)
        : TCauseEffectCommands(context), m_calls(calls), m_lastMember(lastMember)
    {
    }
    bool RemoveDeviceFromAllCE(int64_t id) override
    {
        m_calls << QStringLiteral("remove %1").arg(id);
        if (m_lastMember)
            frmStrings->SetDeleteAllowed(0);
        return false;
    }

private:
    QStringList& m_calls;
    bool& m_lastMember;
};

class DeletingCommands : public TConfigCommands {
public:
    DeletingCommands(IMainContext& context, QStringList& calls) : TConfigCommands(context), m_calls(calls) {}
    void DeleteSelectedDevice() override { m_calls << "delete device"; }
    void DeleteSelectedIOModule() override { m_calls << "delete module"; }

private:
    QStringList& m_calls;
};

struct DeletingMain : RecordingMain {
    bool lastMember = false;
    DeletingMain()
    {
        window.SetCauseEffect(std::make_unique<RemovingCE>(window, calls, lastMember));
        window.SetConfig(std::make_unique<DeletingCommands>(window, calls));
    }
};

TEST(SharedWindows, ListWindowDeleteRemovesFromEntriesThenDeletesWhenAllowed)
{
    ClearProgramSettings();
    DeletingMain main;
    TfrmStrings form(nullptr, &main.window);
    frmStrings = &form;
    const struct {
        uint8_t kind;
        bool lastMember;
        QStringList want;
    } cases[] = {
        {1, false, {"remove -1", "delete device"}},
        {0, false, {"remove -1", "delete module"}},
        {1, true, {"remove -1"}},
    };
    for (const auto& c : cases) {
        main.calls.clear();
        main.lastMember = c.lastMember;
        form.Clear();
        EXPECT_EQ(form.lblMsg->text(), "Information");
        form.SetDeleteAllowed(0);
        form.SetMessage("Device is used in:");  // allows deleting again
        EXPECT_EQ(form.FDeleteAllowed, 1);
        form.SetDeleteKind(c.kind);
        form.AddLine("Action 1");
        form.AddLine("Group 2");
        EXPECT_EQ(form.Lines(), (QStringList{"Action 1", "Group 2"}));
        form.cmdRemove->setVisible(true);
        form.cmdOK->setVisible(false);
        form.show();
        form.cmdRemove->click();
        EXPECT_EQ(main.calls, c.want);
        EXPECT_EQ(form.result(), 1);
        EXPECT_FALSE(form.isVisible());
    }
    // The buttons stay as the last caller left them.
    EXPECT_TRUE(form.cmdRemove->isVisibleTo(&form));
    form.Clear();
    EXPECT_TRUE(form.Lines().isEmpty());
    frmStrings = nullptr;
}

// Each line of the list shows whole: the window widens, as far as the screen allows, to the widest
// line, and a line wider still wraps inside it. With PELLORIN_SCREENSHOT_DIR set, each list is
// photographed into that folder.
TEST(SharedWindows, ListWindowShowsEveryLineWhole)
{
    const QString failure = QStringLiteral("Node 3  Panel configuration invalid, Programming errors occurred");
    const QString repair = QStringLiteral("PlAction.qdb, record 0: 2 slots of its cause devices name no record");
    const QString endless = QStringLiteral("Node 4 ") + QStringLiteral("Invalid data from panel ").repeated(60);
    const struct {
        const char* name;
        QStringList lines;
    } cases[] = {
        {"short", {QStringLiteral("Action 1"), QStringLiteral("Group 2")}},
        {"failures", {QStringLiteral("Node 1 Time out retrieving comms version"), failure}},
        {"repairs", {repair, failure}},
        {"wider-than-the-screen", {failure, endless}},
    };
    TfrmStrings form;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.SetReport(QStringLiteral("Error in the synchronisation process"), c.lines);
        form.show();
        QApplication::processEvents();
        QPlainTextEdit& list = *form.rtfStrings;
        const int screenWidth = form.screen()->availableGeometry().width();
        EXPECT_LE(form.width(), screenWidth);
        EXPECT_GE(form.width(), 429);
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);  // nothing out of sight sideways
        const QFontMetrics metrics(list.document()->defaultFont());
        const int room = list.viewport()->width() - 2 * int(list.document()->documentMargin());
        for (QTextBlock b = list.document()->begin(); b.isValid(); b = b.next()) {
            SCOPED_TRACE(b.text().left(40).toStdString());
            const int advance = metrics.horizontalAdvance(b.text());
            if (advance < screenWidth - 100) {  // room for the window around it
                EXPECT_LE(advance, room);
                EXPECT_EQ(b.layout()->lineCount(), 1);
            } else {
                EXPECT_GT(b.layout()->lineCount(), 1);
            }
        }
        const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            form.grab().save(QDir(folder).filePath(QStringLiteral("list-%1.png").arg(QLatin1String(c.name))));
        form.hide();
    }
}

// Notes under their headings: `groups` headings of `items` items each, as a run's notes read.
QStringList GroupedLines(int groups, int items)
{
    QStringList lines;
    for (int g = 0; g < groups; ++g) {
        lines << QStringLiteral("Panel %1 (comms 4.0) does not hold groups or sensor mode changes, not sent:").arg(g + 1);
        for (int i = 0; i < items; ++i)
            lines << QStringLiteral("    Mode Change %1").arg(i + 1);
    }
    return lines;
}

// The list opens as tall as its lines need, from its own height up to most of the screen's, and
// whole on the screen; past that it scrolls. Its items show in the normal weight under their
// headings in bold, the texts as they were given.
TEST(SharedWindows, ListWindowOpensAsTallAsItsLinesNeedUpToMostOfTheScreen)
{
    TfrmStrings form;
    const QRect screen = form.screen()->availableGeometry();
    const int lineHeight = QFontMetrics(form.rtfStrings->document()->defaultFont()).lineSpacing();
    // Lines that fill about three fifths of the screen.
    const int fitting = screen.height() * 3 / 5 / lineHeight;
    const struct {
        const char* name;
        QStringList lines;
        bool scrolls;
    } cases[] = {
        {"two lines", {QStringLiteral("Action 1"), QStringLiteral("Group 2")}, false},
        {"fitting", GroupedLines(fitting / 8, 7), false},
        {"more than the screen holds", GroupedLines(4, 80), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.SetReport(QStringLiteral("Synchronization Process - settings the panels do not hold"), c.lines);
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.Lines(), c.lines);
        EXPECT_TRUE(screen.contains(form.frameGeometry())) << form.frameGeometry().height();
        EXPECT_LE(form.height(), screen.height() * 9 / 10);
        QPlainTextEdit& list = *form.rtfStrings;
        EXPECT_EQ(list.verticalScrollBar()->maximum() > 0, c.scrolls);
        if (c.scrolls) {
            EXPECT_GE(form.height(), screen.height() * 9 / 10 - 1);
        } else if (form.height() > 412) {
            // No taller than its lines: what the list has below its last line is less than two lines.
            // (The last line's box holds the margin below it.)
            const QAbstractTextDocumentLayout& layout = *list.document()->documentLayout();
            qreal used = list.document()->documentMargin();
            for (QTextBlock b = list.document()->begin(); b.isValid(); b = b.next())
                used += layout.blockBoundingRect(b).height();
            EXPECT_LT(list.viewport()->height() - used, 2 * lineHeight) << used << " in " << list.viewport()->height();
        } else {
            EXPECT_EQ(form.height(), 412);
        }
        // Headings bold, items in the normal weight.
        for (QTextBlock b = list.document()->begin(); b.isValid(); b = b.next()) {
            const bool item = b.text().startsWith(u' ');
            const QFont shown = b.begin().fragment().charFormat().font().resolve(list.document()->defaultFont());
            EXPECT_EQ(shown.bold(), !item) << b.text().toStdString();
        }
        const QString folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            form.grab().save(QDir(folder).filePath(QStringLiteral("list-height-%1.png").arg(QLatin1String(c.name))));
        form.hide();
    }
}

TEST(SharedWindows, WaitWindowAndNotice)
{
    TfrmLoad load;
    EXPECT_EQ(load.windowTitle(), "Pellorin");
    EXPECT_EQ(load.lbl->text(), "Loading...");
    load.ShowNow("Loading Project, Please Wait...", "Please Wait...");
    EXPECT_TRUE(load.isVisible());
    EXPECT_EQ(load.lblload->text(), "Loading Project, Please Wait...");
    EXPECT_EQ(load.lbl->text(), "Please Wait...");

    TfrmInfo info;
    EXPECT_EQ(info.lblinfo->text(), "Added");
    info.ShowBesidePointer();
    EXPECT_TRUE(info.isVisible());
    EXPECT_TRUE(info.tmrShow->isActive());
    EXPECT_EQ(info.tmrShow->interval(), 1000);
    info.tmrShowTimer();  // what the one-second timer runs
    EXPECT_FALSE(info.isVisible());
    EXPECT_FALSE(info.tmrShow->isActive());
}

}  // namespace
