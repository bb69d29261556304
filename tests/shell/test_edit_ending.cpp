// How an edit ends: the steps it names, taken in its order, through the window's operations.
#include <gtest/gtest.h>

#include "ui/ZpMainContext.h"
#include "tests/support/FakeMainContext.h"

namespace {

struct TEndingCase {
    const char* name;
    std::vector<TEditStep> steps;
    bool modifiedBefore;
    // What the Row step returns; false stands for a row that is gone from the list.
    bool rowFound;
    QStringList want;
};

TEST(EditEnding, TakesTheStepsInTheOrderTheEditNames)
{
    using S = TEditStep;
    // Modified is noted even on a project already modified ("panel"), while ModifiedKeepIndex then
    // notes nothing ("point edit, modified already").
    const TEndingCase cases[] = {
        {"point edit", {S::Stamp, S::ModifiedKeepIndex, S::Write, S::Row}, false, true,
         {"stamp 3", "modified 1", "write", "row"}},
        // A modified project keeps its where-used index through a point edit.
        {"point edit, modified already", {S::Stamp, S::ModifiedKeepIndex, S::Write, S::Row}, true, true,
         {"stamp 3", "write", "row"}},
        {"row gone", {S::Write, S::Row}, false, false, {"write", "row", "refresh list"}},
        {"panel", {S::Modified, S::Stamp}, true, true, {"modified 1", "stamp 3"}},
        {"modem", {S::List, S::Modified}, false, true, {"refresh list", "modified 1"}},
        {"dialer", {S::Modified, S::Write, S::List}, false, true, {"modified 1", "write", "refresh list"}},
        {"new panel", {S::Tree, S::List, S::Modified}, false, true, {"refresh tree", "refresh list", "modified 1"}},
        {"cancel", {S::List}, false, true, {"refresh list"}},
    };
    for (const TEndingCase& c : cases) {
        FakeMainContext context;
        context.modified = c.modifiedBefore;
        TEditEnding ending;
        ending.Steps = c.steps;
        // The Stamp step passes this number on, hence "stamp 3".
        ending.Panel = 3;
        ending.Write = [&context] { context.calls << "write"; };
        // A false result makes EndEdit refresh the whole list: "row gone" ends with "refresh list"
        // though its steps name no List.
        ending.Row = [&context, &c] {
            context.calls << "row";
            return c.rowFound;
        };
        context.EndEdit(ending);
        EXPECT_EQ(context.calls, c.want) << c.name;
        // Ending an edit must not clear the flag: true before stays true without a new call, and
        // "row gone", false before and with no Modified step, must leave it false.
        EXPECT_EQ(context.modified, c.modifiedBefore || c.want.contains("modified 1")) << c.name;
    }
}

}  // namespace
