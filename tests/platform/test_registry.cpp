// The settings wrapper: registry-style keys, value order, any value name, kinds and defaults.
#include <gtest/gtest.h>

#include "platform/Registry.h"

namespace {

TEST(Registry, ValuesKeepOrderKindAndAnyName)
{
    const QString key = "Software\\Dorvant\\Zaphor\\RecentTest";
    {
        TRegistry reg;
        ASSERT_FALSE(reg.OpenKey(key, false));
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString("C:\\Projects\\zeta.avl", "summary one");
        reg.WriteInteger("MemSize", 2);
        reg.WriteBool("AutoSave", true);
        reg.WriteString("a/b=c;d", "odd name");
        reg.WriteFloat("Ratio", 0.25);
        reg.WriteInteger("memsize", 1);  // value names ignore case, as in the registry
    }
    TRegistry reg;
    ASSERT_TRUE(reg.KeyExists(key));
    ASSERT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.GetValueNames(),
              QStringList({"C:\\Projects\\zeta.avl", "MemSize", "AutoSave", "a/b=c;d", "Ratio"}));
    EXPECT_EQ(reg.ReadString("C:\\Projects\\zeta.avl"), "summary one");
    EXPECT_EQ(reg.ReadInteger("MemSize", 0), 1);
    EXPECT_TRUE(reg.ReadBool("AutoSave"));
    EXPECT_EQ(reg.ReadString("a/b=c;d"), "odd name");
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Ratio"), 0.25);

    bool ok = true;
    EXPECT_EQ(reg.ReadInteger("C:\\Projects\\zeta.avl", 17, &ok), 17);  // a text is no number
    EXPECT_FALSE(ok);
    EXPECT_EQ(reg.ReadString("Missing", "def", &ok), "def");
    EXPECT_FALSE(ok);

    EXPECT_TRUE(reg.DeleteValue("MemSize"));
    EXPECT_FALSE(reg.ValueExists("MemSize"));
    reg.CloseKey();
    EXPECT_TRUE(reg.OpenKey("Software\\Dorvant\\Zaphor\\RecentTest\\Sub", true));
    reg.CloseKey();
    EXPECT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Sub"}));
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey(key));
    EXPECT_FALSE(reg.KeyExists(key));
    EXPECT_FALSE(reg.KeyExists(key + "\\Sub"));
}

}  // namespace
