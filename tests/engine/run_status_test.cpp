// The status texts, with the totals as plain integers however large.
#include <gtest/gtest.h>

#include "run_status.h"

namespace {

TEST(RunStatus, WorkingAndFinishedTexts)
{
    RunProgress progress{};
    progress.percent = 102;
    progress.markTotal = 1234567;
    progress.charTotal = 26;
    EXPECT_EQ(WorkingStatusText(progress), "Working: 102% - 1234567 of 26 Chars are Murgles.");
    progress.percent = 0;
    progress.markTotal = 0;
    progress.charTotal = 0;
    EXPECT_EQ(WorkingStatusText(progress), "Working: 0% - 0 of 0 Chars are Murgles.");
    EXPECT_EQ(FinishedStatusText(588, 609), "Finished: 100% - 588 of 609 Chars are Murgles. 21 Root-Characters.");
    EXPECT_EQ(FinishedStatusText(2118600, 2300640),
              "Finished: 100% - 2118600 of 2300640 Chars are Murgles. 182040 Root-Characters.");
    EXPECT_EQ(StoppedStatusText(true, 37, 63, 199), "Cancelled at 37 %: 63 of 199 rows");
    EXPECT_EQ(StoppedStatusText(false, 4, 0, 12), "Stopped at 4 %: 0 of 12 rows");
}

}  // namespace
