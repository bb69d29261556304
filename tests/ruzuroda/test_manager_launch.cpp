// The Zone and Sensitivity Manager launches: what they open on, and the project counting as
// modified however the window was closed.
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "editors/ZpSens.h"
#include "editors/ZpZones.h"
#include "tests/editors/ManagerFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ZpKeys.h"

namespace {

// Opens the two manager windows through the main window's handlers and checks the modified flag,
// the recorded calls and the selection afterwards. A DialogScript acts as the user: its handler
// for a named form reads the window and clicks the button that closes it. Select has to run before
// the launch, because it rebuilds the tree and puts the selection in place. The windows are held
// in the globals frmZone and frmSens, which TearDown deletes and clears between tests.
class ManagerLaunch : public ManagerFixture {
protected:
    void TearDown() override
    {
        delete frmZone;
        frmZone = nullptr;
        delete frmSens;
        frmSens = nullptr;
        ManagerFixture::TearDown();
    }
    void Select(const QString& key)
    {
        ctx->navigator->BuildNavigator();
        TNavNode* node = ctx->navigator->Model().FindKey(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        ctx->navigator->SelectNode(node);
        // The reset follows the selection, so that whatever SelectNode sets or records is not
        // counted as the launch's doing.
        ctx->modified = false;
        ctx->calls.clear();
    }
};

TEST_F(ManagerLaunch, ZoneManagerOpensOnAnythingButADisplayRepeater)
{
    MakeProject({'H', 'L', 'A'});
    {
        // The repeater selected: nothing opens, nothing is marked.
        Select(MakeKey('B', panelRecs[1]));
        DialogScript script;
        config().mnuZoneManagerClick();
        EXPECT_FALSE(ctx->modified);
    }
    // One key is a panel and the other a loop of the third panel, so the launch is tried from both
    // levels of the tree.
    for (const QString& key : {MakeKey('B', panelRecs[0]), MakeKey('C', loopRecs[2][1])}) {
        SCOPED_TRACE(key.toStdString());
        Select(key);
        QStringList offered;
        DialogScript script;
        script.Form(QStringLiteral("frmZone"), [&offered](QDialog* form) {
            auto& zones = static_cast<TfrmZone&>(*form);
            for (int i = 0; i < zones.cmbViewPnls->count(); ++i)
                offered << zones.cmbViewPnls->itemText(i);
            zones.btnBack->click();
        });
        config().cmdZonesClick();
        // The repeater in second place is left out, yet the third panel keeps its own number 03.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("01 - Panel 1"), QStringLiteral("03 - Panel 3"),
                                        QStringLiteral("Cause And Effects")}));
        // Closed without a change, the project still counts as modified; the selection stays.
        EXPECT_TRUE(ctx->modified);
        EXPECT_EQ(ctx->calls.filter(QStringLiteral("modified")), QStringList{QStringLiteral("modified 1")});
        EXPECT_TRUE(ctx->calls.contains(QStringLiteral("refresh list")));
        EXPECT_EQ(ctx->SelectedKey(), key);
    }
}

TEST_F(ManagerLaunch, ZoneManagerNeedsAPanel)
{
    MakeProject({});
    DialogScript script;
    config().mnuZoneManagerClick();
    EXPECT_FALSE(ctx->modified);
}

TEST_F(ManagerLaunch, SensitivityManagerClosedUnchangedMarksTheProject)
{
    MakeProject({'H'});
    AddPoint(0, 0, 11, 4, 1);
    Select(MakeKey('C', loopRecs[0][0]));
    DialogScript script;
    script.Form(QStringLiteral("frmSens"), [](QDialog* form) { static_cast<TfrmSens&>(*form).cmdOK->click(); });
    config().mnuSensClick();
    EXPECT_TRUE(ctx->modified);
    EXPECT_EQ(ctx->SelectedKey(), MakeKey('C', loopRecs[0][0]));
}

}  // namespace
