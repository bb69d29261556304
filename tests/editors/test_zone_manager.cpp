// The Zone Manager: what each zone holds on a panel or in the entries, and points dragged onto
// another zone taking it at once (a base sounder following its host). Drops are the window
// system's drag events sent to the zone list.
#include <memory>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "editors/ZpZones.h"
#include "model/WAction.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "tests/editors/ManagerFixture.h"

namespace {

// The form exists only between Open and TearDown. A test builds its records through the fixture
// first, opens the form on them, then checks both sides: what the form shows, and what the records
// hold once it has acted.
class ZoneManager : public ManagerFixture {
protected:
    std::unique_ptr<TfrmZone> form;

    // Call it once the project and its points exist, since the form gets the network before the
    // panel list is filled from it. The form is shown because DropOn needs rows with a real
    // position. A second call replaces the form of the first.
    void Open()
    {
        form = std::make_unique<TfrmZone>();
        form->SetNetwork(net());
        form->FillPanelList();
        form->show();
    }
    void TearDown() override
    {
        // The form was handed the fixture's network, so it goes before the base class takes its
        // own things down.
        form.reset();
        ManagerFixture::TearDown();
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int row = 0; row < form->ItemCount(); ++row)
            captions << form->ItemCaption(row);
        return captions;
    }
    // The key is an E followed by the record number of the point's first sub-address. The search
    // leaves subs() standing on that record. EXPECT is used because a fatal ASSERT cannot stand in
    // a function that returns a value.
    QString KeyOfPoint(int device)
    {
        EXPECT_TRUE(subs().FindSubAddress(device, 0));
        return QStringLiteral("E%1").arg(subs().FRecNo);
    }
    // A drag over zone row `zone` and dropped there; whether it was taken. It carries `given`, or
    // else the items selected now.
    bool DropOn(int zone, const QMimeData* given = nullptr)
    {
        // Owns the data only when it is made here; data passed in stays with the caller. It is
        // declared ahead of the events so that it outlives them, as they keep a bare pointer to
        // it.
        std::unique_ptr<QMimeData> own(given ? nullptr : form->SelectionMimeData());
        const QMimeData* data = given ? given : own.get();
        QTreeWidgetItem* row = form->lstZone->topLevelItem(zone);
        // The rectangle below is in viewport coordinates, so a row scrolled out of sight would
        // give a point outside the viewport.
        form->lstZone->scrollToItem(row);
        const QPoint at = form->lstZone->visualItemRect(row).center();
        QWidget* viewport = form->lstZone->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // The last move decides, as in a real drag: where it is refused, no drop follows.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
};

constexpr int kHeat = 12;      // an 'H' heat sensor
constexpr int kHeatBase = 7;   // the 'H' base sounder

TEST_F(ZoneManager, TwoPointsDroppedOnZone7MoveWithTheBaseSounderOfTheirHost)
{
    MakeProject({'H'});
    const int host = AddPoint(0, 0, kHeat, 5, 3, QStringLiteral("Lobby"));
    const int base = AddBaseSounder(0, 0, host, kHeatBase, 'H', 3);
    const int plain = AddPoint(0, 0, kHeat, 9, 3, QStringLiteral("Stairs"));
    // Sits on the second loop in zone 4 and is never selected, so it must come through the drop
    // unchanged.
    const int other = AddPoint(0, 1, kHeat, 20, 4);
    Open();

    form->SelectZone(3);
    // The base sounder stands above the panel's addresses: its host's row stands for it.
    const QString name = LongName(kHeat);
    // The loop counts from 0 and the address is padded to three digits: loop 0, address 5 reads
    // "L1 005 - ". Three records lie in zone 3 but only two rows appear. ASSERT, because the
    // checks below index these rows.
    ASSERT_EQ(Captions(), (QStringList{QStringLiteral("L1 005 - ") + name, QStringLiteral("L1 009 - ") + name}));
    EXPECT_EQ(form->ItemIcon(0), 11);  // carries a base sounder
    EXPECT_EQ(form->ItemIcon(1), 7);   // a sensor
    EXPECT_EQ(form->ItemLocation(0), QStringLiteral("Lobby"));
    EXPECT_EQ(form->lblloctxt->text(), QStringLiteral("2 Item(s) in Current Zone"));
    EXPECT_EQ(form->ZoneIcon(4), TfrmZone::kUsedZoneIcon);
    EXPECT_EQ(form->ZoneIcon(7), TfrmZone::kEmptyZoneIcon);

    // The base sounder is left out of the selection on purpose; its new zone further down can only
    // come from its host.
    form->SelectItems({KeyOfPoint(host), KeyOfPoint(plain)});
    ASSERT_TRUE(DropOn(7));

    // Written at once, read back from the records.
    EXPECT_EQ(FirstPoint(host).Zone, 7);
    EXPECT_EQ(FirstPoint(plain).Zone, 7);
    EXPECT_EQ(FirstPoint(base).Zone, 7);
    EXPECT_EQ(FirstPoint(other).Zone, 4);
    EXPECT_EQ(form->ZoneIcon(7), TfrmZone::kUsedZoneIcon);
    // Both zone icons have changed without the list being filled again. Zone 3 is still the one
    // shown, and all it held has left, so its item list is empty too.
    EXPECT_EQ(form->ZoneIcon(3), TfrmZone::kEmptyZoneIcon);
    EXPECT_EQ(form->ItemCount(), 0);
    EXPECT_EQ(form->lblloctxt->text(), QStringLiteral("Empty Zone"));

    form->SelectZone(7);
    // Zone 7 now holds three records but shows two rows, because the base sounder is again shown
    // through its host.
    EXPECT_EQ(form->ItemCount(), 2);
}

TEST_F(ZoneManager, EachActivationSelectsZone0AgainWithItsItems)
{
    MakeProject({'H'});
    AddPoint(0, 0, kHeat, 5, 3);
    AddPoint(0, 0, kHeat, 9, 0);
    Open();
    form->SelectZone(3);
    ASSERT_EQ(form->SelectedZone(), 3);
    ASSERT_EQ(Captions(), QStringList{QStringLiteral("L1 005 - ") + LongName(kHeat)});
    // Sent straight to the form, so the test does not depend on the desktop giving it focus.
    // sendEvent returns after the event is handled, so the checks can follow at once.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.get(), &activate);
    EXPECT_EQ(form->SelectedZone(), 0);
    EXPECT_EQ(form->lstZone->currentItem(), form->lstZone->topLevelItem(0));
    EXPECT_EQ(form->lblZnDesc->text(), QStringLiteral("Viewing Zone 0"));
    // Zone 0's items beside the panel's own inputs and outputs, which start there.
    EXPECT_TRUE(Captions().contains(QStringLiteral("L1 009 - ") + LongName(kHeat)));
    EXPECT_FALSE(Captions().contains(QStringLiteral("L1 005 - ") + LongName(kHeat)));
    EXPECT_EQ(form->ZoneIcon(3), TfrmZone::kUsedZoneIcon);
}

TEST_F(ZoneManager, RefusedDropsStoreNothing)
{
    // One refused drop. Target is the row dropped on, which is also its zone number; the two flags
    // set up the state that makes the form refuse.
    struct Case {
        const char* Name;
        int Target;
        bool SinglePanel;
        bool CauseEffectView;
        const char* Label;  // what the label says after the refusal; null: not checked
    };
    const Case cases[] = {
        {"onto the zone shown", 3, false, false, "Item(s) already in current Zone"},
        {"above a single panel's zones", 17, true, false, nullptr},
        {"in the cause-and-effect view", 7, false, true, nullptr},
    };
    // Every case starts from a new project and a new form, so nothing selected or shown in one
    // carries over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeProject({'H'});
        const int point = AddPoint(0, 0, kHeat, 5, 3);
        Open();
        form->SelectZone(3);
        form->SelectItems({KeyOfPoint(point)});
        // Taken while the point is still selected in zone 3, before the mode or the view changes,
        // so each refusal meets the same well-formed drag.
        std::unique_ptr<QMimeData> data(form->SelectionMimeData());
        // Set only around the drop and put back to 0 before the next case builds its project. No
        // ASSERT may stand in between, as it would leave the test with the mode still set.
        gProductMode = c.SinglePanel ? 1 : 0;
        if (c.CauseEffectView)
            form->cmbViewPnls->setCurrentIndex(form->cmbViewPnls->count() - 1);
        EXPECT_FALSE(DropOn(c.Target, data.get()));
        if (c.Label) {
            EXPECT_EQ(form->lblloctxt->text(), QString::fromLatin1(c.Label));
        }
        gProductMode = 0;
        EXPECT_EQ(FirstPoint(point).Zone, 3);
        // A drag that carries no items of this window is no move either.
        form->SelectZone(3);
        // Holds the right key but only as plain text, so the refusal must come from the kind of
        // data and not from an unknown key.
        QMimeData foreign;
        foreign.setText(KeyOfPoint(point));
        QTreeWidgetItem* row = form->lstZone->topLevelItem(8);
        form->lstZone->scrollToItem(row);
        const QPoint at = form->lstZone->visualItemRect(row).center();
        // Sent without an enter or a move before it, so the drop handling itself has to turn it
        // away.
        QDropEvent drop(QPointF(at), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->lstZone->viewport(), &drop);
        EXPECT_EQ(FirstPoint(point).Zone, 3);
    }
}

TEST_F(ZoneManager, PointsAboveThePanelsAddressesAreListedOnlyForTheirTwoTypes)
{
    MakeProject({'H'});
    AddPoint(0, 0, kHeat, 100, 5);
    const int high = AddPoint(0, 0, kHeat, 128, 5);
    AddPoint(0, 0, 71, 129, 5);
    Open();
    form->SelectZone(5);
    // The heat sensor at 128 is missing while type 71 at 129 is listed, so above the limit the
    // type decides and not the address alone.
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("L1 100 - ") + LongName(kHeat), QStringLiteral("L1 129 - ") + LongName(71)}));
    // Alone in a zone, the hidden point still marks it used.
    ASSERT_TRUE(subs().FindSubAddress(high, 0));
    // FindSubAddress has placed subs() on the hidden point; the edit reaches the stored record
    // with Post.
    subs().FRecord.Zone = 6;
    subs().Post();
    form->cmbViewPnls->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when the index is already 0, and the
    // form has to read the changed record again.
    form->cmbViewPnlsChange();
    EXPECT_EQ(form->ZoneIcon(6), TfrmZone::kUsedZoneIcon);
    form->SelectZone(6);
    EXPECT_EQ(form->ItemCount(), 0);
    EXPECT_EQ(form->lblloctxt->text(), QStringLiteral("Empty Zone"));
}

TEST_F(ZoneManager, EntriesAreListedUnderTheZoneOfTheirZoneWordsAndStrayZonesAreSkipped)
{
    MakeProject({'H', 'H', 'H'});
    ASSERT_TRUE(net().AddAction(QStringLiteral("Doors")));
    // A zone word carries the zone in its remainder by 512: 3 * 512 + 12 is 1548, and 1548 % 512
    // gives row 12.
    net().FActions->FRecord.InputZones.SetZone(0, 3 * 512 + 12);
    ASSERT_TRUE(net().FActions->Post());
    ASSERT_TRUE(net().AddAction(QStringLiteral("Far")));
    net().FActions->FRecord.OutputZones.SetZone(0, 2 * 512 + 510);  // no row for zone 510
    ASSERT_TRUE(net().FActions->Post());
    ASSERT_TRUE(net().AddDisablement(QStringLiteral("Works")));
    // Disabled zones are plain numbers, not words. Taken as a word, 600 would land on row 88 (600
    // - 512), which is why that row is checked to be empty below.
    net().FDisablements->FRecord.DisabledZones.Set(0, 600.0);  // beyond every row
    net().FDisablements->FRecord.DisabledZones.Set(1, 12.0);
    ASSERT_TRUE(net().FDisablements->Post());
    ASSERT_TRUE(net().AddGroup(QStringLiteral("Floor 2")));
    net().FGroups->FRecord.InputZones.Set(0, 40);
    ASSERT_TRUE(net().FGroups->Post());
    Open();
    form->cmbViewPnls->setCurrentIndex(form->cmbViewPnls->count() - 1);
    ASSERT_TRUE(form->IsCauseEffectView());
    EXPECT_EQ(form->cmbViewPnls->currentText(), QStringLiteral("Cause And Effects"));

    EXPECT_EQ(form->ZoneIcon(12), TfrmZone::kUsedZoneIcon);
    EXPECT_EQ(form->ZoneIcon(40), TfrmZone::kUsedZoneIcon);
    EXPECT_EQ(form->ZoneIcon(600 % 512), TfrmZone::kEmptyZoneIcon);
    EXPECT_EQ(form->ZoneIcon(500), TfrmZone::kEmptyZoneIcon);
    form->SelectZone(12);
    // One entry comes from an input zone word and the other from the second slot of its disabled
    // zones, so slots after the first count as well.
    ASSERT_EQ(Captions(), (QStringList{QStringLiteral("Doors"), QStringLiteral("Works")}));
    EXPECT_EQ(form->ItemIcon(0), 13);
    EXPECT_EQ(form->ItemIcon(1), 14);
    form->SelectZone(40);
    ASSERT_EQ(Captions(), QStringList{QStringLiteral("Floor 2")});
    EXPECT_EQ(form->ItemIcon(0), 20);
}

TEST_F(ZoneManager, ChannelsAreListedAndCaptionedByModuleType)
{
    MakeProject({'H'});
    ASSERT_TRUE(nodes().GotoRecord(panelRecs[0]));
    ASSERT_TRUE(nodes().AddIOModule(panelRecs[0], QStringLiteral("Relays"), 3, ModuleKind::RelayBoard, false));
    const int relays = modules().FRecNo;
    ASSERT_TRUE(nodes().GotoRecord(panelRecs[0]));
    ASSERT_TRUE(nodes().AddIOModule(panelRecs[0], QStringLiteral("Sounders"), 4, ModuleKind::SounderBoard, false));
    const int sounders = modules().FRecNo;
    ASSERT_TRUE(nodes().GotoRecord(panelRecs[0]));
    ASSERT_TRUE(nodes().AddIOModule(panelRecs[0], QStringLiteral("Rep"), 5, ModuleKind::Repeater, false));
    const int repeater = modules().FRecNo;
    TIOChannel& channels = *modules().FChannels;
    // An ASSERT in here leaves only the lambda: a channel that is not found is reported and left
    // unwritten, and the test runs on.
    const auto zoneOf = [&channels](int module, int number, int zone) {
        ASSERT_TRUE(channels.FindChannel(uint16_t(module), number));
        channels.FRecord.Zone = uint16_t(zone);
        channels.Post();
    };
    zoneOf(relays, 2, 30);
    zoneOf(sounders, 8, 30);
    zoneOf(sounders, 16, 30);
    zoneOf(sounders, 10, 30);  // not listed for its type
    zoneOf(repeater, 1, 31);   // a repeater's channels are never listed
    Open();
    form->SelectZone(30);
    // A caption opens with the module's number and name. The relay board keeps its channel number,
    // while the sounder board counts inputs and outputs apart: channel 8 reads "Input 2" and
    // channel 16 "Output 2".
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("3 Relays- Rly 2"), QStringLiteral("4 Sounders - Input 2"),
                                       QStringLiteral("4 Sounders - Output 2")}));
    // A zone is marked used by the records in it, even where none of them gets a row.
    EXPECT_EQ(form->ZoneIcon(31), TfrmZone::kUsedZoneIcon);
    form->SelectZone(31);
    EXPECT_EQ(form->ItemCount(), 0);
    EXPECT_EQ(form->lblloctxt->text(), QStringLiteral("Empty Zone"));
}

}  // namespace
