/*
 * Creates a project in a temporary directory and gives short access to its tables, all of them
 * reached through the network of one fake main context. A test calls MakeProject first, since the
 * other helpers work on the current panel or on tables under it. The helpers move table cursors
 * that the whole fixture shares, so what an FRecord holds is good only until the next positioning.
 * The byte helpers return raw record images that a test can compare around an edit.
 */
#pragma once
// The I/O module, local I/O, site, modem and dialer editors on a real project, driven the way the
// edit dispatcher drives them: through a fake main window and the modal-form seam.
#include <memory>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/FakeMainContext.h"
#include "tests/support/ScriptedDialogs.h"

class IOEditorFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<FakeMainContext> ctx;

    void SetUp() override
    {
        // A global that outlives the test, so it is set here and again in TearDown.
        gProductMode = 0;
        // The open of a saved project checks the program's name in its header.
        SetProgramIdentity(QStringLiteral("Pellorin"));
        ctx = std::make_unique<FakeMainContext>();
    }
    void TearDown() override
    {
        // Goes while the temporary directory still exists, because the open project has its files
        // there.
        ctx.reset();
        gProductMode = 0;
    }

    TNetwork& net() { return ctx->network; }
    TNetNode& nodes() { return *ctx->network.FNodes; }
    TIOModule& modules() { return *nodes().FIOModules; }
    TIOChannel& channels() { return *modules().FChannels; }
    TLocalIO& localIO() { return *nodes().FLocalIO; }

    // One panel ("Panel 1") of the protocol letter; it stays the current panel.
    void MakeProject(const QString& protocol = QStringLiteral("A"), bool variant = false)
    {
        // ASSERT leaves only this helper, so after a failed step the calling test still runs on.
        const QString folder = dir.filePath(QStringLiteral("p"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(net().CreateProjectFiles(folder + QStringLiteral("/Site.qzp"), "site.avl", 0, ""));
        ASSERT_TRUE(net().AddNode(QStringLiteral("Panel 1"), protocol, false, variant));
    }
    // Follows the node cursor: after a move to another panel this gives that panel's number.
    int Panel() { return nodes().FRecord.RecNo; }

    int AddModule(int type, int address, const QString& name = QStringLiteral("Module"))
    {
        const int panel = Panel();
        EXPECT_TRUE(nodes().AddIOModule(panel, name, address, type, false));
        const int recNo = modules().FRecNo;
        // Puts the cursor back on the panel, so that Panel() still answers for it and a second
        // AddModule lands on the same panel.
        EXPECT_TRUE(nodes().GotoRecord(panel));
        return recNo;
    }
    RIOChannelRec Channel(int module, int number)
    {
        // The find moves the channel cursor and the record is returned as a copy; changing the
        // copy stores nothing.
        EXPECT_TRUE(channels().FindChannel(uint16_t(module), number));
        return channels().FRecord;
    }
    template <typename F>
    void ChangeChannel(int module, int number, F change)
    {
        ASSERT_TRUE(channels().FindChannel(uint16_t(module), number));
        // Edits the cursor's own record, which Post then writes, so the callback must not move the
        // channel cursor.
        change(channels().FRecord);
        ASSERT_TRUE(channels().Post());
    }
    RIOModuleRec Module(int recNo)
    {
        RIOModuleRec r{};
        EXPECT_TRUE(modules().ReadRecord(recNo, r));
        return r;
    }

    template <typename Table>
    static QByteArray TableBytes(Table& table)
    {
        QByteArray bytes;
        for (int n = 0; n < table.RecordCount(); ++n) {
            // decltype of the member gives each table's own record type, so three records yield
            // three times that type's size.
            decltype(table.FRecord) r{};
            table.ReadRecord(n, r);
            bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
        return bytes;
    }
    // Modules come first, then channels, so a change in either table alters the result.
    QByteArray ModuleBytes() { return TableBytes(modules()) + TableBytes(channels()); }
    QByteArray PanelBytes()
    {
        RNodeRec r{};
        nodes().ReadRecord(Panel(), r);
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    }
};
