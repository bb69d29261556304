// The progress window's texts while a wizard fills its lists: the parts of each panel it reads, in
// the wording of that wizard.
#include <functional>

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include "cause_effect/ZPCEArea.h"
#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpGroup.h"
#include "model/WIOMod.h"
#include "model/WNetNode.h"
#include "model/unBaseConsts.h"
#include "tests/cause_effect/CEProjectFixture.h"
#include "ui/ZpProg.h"

namespace {

// The program's progress window for one fill, noting each text it shows while its bar moves.
struct TProgressTexts {
    // The window has to exist before a fill starts, since the fill reports through the global
    // pointer. The slot keeps the address of this object, so the object must stay where it was
    // built.
    TProgressTexts()
    {
        frmProgress = new TfrmProgress;
        QObject::connect(frmProgress->pgbProgress, &QProgressBar::valueChanged, [this] {
            const QString text = frmProgress->lblMsg->text();
            // Only a change from the last noted text is added, so many bar steps under one text
            // count once, while a text that returns later is noted again.
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
        });
    }
    ~TProgressTexts()
    {
        // The window goes while the list of texts still exists, so a late signal has somewhere to
        // write.
        delete frmProgress;
        frmProgress = nullptr;
    }
    QStringList texts;
};

class CEProgress : public CEProjectFixture {};

struct TProgressCase {
    const char* Wizard;
    std::function<void(TNetwork&)> Fill;
    QStringList Texts;
};

// Fills a new wizard of the given type. The requires test picks the call at compile time: wizards
// whose FillLists takes three arguments get true and false, the others get false alone.
template <typename Wizard>
void Fill(TNetwork& net)
{
    Wizard w;
    if constexpr (requires { w.FillLists(&net, true, false); })
        w.FillLists(&net, true, false);
    else
        w.FillLists(&net, false);
}

}  // namespace

TEST_F(CEProgress, EachWizardNamesThePanelPartsItsOwnWay)
{
    MakeProject();
    // Node 5 in record 0: the numbered texts count the record from 1, not the node.
    const int panel = AddPanel(QStringLiteral("H"), 5);
    ASSERT_TRUE(net.FNodes->GotoRecord(panel));
    net.FNodes->FRecord.Name = QStringLiteral("North Wing Main");
    ASSERT_TRUE(net.FNodes->Post());
    AddModule(panel, 1, 4);
    // Writes to the record AddModule left current, so nothing may move the module table in
    // between.
    net.FNodes->FIOModules->FRecord.Name = QStringLiteral("Relay Board Bsm");
    ASSERT_TRUE(net.FNodes->FIOModules->Post());
    // Loop index 0 is the one the texts call "Loop 1".
    AddPoint(panel, 0, 5, DeviceKindCallPoint, 0);
    ASSERT_TRUE(net.FNodes->GotoRecord(panel));

    const QString zones = QStringLiteral("North Wing Main Zones...");
    const QString module = QStringLiteral("North Wing Main Relay Board Bsm...");
    const QString plainIO = QStringLiteral("North Wing Main Panel I/O...");
    const QString plainLoop = QStringLiteral("North Wing Main Loop 1...");
    const QString numberedIO = QStringLiteral("1 North Wing Main Panel I/O");
    const QString numberedLoop = QStringLiteral("1 North Wing Main Loop 1...");
    // The texts are compared letter for letter, with the missing space in "MainZones..." and the
    // missing dots after "Panel I/O". The area wizard has no zones text at all.
    const TProgressCase cases[] = {
        {"action", Fill<TfrmCEActionWiz>, {"1 North Wing MainZones...", numberedIO, module, numberedLoop}},
        {"disablement", Fill<TfrmCEDis>, {zones, plainIO, module, plainLoop}},
        {"test mode", Fill<TfrmCETestWiz>, {zones, plainIO, module, plainLoop}},
        {"group", Fill<TfrmGroup>, {zones, "1 North Wing MainPanel I/O", module, numberedLoop}},
        {"area", Fill<TfrmArea>, {numberedIO, module, numberedLoop}},
        // The sensors' pass stays under its one text.
        {"sensor mode change", Fill<TfrmCEMode>, {"Loading Mode...", zones, numberedIO, module, numberedLoop}},
    };
    for (const TProgressCase& c : cases) {
        SCOPED_TRACE(c.Wizard);
        const TProgressTexts progress;
        c.Fill(net);
        // Comparing whole lists checks the order and the number of texts too, so an extra or
        // repeated part fails as well.
        EXPECT_EQ(progress.texts, c.Texts);
    }
}
