#pragma once
// What the configuration command tests share: a fake main window over a real project in a
// temporary folder, the program's modes back at their defaults around each test, and the tables
// by name.
#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/WDevice.h"
#include "model/WIOMod.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNode.h"
#include "model/WNetwork.h"
#include "model/WSubDev.h"
#include "model/unWTGeneralUtils.h"
#include "tests/support/FakeMainContext.h"
#include "ui/ZpStrings.h"

class ConfigFixture : public ::testing::Test {
public:  // tables of cases reach the project through the fixture
    QTemporaryDir dir;
    std::unique_ptr<FakeMainContext> ctx;

    void SetUp() override
    {
        SetProgramIdentity(QStringLiteral("Pellorin"));
        gProductMode = 0;
        gProtocolUEnabled = false;
        ctx = std::make_unique<FakeMainContext>();
    }
    void TearDown() override
    {
        // The list window hangs on the fake window, which goes with the context.
        delete frmStrings;
        frmStrings = nullptr;
        ctx.reset();
        gProductMode = 0;
        gProtocolUEnabled = false;
    }

    TNetwork& net() { return ctx->network; }
    TNetNode& nodes() { return *net().FNodes; }
    TLoop& loops() { return *nodes().FLoops; }
    TDevice& devices() { return *loops().FDevices; }
    TSubDevice& subs() { return *devices().FSubDevices; }
    TIOModule& modules() { return *nodes().FIOModules; }
    TConfigCommands& config() { return ctx->Config(); }

    // A sensor mode change "Night" with one row on panel 1, loop 0, from `first` to `last`.
    void AddModeRow(int first, int last)
    {
        ASSERT_TRUE(net().AddMode(QStringLiteral("Night")));
        const int mode = net().FModes->FHeader.RecNo;
        ASSERT_TRUE(net().FModes->AppendEntry(mode));
        RModeEntryRec& row = net().FModes->FEntry;
        row.Node = 1;
        row.Loop = 0;
        row.FirstAddress = uint16_t(first);
        row.LastAddress = uint16_t(last);
        ASSERT_TRUE(net().FModes->Post(1));
    }
};
