// Every wizard and editor opens whole on a 1024 x 768 screen, with room left for a window frame:
// its buttons are never out of reach.
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include "cause_effect/ZPCEArea.h"
#include "cause_effect/ZpCEAction.h"
#include "cause_effect/ZpCEDis.h"
#include "cause_effect/ZpCEModeCh.h"
#include "cause_effect/ZpCETest.h"
#include "cause_effect/ZpCETotal.h"
#include "cause_effect/ZpGroup.h"
#include "cause_effect/ZpModeDlg.h"
#include "editors/ZPSelPro.h"
#include "editors/ZpActMsg.h"
#include "editors/ZpDevice.h"
#include "editors/ZpEdit.h"
#include "editors/ZpEditLIO.h"
#include "editors/ZpEditNet.h"
#include "editors/ZpHost.h"
#include "editors/ZpIOMod.h"
#include "editors/ZpIONAC.h"
#include "editors/ZpLoopMgr.h"
#include "editors/ZpModem.h"
#include "editors/ZpNode.h"
#include "editors/ZpNodeWizard.h"
#include "editors/ZpSelNode.h"
#include "editors/ZpSens.h"
#include "editors/ZpUSADial.h"
#include "editors/ZpZones.h"
#include "model/WDevice.h"
#include "model/WNetwork.h"
#include "tests/editors/EditFixture.h"
#include "tests/editors/NodeFixture.h"

namespace {

// The screen, less what a window manager's title bar and borders take.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kFrameWidth = 2 * 4;
constexpr int kFrameHeight = 32 + 4;

struct TFormCase {
    const char* Name;
    std::function<std::unique_ptr<QDialog>()> Make;
    // Fills the form from the project, as its command does before it shows it.
    std::function<void(QDialog&)> Fill = {};
};

template <typename Form>
TFormCase Plain(const char* name)
{
    return {name, [] { return std::make_unique<Form>(); }};
}

template <typename Wizard>
TFormCase Filled(const char* name, std::function<void(Wizard&)> fill)
{
    return {name, [] { return std::make_unique<Wizard>(); }, [fill](QDialog& form) { fill(static_cast<Wizard&>(form)); }};
}

// What a window takes on the screen, shown as its command shows it.
QSize ShownSize(QDialog& form)
{
    form.show();
    QApplication::processEvents();
    const QSize size = form.frameGeometry().size().expandedTo(form.minimumSizeHint());
    form.hide();
    return size;
}

void ExpectFits(const QSize& size)
{
    EXPECT_LE(size.width() + kFrameWidth, kScreenWidth) << size.width() << " x " << size.height();
    EXPECT_LE(size.height() + kFrameHeight, kScreenHeight) << size.width() << " x " << size.height();
}

class FormsFitTheScreen : public EditFixture {};

// The wizards filled from a loop whose device types have the longest names of the catalogue.
TEST_F(FormsFitTheScreen, EveryWizardAndEditorOpensWholeOn1024By768)
{
    MakeProject('A');
    int address = 1;
    for (int type : {120, 159, 75, 127})
        AddDevice(type, address++, 1, QString(40, u'W'));
    FakeNodeHost nodeHost;
    TNetwork* project = &net;
    const TFormCase cases[] = {
        Filled<TfrmCEActionWiz>("action wizard", [project](TfrmCEActionWiz& w) { w.FillLists(project, true, false); }),
        Filled<TfrmCEDis>("disablement wizard", [project](TfrmCEDis& w) { w.FillLists(project, false); }),
        Filled<TfrmCETestWiz>("test mode wizard", [project](TfrmCETestWiz& w) { w.FillLists(project, false); }),
        Filled<TfrmGroup>("group wizard", [project](TfrmGroup& w) { w.FillLists(project, false); }),
        Filled<TfrmArea>("area wizard", [project](TfrmArea& w) { w.FillLists(project, false); }),
        Filled<TfrmCEMode>("sensor mode change wizard", [project](TfrmCEMode& w) { w.FillLists(project, false); }),
        Plain<TfrmModeDlg>("mode dialog"),
        Plain<TfrmCETotal>("cause and effect summary"),
        Plain<TfrmNodeWizard>("new panel wizard"),
        Plain<TfrmSelectProtocol>("protocol choice"),
        Plain<TfrmActMsg>("action messages"),
        Plain<TfrmDevice>("device dialog"),
        Plain<TfrmEditLIO>("panel I/O editor"),
        Plain<TfrmEditSite>("site editor"),
        Plain<TfrmHost>("host choice"),
        Plain<TfrmIOModule>("I/O module editor"),
        Plain<TfrmNAC>("I/O module kind"),
        Plain<TfrmLoops>("loop manager"),
        Plain<TfrmModem>("modem editor"),
        Plain<TfrmSelNode>("node picker"),
        Plain<TfrmSens>("sensitivity manager"),
        Plain<TfrmUSADialer>("dialer editor"),
        Plain<TfrmZone>("zone manager"),
        {"panel editor", [&] { return std::make_unique<TfrmNode>(nodeHost); }},
    };
    for (const TFormCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QDialog> form = c.Make();
        if (c.Fill)
            c.Fill(*form);
        ExpectFits(ShownSize(*form));
    }
    // The point editor opens on a point, filled as the edit dispatcher fills it.
    SCOPED_TRACE("point editor");
    FillLoopPoint(devices().FRecNo);
    ExpectFits(ShownSize(*form));
}

}  // namespace
