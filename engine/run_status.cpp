#include "run_status.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

const char kConversionErrorCaption[] = "Error during Conversion";

namespace {

// Writes `value` as "%.0f" does, at `at`, at most `end`; returns the end of
// what was written. The totals are whole numbers below 2^53 in any run:
// those are written as integers, which costs far less than the C library's
// formatting of a double; anything else goes through the same rounding as
// printf's.
char* WriteWhole(char* at, char* end, double value)
{
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (value > -kExact && value < kExact && !std::signbit(value)) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value) return std::to_chars(at, end, whole).ptr;
    }
    const std::to_chars_result written = std::to_chars(at, end, value, std::chars_format::fixed, 0);
    return written.ec == std::errc() ? written.ptr : at;
}

char* WriteText(char* at, const char* text)
{
    const std::size_t length = std::strlen(text);
    std::memcpy(at, text, length);
    return at + length;
}

}  // namespace

std::size_t WriteWorkingStatusText(const RunProgress& progress, char (&text)[kWorkingStatusRoom])
{
    // The longest double written in fixed notation has 309 digits: such a
    // total (never met in a run) is left to snprintf, which cuts it to fit.
    constexpr double kLongest = 1e30;
    if (!(std::fabs(progress.markTotal) < kLongest && std::fabs(progress.charTotal) < kLongest)) {
        const int length = std::snprintf(text, sizeof text, "Working: %i%% - %.0f of %.0f Chars are Murgles.",
                                         progress.percent, progress.markTotal, progress.charTotal);
        return std::min(static_cast<std::size_t>(std::max(length, 0)), sizeof text - 1);
    }
    char* const end = text + sizeof text;
    char* at = WriteText(text, "Working: ");
    at = std::to_chars(at, end, progress.percent).ptr;
    at = WriteText(at, "% - ");
    at = WriteWhole(at, end, progress.markTotal);
    at = WriteText(at, " of ");
    at = WriteWhole(at, end, progress.charTotal);
    at = WriteText(at, " Chars are Murgles.");
    *at = '\0';
    return static_cast<std::size_t>(at - text);
}

std::string WorkingStatusText(const RunProgress& progress)
{
    char text[kWorkingStatusRoom];
    return std::string(text, WriteWorkingStatusText(progress, text));
}

std::string FinishedStatusText(double markTotal, double charTotal)
{
    // The totals are whole counts, written as such however large they grow.
    char text[192];
    std::snprintf(text, sizeof text, "Finished: 100%% - %.0f of %.0f Chars are Murgles. %.0f Root-Characters.",
                  markTotal, charTotal, charTotal - markTotal);
    return text;
}

std::string StoppedStatusText(bool cancelled, int percent, int rowsDone, int rowCount)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s at %i %%: %i of %i rows", cancelled ? "Cancelled" : "Stopped", percent,
                  rowsDone, rowCount);
    return text;
}
