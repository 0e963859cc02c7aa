// The status texts, with the totals in the C "%g" form.
#include <gtest/gtest.h>

#include "run_status.h"

namespace {

TEST(RunStatus, WorkingAndFinishedTexts)
{
    RunProgress progress{};
    progress.percent = 102;
    progress.markTotal = 1234567;
    progress.charTotal = 26;
    EXPECT_EQ(WorkingStatusText(progress), "Working: 102% - 1.23457e+06 of 26 Chars are Murgles.");
    progress.percent = 0;
    progress.markTotal = 0;
    progress.charTotal = 0.5;
    EXPECT_EQ(WorkingStatusText(progress), "Working: 0% - 0 of 0.5 Chars are Murgles.");
    EXPECT_EQ(FinishedStatusText(588, 609), "Finished: 100% - 588 of 609 Chars are Murgles. 21 Root-Characters.");
}

}  // namespace
