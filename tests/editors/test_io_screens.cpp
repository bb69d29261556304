// Photographs of the I/O module, local I/O, site, modem, dialer, action message, module kind and
// node picker dialogs on a generated project, for a person to look at: skipped unless
// PELLORIN_IO_SCREENS names a project made by bench/genproject and PELLORIN_SCREENSHOT_DIR the
// folder that receives the pictures.
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include "editors/ZpActMsg.h"
#include "editors/ZpEditLIO.h"
#include "editors/ZpEditNet.h"
#include "editors/ZpIOEdits.h"
#include "editors/ZpIOMod.h"
#include "editors/ZpIONAC.h"
#include "editors/ZpModem.h"
#include "editors/ZpSelNode.h"
#include "editors/ZpUSADial.h"
#include "model/WAction.h"
#include "model/unBaseConsts.h"
#include "tests/editors/IOEditorFixture.h"

// Unpacks a generated project, opens the editors on it one after another and saves pictures of
// them as PNG files. Each block queues a handler in a DialogScript and then opens the dialog; the
// handler photographs it while it is open and then closes it. The editors work on the current
// node, so the test returns to the first panel after steps that may move away from it. Along the
// way it adds modules to the unpacked copy and checks that a channel in use cannot be turned into
// an output.
class IOScreens : public IOEditorFixture {
protected:
    // Set by the test before the first picture is taken; Shoot builds its paths from it.
    QString folder;
    // Several rounds of event handling let pending layout and paint work finish before the widget
    // is drawn into the picture. A picture that cannot be saved fails the test but does not stop
    // the remaining ones.
    void Shoot(QWidget* w, const QString& name)
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(w->grab().save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
    }
    // Photographs the dialog, each page named, then cancels it.
    std::function<void(QDialog*)> Photo(const QString& name)
    {
        // The name is captured by value because the handler runs later, after Photo has returned.
        return [this, name](QDialog* d) {
            Shoot(d, name);
            d->reject();
        };
    }
};

TEST_F(IOScreens, EveryDialogOnAGeneratedProject)
{
    const QString project = qEnvironmentVariable("PELLORIN_IO_SCREENS");
    folder = qEnvironmentVariable("PELLORIN_SCREENSHOT_DIR");
    // Both variables are needed, so an ordinary test run without them skips here before touching
    // any files.
    if (project.isEmpty() || folder.isEmpty())
        GTEST_SKIP() << "PELLORIN_IO_SCREENS and PELLORIN_SCREENSHOT_DIR name no project and folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    SetProgramIdentity(QStringLiteral("Pellorin"));
    // The project's files unpacked by hand: the editors need the open tables, not the shell.
    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    // Needs the unzip program on the path. The -o option overwrites without asking, as a question
    // would leave the run waiting for an answer.
    ASSERT_EQ(QProcess::execute(QStringLiteral("unzip"), {"-q", "-o", project, "-d", unpacked}), 0);
    // With no header in the archive, value(0) gives an empty string, which the next check stops
    // on.
    const QString header = QDir(unpacked).entryList({QStringLiteral("*.qzp")}).value(0);
    ASSERT_FALSE(header.isEmpty());
    {
        // Nothing is queued, so a dialog that appears while the project opens fails the test.
        DialogScript open;
        ASSERT_EQ(net().OpenProjectFiles(QDir(unpacked).filePath(header), project, QDir(unpacked).filePath("Notes.txt"),
                                         false),
                  0);
    }
    ASSERT_TRUE(nodes().First());
    const uint16_t panel = uint16_t(nodes().FRecord.RecNo);

    // Mimics of both kinds beside the generated modules.
    ASSERT_TRUE(nodes().AddIOModule(panel, QStringLiteral("Mimic eight"), 28, 8, false));
    // Adding a module may leave another node current, and the next addition has to start from the
    // panel again.
    ASSERT_TRUE(nodes().GotoRecord(panel));
    ASSERT_TRUE(nodes().AddIOModule(panel, QStringLiteral("Mimic sixteen"), 29, 9, false));
    ASSERT_TRUE(nodes().GotoRecord(panel));
    // Every module of the first panel, each page of its editor.
    for (bool found = modules().FindFirstOfNode(panel); found; found = modules().FindNextOfNode(panel)) {
        // Both are read before the editor opens, because the handler and the key passed to the
        // editor use them while the tables are in use.
        const int m = modules().FRecNo;
        const int type = modules().FRecord.ModuleType;
        DialogScript script;
        script.Form("frmIOModule", [&](QDialog* d) {
            auto* f = static_cast<TfrmIOModule*>(d);
            for (int p = 0; p < TfrmIOModule::PageCount; ++p) {
                // Skips the pages this type of module does not have. When the whole tab control is
                // hidden, page 0 is let through, so that the form is still photographed once.
                if (!f->pgcIOMod->isTabVisible(p) && !(p == 0 && f->pgcIOMod->isHidden()))
                    continue;
                f->pgcIOMod->setCurrentIndex(p);
                // Named by type and page, such as iomodule-type1-page0, so a second module of the
                // same type replaces the first one's pictures.
                Shoot(f, QStringLiteral("iomodule-type%1-page%2").arg(type).arg(p));
                if (f->pgcIOMod->isHidden())
                    break;
            }
            f->cmdCancel->click();
        });
        EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(m), nullptr);
        ASSERT_TRUE(nodes().GotoRecord(panel));
    }
    {
        // A channel of the first I/O module that an action uses, turned into an output: the uses
        // are listed and the channel stays an input.
        ASSERT_TRUE(modules().FindFirstOfNode(panel));
        // Stops the test if the panel has no module of type 1, rather than searching on past the
        // end.
        while (modules().FRecord.ModuleType != 1)
            ASSERT_TRUE(modules().FindNextOfNode(panel));
        const int m = modules().FRecNo;
        const int channel = Channel(m, 3).RecNo;
        ASSERT_TRUE(net().FActions->First());
        bool used = false;
        // Looks through all 512 positions of the first action and stops at the first that names
        // the channel.
        for (int i = 0; i < 512 && !used; ++i)
            used = net().FActions->FRecord.InputChannels.Get(i) == channel;
        // If the action does not use the channel yet, it is put into the first free slot, one that
        // holds a negative value. Post stores it, so that the editor finds the use.
        if (!used) {
            int slot = 0;
            while (net().FActions->FRecord.InputChannels.Get(slot) >= 0)
                ++slot;
            net().FActions->FRecord.InputChannels.Set(slot, channel);
            net().FActions->Post();
        }
        DialogScript script;
        script.Form("frmIOModule", [&](QDialog* d) {
            auto* f = static_cast<TfrmIOModule*>(d);
            // The form's arrays count from 0 and channels from 1: index 2 is the channel 3 looked
            // up above.
            f->radOutputC[2]->click();
            Shoot(f, QStringLiteral("direction-change"));
            f->cmdOK->click();
        });
        // This list appears in response to the OK above, so it is queued as the second dialog.
        script.Form("frmStrings", [&](QDialog* d) {
            Shoot(d, QStringLiteral("direction-refused"));
            d->accept();
        });
        EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(m), nullptr);
        // Read from the table again after the editor has closed: the refused change must not have
        // been stored.
        EXPECT_EQ(Channel(m, 3).IsOutput, 0);
        ASSERT_TRUE(nodes().GotoRecord(panel));
    }
    {
        // An extinguishant module of its own, for its options page.
        ASSERT_TRUE(nodes().AddIOModule(panel, QStringLiteral("Extinguishant"), 31, 16, false));
        // The new module is the current record right after it is added, so its number is taken at
        // once.
        const int m = modules().FRecNo;
        ASSERT_TRUE(nodes().GotoRecord(panel));
        DialogScript script;
        script.Form("frmIOModule", Photo(QStringLiteral("iomodule-type16")));
        EditIOModuleRecord(*ctx, QStringLiteral("H%1").arg(m), nullptr);
    }
    {
        DialogScript script;
        script.Form("frmEditLIO", [&](QDialog* d) {
            auto* f = static_cast<TfrmEditLIO*>(d);
            Shoot(f, QStringLiteral("localio-inputs"));
            // The first picture shows the page the form opens on; the outputs are on the second
            // tab.
            f->pgc->setCurrentIndex(1);
            Shoot(f, QStringLiteral("localio-outputs"));
            f->reject();
        });
        // Done before the editor opens, as it takes its panel from the current node and not from
        // an argument.
        ASSERT_TRUE(nodes().GotoRecord(panel));
        EditLocalIORecord(*ctx);
    }
    {
        DialogScript script;
        script.Form("frmEditSite", Photo(QStringLiteral("site")));
        EditSiteRecord(*ctx);
    }
    {
        DialogScript script;
        script.Form("frmModem", Photo(QStringLiteral("modem")));
        EditModemRecord(*ctx);
    }
    {
        DialogScript script;
        script.Form("frmUSADialer", [&](QDialog* d) {
            auto* f = static_cast<TfrmUSADialer*>(d);
            Shoot(f, QStringLiteral("dialer-dialer"));
            // The accounts are on the second tab, and the picture above has already caught the
            // first.
            f->pcgcont->setCurrentIndex(1);
            Shoot(f, QStringLiteral("dialer-accounts"));
            f->reject();
        });
        EditDialerRecord(*ctx);
    }
    {
        DialogScript script;
        script.Form("frmActMsg", Photo(QStringLiteral("action-messages")));
        // The result is not checked, since the photograph always ends in a cancel.
        actActionTextExecute(*ctx);
    }
    {
        TfrmNAC kind;
        // This form is shown directly and not through an editor function, so the test must give it
        // the project before showing it.
        kind.SetProject(&net(), false, false);
        DialogScript script;
        script.Form("frmNAC", Photo(QStringLiteral("module-kind")));
        ShowModal(&kind);
    }
    {
        TfrmSelNode picker;
        // Displays are included, so the picture shows the fullest list the picker can offer for
        // this project.
        picker.FillPanels(net(), true);
        DialogScript script;
        script.Form("frmSelNode", Photo(QStringLiteral("node-picker")));
        ShowModal(&picker);
    }
}
