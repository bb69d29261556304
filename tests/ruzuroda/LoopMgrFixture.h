#pragma once
// What the Loop Manager's tests share: one panel of a protocol with its loops, devices placed on
// them, the navigator built over it, and the window's rows found by key.
#include <vector>

#include <QTreeWidget>

#include "editors/ZpLoopMgr.h"
#include "tests/ruzuroda/ConfigFixture.h"
#include "ui/ZpKeys.h"
#include "ui/ZpNavigator.h"

class LoopMgrFixture : public ConfigFixture {
public:  // tables of cases reach the project through the fixture
    std::vector<int> loopRecs;

    void TearDown() override
    {
        // The single instance holds the project and window of this test.
        delete frmLoops;
        frmLoops = nullptr;
        ConfigFixture::TearDown();
    }

    // Panel 1 (record 0) with `loopCount` loops and a stored loop offset.
    void MakePanel(char protocol, int loopCount = 2, int loopOffset = 0)
    {
        gProtocolUEnabled = protocol == 'U';
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        ASSERT_TRUE(net().AddNode(QStringLiteral("Panel 1"), QString(QChar::fromLatin1(protocol)), false, false));
        nodes().FRecord.NodeNumber = 1;
        nodes().FRecord.LoopCount = uint16_t(loopCount);
        nodes().FRecord.LoopOffset = uint16_t(loopOffset);
        nodes().Post();
        nodes().SetLoopCount(0, protocol);
        loopRecs.clear();
        for (int n = 0; n < loopCount; ++n) {
            ASSERT_TRUE(loops().FindLoop(0, n));
            loopRecs.push_back(loops().FRecNo);
        }
    }
    // A device on loop `loop` (0-based); its record number.
    int Add(int loop, int address, int type, int zone = 1, const char* location = "")
    {
        EXPECT_TRUE(nodes().AddDevice({0}, {loopRecs[size_t(loop)]}, {type}, address, zone,
                                      QString::fromLatin1(location)));
        return devices().FRecNo;
    }
    // The navigator built over the project, the node of `key` selected, nothing noted yet.
    void Ready(const QString& key)
    {
        nodes().GotoRecord(0);
        nodes().FRecord.ChangeTime = 0;
        nodes().Post();
        ctx->navigator->BuildNavigator();
        if (KeyIs(key, 'D')) {
            ASSERT_TRUE(devices().GotoRecord(KeyNumber(key)));
            ctx->navigator->SelectNode(ctx->navigator->Model().FindKey(MakeKey('C', devices().FRecord.LoopKey)));
        }
        TNavNode* node = ctx->navigator->Model().FindKey(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        ctx->navigator->SelectNode(node);
        ctx->modified = false;
        ctx->calls.clear();
    }
    RDeviceRec Device(int rec)
    {
        EXPECT_TRUE(devices().GotoRecord(rec));
        return devices().FRecord;
    }
    RSubDeviceRec Point(int deviceRec, int subAddress)
    {
        EXPECT_TRUE(subs().FindSubAddress(deviceRec, subAddress));
        return subs().FRecord;
    }
    // The live device at that address of the loop; -1 when none.
    int DeviceAt(int loop, int address)
    {
        return devices().FindAddress(loopRecs[size_t(loop)], address) ? devices().FRecNo : -1;
    }

    // The window as the launch prepares it, filled for the loop.
    TfrmLoops& Form(int loop)
    {
        if (!frmLoops)
            frmLoops = new TfrmLoops;
        frmLoops->SetContext(ctx.get());
        frmLoops->FillLoop(&net(), loopRecs[size_t(loop)]);
        frmLoops->FormShow();
        return *frmLoops;
    }
    static QTreeWidgetItem* Row(const TfrmLoops& form, const QString& key)
    {
        for (QTreeWidgetItemIterator it(form.TreeList); *it; ++it)
            if (TfrmLoops::KeyOf(*it) == key)
                return *it;
        return nullptr;
    }
    static QStringList TopLevelKeys(const TfrmLoops& form)
    {
        QStringList keys;
        for (int i = 0; i < form.TreeList->topLevelItemCount(); ++i)
            keys << TfrmLoops::KeyOf(form.TreeList->topLevelItem(i));
        return keys;
    }
};
