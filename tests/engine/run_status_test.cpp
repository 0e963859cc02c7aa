// The status texts, with the totals as plain integers however large.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "run_status.h"

namespace {

// Checks the status line shown during a run and the ones shown at its end, including how totals
// held as doubles are written as whole numbers. The finished text derives its root characters as
// all characters minus marks, 609 - 588 = 21. The stopped text takes its first word from the flag.
// For the working text, snprintf serves as the reference, and the version that fills a buffer and
// the one that returns a string must both agree with it.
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

// The working text is written without printf; it must read as printf's
// "%.0f" does for every total, whole or not, small or beyond what a double
// holds exactly.
TEST(RunStatus, WorkingTextReadsAsPrintfForEveryTotal)
{
    // The values sit where a hand-written conversion tends to go wrong. Adding 0.5 and cutting off
    // would turn 0.49999999999999994 into 1, though it must read 0, and 2.5 into 3 instead of 2.
    // 2^64 no longer fits a 64-bit integer, and the largest double has 309 digits. Negative zero
    // keeps its sign and reads -0.
    const double values[] = {0.0,
                             -0.0,
                             1,
                             9,
                             10,
                             99999,
                             2300640,
                             0.5,  // halves round to even, as printf does
                             1.5,
                             2.5,
                             -2.5,
                             0.49999999999999994,
                             3.4999,
                             3.5001,
                             -7,
                             4294967296.0,
                             9007199254740991.0,  // 2^53 - 1
                             9007199254740992.0,  // 2^53
                             9007199254740994.0,
                             18446744073709551616.0,  // 2^64
                             1e20,
                             123456789012345678901234567.0,
                             9.999999999999999e29,
                             1e30,
                             -1e30,
                             1e300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // Percentages are written as given, without being held to 0..100; 2147483647 is the largest
    // 32-bit int and takes the most digits here.
    const int percents[] = {0, 7, 100, 102, -1, 2147483647};
    for (double marks : values) {
        for (double chars : values) {
            // Each pair of totals is tried with each percentage, so a long first number also shows
            // whether the text after it lands in the right place.
            for (int percent : percents) {
                RunProgress progress{};
                progress.percent = percent;
                progress.markTotal = marks;
                progress.charTotal = chars;
                // The room must hold two totals of 309 digits besides the words. Taking the
                // expected text from snprintf also settles how the platform spells infinity and
                // NaN.
                char expected[kWorkingStatusRoom];
                std::snprintf(expected, sizeof expected, "Working: %i%% - %.0f of %.0f Chars are Murgles.", percent,
                              marks, chars);
                char written[kWorkingStatusRoom];
                const std::size_t length = WriteWorkingStatusText(progress, written);
                // The string is built from the returned length, so a wrong count fails even when
                // the characters are right.
                EXPECT_EQ(std::string(written, length), expected) << marks << " " << chars << " " << percent;
                EXPECT_EQ(WorkingStatusText(progress), expected);
            }
        }
    }
}

}  // namespace
