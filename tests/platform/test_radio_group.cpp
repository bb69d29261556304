// The forms' radio group: index API, the click handler for clicks and for changes from code.
#include <QRadioButton>

#include <gtest/gtest.h>

#include "platform/RadioGroup.h"

TEST(RadioGroup, ChoosingFromCodeRunsTheHandlerOnlyForARealChange)
{
    TRadioGroup group(QStringLiteral("Input Latch"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2);
    int clicks = 0;
    QObject::connect(&group, &TRadioGroup::Click, [&clicks] { ++clicks; });
    EXPECT_EQ(group.ItemIndex(), -1);

    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    group.SetItemIndex(1);
    EXPECT_EQ(clicks, 1);

    // Past the last item: the last one; below -1: none, which runs nothing.
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicks, 2);
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    for (int i = 0; i < group.Count(); ++i)
        EXPECT_FALSE(group.Button(i)->isChecked());
    EXPECT_EQ(clicks, 2);

    group.Button(0)->click();
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(clicks, 3);

    group.SetItems({QStringLiteral("X"), QStringLiteral("Y")});
    EXPECT_EQ(group.Items(), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    EXPECT_EQ(group.ItemIndex(), -1);
}
