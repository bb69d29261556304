#pragma once
// The panel connection window shown through the modal hook against the emulator, with a project
// beside it: what the scan, compare and synchronise tests share.
#include <functional>

#include <QCoreApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>

#include "model/TimeStamp.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "platform/Dialogs.h"
#include "platform/ListView.h"
#include "tests/comms/CommsFixture.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedDialogs.h"

// The emulator's panels 3 (on the cable) and 7; the project configures 3 and 5.
class Scan : public CommsTest {
protected:
    static constexpr int Configured = 5;
    // The "Modified" texts the tests expect are written with '/' and ':'.
    LocaleScope english{QLocale::English, QLocale::UnitedKingdom};
    QTemporaryDir dir;
    TNetwork net;
    const double changed = DateTimeToStamp(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    bool lite = false;

    void SetUp() override
    {
        CommsTest::SetUp();
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        AddProjectPanel(Attached, "Main Hall", changed);
        AddProjectPanel(Configured, "Stores", changed);
        for (TEmuPanel& p : emu.Panels)
            p.PanelType = 1;
    }
    void TearDown() override
    {
        pc->FNetwork = nullptr;
        net.CloseProject();
        CommsTest::TearDown();
    }

    void AddProjectPanel(int node, const QString& name, double changeTime, double variantMarker = 0)
    {
        ASSERT_TRUE(net.AddNode(name, "H", false, false));
        net.FNodes->FRecord.NodeNumber = quint16(node);
        net.FNodes->FRecord.Name = name;
        net.FNodes->FRecord.ChangeTime = changeTime;
        net.FNodes->FRecord.VariantMarker = variantMarker;
        ASSERT_TRUE(net.FNodes->Post());
        // Its loops, as a panel added in the program has them: a read fills them.
        ASSERT_TRUE(net.FNodes->SetLoopCount(0, 'H'));
    }

    // The search window's Stop, pressed as the scan asks for `node`.
    void StopAt(int node)
    {
        QObject::connect(&emu, &TPanelEmulator::RequestReceived, netfnd.get(), [this, node](const auto& r) {
            if (r.Cmd == 0x02 && r.Addr == node)
                netfnd->cmdStopClick();
        });
    }

    // Shows the window through the modal hook, on `project` (none: the fixture's); `whileOpen` runs
    // once the show's scan is over, and the window is closed afterwards unless it closed itself.
    void Show(const std::function<void()>& whileOpen = {}, int portIndex = 0,
              const std::function<void(DialogScript&)>& more = {}, TNetwork* project = nullptr)
    {
        pc->Setup(project ? project : &net, TPortIndex{portIndex}, TDialUp{false}, THideModemList{false},
                  TLiteFlag{lite});
        DialogScript script;
        script.Form("frmPC", [&](QDialog*) {
            EXPECT_TRUE(RunUntil([&] { return pc->tmrPause->isActive() || !pc->isVisible(); }));
            // What the show left queued runs before the test looks.
            QCoreApplication::processEvents();
            if (whileOpen && pc->isVisible())
                whileOpen();
            if (pc->isVisible())
                pc->cmdClose->click();
        });
        if (more)
            more(script);
        ShowModal(pc.get());
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(pc->PortOpen());
    }

    QTreeWidgetItem* Row(int node) const
    {
        for (int i = 0; i < pc->lsvTransfere->topLevelItemCount(); ++i)
            if (TfrmPC::RowNode(pc->lsvTransfere->topLevelItem(i)) == node)
                return pc->lsvTransfere->topLevelItem(i);
        return nullptr;
    }
    QStringList Texts(int node) const
    {
        QStringList out;
        if (const QTreeWidgetItem* row = Row(node))
            for (int c = 0; c < 8; ++c)
                out << row->text(c);
        return out;
    }
    QStringList Nodes() const
    {
        QStringList out;
        for (int i = 0; i < pc->lsvTransfere->topLevelItemCount(); ++i)
            out << pc->lsvTransfere->topLevelItem(i)->text(TfrmPC::colNode);
        return out;
    }
    static QStringList Items(const QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    int Identifies(int node) const
    {
        int n = 0;
        for (const auto& r : emu.Requests)
            n += r.Cmd == 0x02 && r.Addr == node;
        return n;
    }
};
