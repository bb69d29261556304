// An entry's name is free or taken as the project stores it: in Windows-1252 and at the record's
// width, whatever was typed. Two names typed apart but stored alike are one name.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "model/TextCodec.h"
#include "model/WNetwork.h"
#include "model/unWTGeneralUtils.h"

namespace {

struct TEntryKind {
    const char* Kind;
    bool (TNetwork::*Add)(const QString&);
    int (TNetwork::*UsedElsewhere)(const QString&, int);
    bool AddMakesUnique;  // a mode change is added under the name a panel read gives it
};

const TEntryKind kKinds[] = {
    {"action", &TNetwork::AddAction, &TNetwork::ActionNameUsedElsewhere, true},
    {"disablement", &TNetwork::AddDisablement, &TNetwork::DisablementNameUsedElsewhere, true},
    {"test mode", &TNetwork::AddTest, &TNetwork::TestNameUsedElsewhere, true},
    {"group", &TNetwork::AddGroup, &TNetwork::GroupNameUsedElsewhere, true},
    {"area", &TNetwork::AddArea, &TNetwork::AreaNameUsedElsewhere, true},
    {"sensor mode change", &TNetwork::AddMode, &TNetwork::ModeNameUsedElsewhere, false},
};

}  // namespace

TEST(StoredNames, KeyIsTheNameAsTheFieldStoresItIgnoringCase)
{
    EXPECT_EQ(StoredNameKey(QString::fromUtf16(u"Пожар А"), 40), StoredNameKey(QString::fromUtf16(u"Шторм Б"), 40));
    EXPECT_EQ(StoredNameKey(QString::fromUtf16(u"\u00e9cole \u20ac"), 40), QString::fromUtf16(u"\u00c9COLE \u20ac"));
    EXPECT_EQ(StoredNameKey(QString(40, 'a') + "1", 40), StoredNameKey(QString(40, 'A') + "2", 40));
    EXPECT_NE(StoredNameKey(QString(39, 'a') + "1", 40), StoredNameKey(QString(39, 'a') + "2", 40));
    EXPECT_EQ(StoredText(QString::fromUtf16(u"\u015ei\u015fli"), 15), "?i?li");
}

TEST(StoredNames, EveryKindComparesNamesAsStored)
{
    for (const TEntryKind& k : kKinds) {
        SCOPED_TRACE(k.Kind);
        QTemporaryDir dir;
        gProductMode = 0;
        TNetwork net;
        ASSERT_TRUE(net.CreateProjectFiles(dir.filePath("Site.qzp"), "site.avl", 0, ""));
        ASSERT_TRUE(net.AddNode("Panel 1", "H", false, false));
        ASSERT_TRUE((net.*k.Add)(QString::fromUtf16(u"Пожар А")));
        EXPECT_GE((net.*k.UsedElsewhere)(QString::fromUtf16(u"Шторм Б"), -1), 0);
        if (k.AddMakesUnique) {
            // A second entry typed apart is stored apart.
            ASSERT_TRUE((net.*k.Add)(QString::fromUtf16(u"Шторм Б")));
            EXPECT_GE((net.*k.UsedElsewhere)(QStringLiteral("????? ?(1)"), -1), 0);
        }
        // Names that differ only past the width are one name.
        ASSERT_TRUE((net.*k.Add)(QString(40, 'N') + "1"));
        EXPECT_GE((net.*k.UsedElsewhere)(QString(40, 'n') + "2", -1), 0);
        EXPECT_LT((net.*k.UsedElsewhere)(QString(39, 'N') + "2", -1), 0);
        net.CloseProject();
    }
}
