// The device dialog: which entries each protocol and project offers, when OK may be pressed, what
// a base sounder clears and gives back, the zone's corrections, the location auto-complete and
// what the location text can hold.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "editors/ZpDevice.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Drives the dialog by calling its handlers directly, without a modal loop. A test calls Prepare,
// then Select, then reads the controls; one form serves the whole test, so a second Prepare works
// on what the first left behind. TearDown resets the global product mode, which the zone test
// changes.
class DeviceDialog : public ::testing::Test {
protected:
    TfrmDevice form;

    void TearDown() override { gProductMode = 0; }

    // The dialog as the add command leaves it for a loop of `protocol` with those free addresses.
    void Prepare(char protocol, const QStringList& free, bool lite = false)
    {
        // Project, protocol, addresses and texts are all set before FormShow, which is called by
        // hand because the dialog is never really shown.
        form.SetProject(nullptr, lite, false);
        form.SetProtocol(protocol);
        form.SetAddressList(free);
        form.SetLocationTexts({QStringLiteral("Hall North"), QStringLiteral("hall south")});
        form.FormShow();
    }
    QTreeWidgetItem* Entry(QTreeWidget* list, int type)
    {
        // Looks at top-level entries only, and takes the type from the data of column 0, not from
        // the visible text.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toString().toInt() == type)
                return list->topLevelItem(i);
        return nullptr;
    }
    // Selects the type on the tab of its list, as a click does.
    void Select(int type)
    {
        for (QTreeWidget* list : form.findChildren<QTreeWidget*>())
            if (QTreeWidgetItem* entry = Entry(list, type)) {
                // The page is brought forward before the entry is picked, since on a 'U' panel a
                // selection on a tab that is not shown does not count. This relies on each list
                // being a direct child of its tab page.
                form.pgcDevType->setCurrentWidget(list->parentWidget());
                list->setCurrentItem(entry);
                return;
            }
        // Ends Select only; the calling test goes on with the earlier selection.
        FAIL() << "type " << type << " is not offered";
    }
    bool TabShown(QWidget* page) { return form.pgcDevType->isTabVisible(form.pgcDevType->indexOf(page)); }
};

}  // namespace

TEST_F(DeviceDialog, WithoutAFreeAddressOnlyBaseSoundersMayBeAdded)
{
    struct Case {
        char Protocol;
        int Type;
        bool OkWithoutAddress;
    };
    // With no free address, types 7, 74 and 78 leave OK enabled and the other five do not. With
    // address 5 free, all eight enable it, which shows that the missing address alone held OK
    // back.
    const Case cases[] = {{'H', 7, true},   {'H', 12, false}, {'H', 112, false}, {'H', 6, false},
                          {'A', 74, true},  {'A', 78, true},  {'A', 36, false},  {'U', 83, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.Protocol) + " " + std::to_string(c.Type));
        Prepare(c.Protocol, {});
        Select(c.Type);
        EXPECT_EQ(form.GetSelectedDeviceType(), c.Type);
        EXPECT_EQ(form.cmdOK->isEnabled(), c.OkWithoutAddress);
        Prepare(c.Protocol, {QStringLiteral("5")});
        Select(c.Type);
        EXPECT_TRUE(form.cmdOK->isEnabled());
    }
}

TEST_F(DeviceDialog, ABaseSounderClearsWhatItDoesNotNeedAndGivesItBack)
{
    Prepare('H', {QStringLiteral("5"), QStringLiteral("6")});
    // Index 1 is address "6". A choice other than the first entry shows later that the user's own
    // pick came back, not a default.
    form.cmbAddress->setCurrentIndex(1);
    form.speZone->setText(QStringLiteral("7"));
    form.cmbLocation->setEditText(QStringLiteral("Plant room"));
    // An ordinary type is picked first, so the base sounder that follows has filled and enabled
    // boxes to clear.
    Select(12);
    Select(7);
    EXPECT_EQ(form.cmbAddress->currentIndex(), -1);
    EXPECT_TRUE(form.speZone->text().isEmpty());
    EXPECT_FALSE(form.speZone->isEnabled());
    EXPECT_FALSE(form.cmbQty->isEnabled());
    EXPECT_FALSE(form.cmbLocation->isEnabled());
    EXPECT_TRUE(form.cmbLocation->currentText().isEmpty());
    // Type 11 is not the type 12 picked before, so the kept values belong to the dialog and not to
    // one device type.
    Select(11);
    EXPECT_EQ(form.cmbAddress->currentIndex(), 1);
    EXPECT_EQ(form.speZone->text(), QStringLiteral("7"));
    EXPECT_TRUE(form.speZone->isEnabled());
    EXPECT_TRUE(form.cmbQty->isEnabled());
    EXPECT_TRUE(form.cmbLocation->isEnabled());
    EXPECT_EQ(form.cmbLocation->currentText(), QStringLiteral("Plant room"));
    EXPECT_TRUE(form.cmdOK->isEnabled());
}

TEST_F(DeviceDialog, ALiteProjectOffersLessOnAnAPanel)
{
    Prepare('A', {QStringLiteral("1")});
    EXPECT_NE(Entry(form.lstRurevuDevicesDisco, 116), nullptr);
    EXPECT_TRUE(TabShown(form.tsRurevuRadio));
    EXPECT_EQ(form.pgcDevType->tabText(form.pgcDevType->indexOf(form.tsRurevuRadio)), QStringLiteral("Wireless"));
    EXPECT_FALSE(TabShown(form.tabMaviro));

    // Same protocol and address as above, so the lite flag alone accounts for the missing entry
    // and tab.
    Prepare('A', {QStringLiteral("1")}, true);
    EXPECT_EQ(Entry(form.lstRurevuDevicesDisco, 116), nullptr);
    EXPECT_FALSE(TabShown(form.tsRurevuRadio));
    EXPECT_EQ(form.pgcDevType->currentWidget(), form.tabRurevuDisco);
}

TEST_F(DeviceDialog, OnAUPanelOnlyTheShownTabsEntryCounts)
{
    Prepare('U', {QStringLiteral("1")});
    EXPECT_TRUE(TabShown(form.tabargus));
    EXPECT_TRUE(TabShown(form.tsZenfalRadio));
    // Type 91 is on the wireless list and absent from the other, so it is offered in one of these
    // two places only.
    ASSERT_NE(Entry(form.lstRurirRadio, 91), nullptr);
    EXPECT_EQ(Entry(form.lstRurir, 91), nullptr);
    Select(83);
    EXPECT_EQ(form.GetSelectedDeviceType(), 83);
    // The wireless tab is shown with nothing picked on it: the optical detector left selected on
    // the other tab is not what OK would add.
    form.pgcDevType->setCurrentWidget(form.tsZenfalRadio);
    EXPECT_EQ(form.GetSelectedDeviceType(), -1);
    EXPECT_FALSE(form.cmdOK->isEnabled());
}

TEST_F(DeviceDialog, TheZoneIsPutBackWithinItsRange)
{
    struct Case {
        uint8_t ProductMode;
        const char* Typed;
        const char* Corrected;
        bool OkAtOnce;  // corrected while typing, not when the box is left
    };
    // In mode 0, 600 comes back as 500; in mode 1, 17 comes back as 16. The -3 becomes 0 in the
    // change handler, so by the time the box is left the text is already in range and OK is
    // enabled after one exit.
    const Case cases[] = {{0, "600", "500", false}, {1, "17", "16", false}, {0, "-3", "0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Set before Prepare, so the whole pass runs under the case's mode.
        gProductMode = c.ProductMode;
        Prepare('H', {QStringLiteral("1")});
        Select(12);
        form.speZone->setText(QString::fromLatin1(c.Typed));
        // Focus never moves in this test, so the change and exit handlers are called in the order
        // a user would cause them.
        form.speZoneChange();
        form.speZoneExit();
        EXPECT_EQ(form.speZone->text(), QString::fromLatin1(c.Corrected));
        // Corrected on leaving, but not yet accepted: OK waits for the state to be looked at again.
        EXPECT_EQ(form.cmdOK->isEnabled(), c.OkAtOnce);
        // The second exit finds a zone already in range, and this time OK is enabled.
        form.speZoneExit();
        EXPECT_TRUE(form.cmdOK->isEnabled());
    }
    // Pressed at once, OK closes with the corrected zone.
    Prepare('H', {QStringLiteral("1")});
    Select(12);
    form.speZone->setText(QStringLiteral("900"));
    // The last case left mode 0, so the upper limit is 500 again. No exit handler ran before this,
    // so 900 has to be corrected by the click itself.
    form.cmdOKClick();
    EXPECT_EQ(form.GetZone(), 500);
}

TEST_F(DeviceDialog, TheLocationCompletesFromTheRecentTextsByCase)
{
    Prepare('H', {QStringLiteral("1")});
    QLineEdit* edit = form.cmbLocation->lineEdit();
    struct Case {
        const char* Typed;
        const char* Completed;
    };
    // The two stored texts differ in the case of their first letter, so "Ha" and "ha" each reach a
    // different one. "Hx" begins neither and stays as typed.
    for (const Case& c : {Case{"Ha", "Hall North"}, Case{"ha", "hall south"}, Case{"Hx", "Hx"}}) {
        SCOPED_TRACE(c.Typed);
        edit->setText(QString::fromLatin1(c.Typed));
        form.cmbLocationKeyUp(Qt::Key_A);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.Completed));
        if (QString::fromLatin1(c.Completed) != QString::fromLatin1(c.Typed)) {
            // Each typed text has two letters, so mid(2) is the added part, such as "ll North". It
            // is left selected, so that the next key typed replaces it.
            EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.Completed).mid(2));
        }
    }
    edit->setText(QStringLiteral("Ha"));
    // Backspace must not complete, or the deleted tail would come straight back.
    form.cmbLocationKeyUp(Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("Ha"));
}

TEST_F(DeviceDialog, TheLocationTextIsOneLineAndOneAPanelCannotStoreHoldsOK)
{
    Prepare('H', {QStringLiteral("1")});
    Select(12);
    form.cmbLocation->lineEdit()->selectAll();
    // Inserted over the selection as a paste would be, so the text passes through the line edit's
    // own input path. The line break comes out as a space.
    form.cmbLocation->lineEdit()->insert(QString::fromUtf16(u"\u0645\u0631\u062d\u0628\u0627\nHall"));
    EXPECT_EQ(form.cmbLocation->currentText(), QString::fromUtf16(u"\u0645\u0631\u062d\u0628\u0627 Hall"));
    {
        DialogScript script;
        // The text itself is accepted into the box; the refusal comes on OK, naming the five
        // letters in text order with their code points.
        script.MessageContaining(QString::fromUtf16(u"cannot store: \u0645 (U+0645), \u0631 (U+0631), \u062d (U+062D), \u0628 (U+0628), \u0627 (U+0627)."));
        form.cmdOKClick();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(form.result(), 0);  // still open
    form.cmbLocation->lineEdit()->selectAll();
    form.cmbLocation->lineEdit()->insert(QStringLiteral("Hall\tNorth 2"));
    // The block above has ended the first script. This one expects no box, as the new text can be
    // stored once its tab has become a space.
    DialogScript none;
    form.cmdOKClick();
    EXPECT_EQ(form.result(), int(mrOk));
    EXPECT_EQ(form.cmbLocation->currentText(), "Hall North 2");
}
