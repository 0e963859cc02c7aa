// Cell rows (bands) converted on several threads at once. The caller's
// thread reads the bands in order, since a picture's rows come top to
// bottom, and ends them in order, since the text is put together row after
// row; it and the helper threads turn the bands read into text in between.
// A few bands are held at a time, whatever the picture's height.
#pragma once

#include <functional>

#include <string>

#include "cell_band.h"
#include "cell_text.h"

/// One band's text and counts, made on whichever thread converted it.
struct BandText {
    std::u32string text;
    CellTextCounts counts;
    /// For a run that hands its rows on as UTF-8: the text encoded, and
    /// the fill characters trimmed off its end (not yet taken off counts).
    std::string utf8;
    int trimmed = 0;
};

/// Reads band `index` into `band`; on the caller's thread, in order.
using LoadBand = std::function<void(int index, CellBand& band)>;
/// Turns band `index` into `out` (emptied first); on any thread, so it must
/// share nothing it writes.
using ConvertBand = std::function<void(int index, const CellBand& band, BandText& out)>;
/// Ends band `index`; on the caller's thread, in order. False stops: no
/// band after it is ended.
using EndBand = std::function<bool(int index, BandText& text)>;

/// Takes band `index`, read but not ended when an EndBand stopped the run;
/// on the caller's thread, in order, once no other thread uses it. A
/// picture's rows are read once, so a run that goes on after such a stop
/// starts from these bands.
using KeepBand = std::function<void(int index, CellBand& band)>;

/// The threads one picture's run may use: one a core, at least one.
int CoreCount();

/// Runs `count` bands of `width` pixels through the three steps on
/// `threads` threads, the caller's among them. An exception from any step
/// stops every thread and is thrown again here once they have all ended.
void RunBands(int count, int width, int threads, const LoadBand& load, const ConvertBand& convert,
              const EndBand& end, const KeepBand& keep = nullptr);
