// The column count a finished text is fitted to a limit by: probe runs of
// the picture, each converted as the real run would be, at counts found by
// bisection. Both programs fit this way: the converter for --max-length and
// --for, the window for its For choice.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "conversion_run.h"
#include "picture.h"
#include "preparation_options.h"

/// What a probe run converts with besides its column count: the options of
/// the run that follows the fit.
struct FitRun {
    /// columns: the most to try (0: the picture's own count); the rest as given.
    PreparationOptions prepare;
    RunOptions run;
    char32_t fillChar = U'.';
    int tintThreshold = 20;
    bool speed = true;
    bool block = false;
    bool split = false;
    int splitSize = 1501;
    /// A count whose prepared picture has more pixels is not tried; 0: no limit.
    std::uint64_t maxPixels = 0;
    /// Set (from any thread) to stop the fit: the probe under way ends at
    /// its next cell and no other starts. Null: the fit runs to its end.
    const std::atomic<bool>* stop = nullptr;
};

struct ColumnFit {
    /// The largest count whose text fits; 0 when not even `fewest` does.
    int columns = 0;
    /// The fewest the grid allows, the first count tried.
    int fewest = 0;
    /// The probe at `fewest` was stopped by the split size: it had no text.
    bool splitFailed = false;
    /// The fit was stopped before its end: nothing else here holds.
    bool stopped = false;
    /// The preparation with the count found (0 when that is the picture's
    /// own); as given when nothing fits.
    PreparationOptions prepare;
};

/// Fits `loaded` (the picture as read, before any preparation): `fits` is
/// asked about the finished text of each probe (rows ended with "<br/>").
ColumnFit FitColumns(const Picture& loaded, const FitRun& run, const std::function<bool(const std::u32string&)>& fits);

/// True when the prepared picture for `prepare` has no more than `maxPixels`
/// pixels (0: no limit); a picture kept at its size always has.
bool PreparedWithin(int width, int height, const PreparationOptions& prepare, const RunOptions& run,
                    std::uint64_t maxPixels);
