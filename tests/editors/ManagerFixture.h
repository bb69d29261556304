#pragma once
// What the zone and sensitivity manager tests share: a fresh project of panels of given protocol
// letters, each with two loops, and loop devices placed with a zone and text on their first point.
#include <algorithm>
#include <vector>

#include <QDir>
#include <QMimeData>

#include "model/DeviceKinds.h"
#include "model/WLoop.h"
#include "model/unBaseConsts.h"
#include "tests/ruzuroda/ConfigFixture.h"

class ManagerFixture : public ConfigFixture {
protected:
    // Per panel, in order: its record number and its two loops' record numbers.
    std::vector<int> panelRecs;
    std::vector<std::vector<int>> loopRecs;

    void MakeProject(const std::vector<char>& protocols)
    {
        ctx.reset();
        ctx = std::make_unique<FakeMainContext>();
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        gProtocolUEnabled = std::find(protocols.begin(), protocols.end(), 'U') != protocols.end();
        ASSERT_TRUE(net().CreateProjectFiles(dir.filePath(QStringLiteral("Site.qzp")), "site.avl", 0, ""));
        panelRecs.clear();
        loopRecs.clear();
        int number = 1;
        for (const char protocol : protocols) {
            ASSERT_TRUE(net().AddNode(QStringLiteral("Panel %1").arg(number), QString(QChar::fromLatin1(protocol)), false, false));
            const int panel = nodes().FRecNo;
            panelRecs.push_back(panel);
            nodes().FRecord.NodeNumber = uint16_t(number++);
            const bool loopsFitted = protocol == 'H' || protocol == 'A' || protocol == 'U';
            nodes().FRecord.LoopCount = loopsFitted ? 2 : 0;
            nodes().Post();
            std::vector<int> own;
            if (loopsFitted) {
                nodes().SetLoopCount(0, protocol);
                for (int n = 0; n < 2; ++n) {
                    EXPECT_TRUE(loops().FindLoop(panel, n));
                    own.push_back(loops().FRecNo);
                }
            }
            loopRecs.push_back(own);
        }
    }

    // A device on loop `loop` of panel `panel` (indices), its first point given the zone and text.
    int AddPoint(int panel, int loop, int type, int address, int zone, const QString& text = QString())
    {
        EXPECT_TRUE(nodes().AddDevice({panelRecs[size_t(panel)]}, {loopRecs[size_t(panel)][size_t(loop)]}, {type}, address,
                                      zone, text));
        const int device = devices().FRecNo;
        EXPECT_TRUE(subs().FindSubAddress(device, 0));
        subs().FRecord.Zone = uint16_t(zone);
        subs().FRecord.Location = text;
        subs().Post();
        return device;
    }
    // A base sounder of `baseType` carried by `host`, at the panel's offset above it.
    int AddBaseSounder(int panel, int loop, int host, int baseType, char protocol, int zone)
    {
        EXPECT_TRUE(devices().GotoRecord(host));
        const int address = devices().FRecord.Address + BaseSounderOffset(protocol);
        const int base = AddPoint(panel, loop, baseType, address, zone);
        EXPECT_TRUE(devices().GotoRecord(host));
        devices().FRecord.HasBaseSounder = 1;
        devices().FRecord.BaseSounderRecNo = uint16_t(base);
        devices().Post();
        return base;
    }
    RSubDeviceRec FirstPoint(int device)
    {
        EXPECT_TRUE(subs().FindSubAddress(device, 0));
        return subs().FRecord;
    }
    static QString LongName(int type)
    {
        RDeviceTemplateV2 t;
        GetDeviceTemplate(type, t);
        return t.LongName;
    }
    // The first catalogue type of that letter, family and kind; -1 when there is none.
    static int CatalogueType(char protocol, int family, int kind)
    {
        for (int type = 0; type <= MaxDeviceType; ++type) {
            RDeviceTemplateV2 t;
            GetDeviceTemplate(type, t);
            if (t.Protocol == protocol && t.Family == family && t.Kind == kind)
                return type;
        }
        return -1;
    }
};
