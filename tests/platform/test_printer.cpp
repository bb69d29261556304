#include "platform/Printer.h"
#include "tests/support/RecordingPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The orientation a report prints in must not stay on the printer for the next print, whichever
// way the print ends.
TEST(Printer, OrientationScopeGivesTheEarlierOrientationBackOnEveryWayOut)
{
    RecordingPrinter printer;
    printer.SetOrientation(QPageLayout::Portrait);
    {
        TPrinterOrientationScope landscape(QPageLayout::Landscape);
        EXPECT_EQ(ApplicationPrinter().Orientation(), QPageLayout::Landscape);
    }
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);
    try {
        TPrinterOrientationScope landscape(QPageLayout::Landscape);
        throw std::runtime_error("printer gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);
}

TEST(Printer, StandInIsInstalledOnlyWhileItLives)
{
    IPrinter* real = &ApplicationPrinter();
    {
        RecordingPrinter printer;
        EXPECT_EQ(&ApplicationPrinter(), &printer);
        auto surface = ApplicationPrinter().BeginDocument("list");
        ASSERT_TRUE(surface);
        surface->DrawText(75, 250, "first");
        ASSERT_TRUE(surface->NewPage());
        surface->DrawText(75, 210, "second");
        EXPECT_TRUE(surface->EndDocument());
        EXPECT_EQ(printer.TextsOnPage(1), QStringList{"first"});
        EXPECT_EQ(printer.TextsOnPage(2), QStringList{"second"});
        EXPECT_EQ(printer.PageCount(), 2);
    }
    EXPECT_EQ(&ApplicationPrinter(), real);
}

}  // namespace
