// The settings and run state that a run's driver writes and the conversion
// reads: the window's controls, the converter's options.
#pragma once

#include <string>

struct ConversionSettings {
    /// Root character of every cell (".", U+00A0, "-" or ",").
    char32_t fillChar = U'.';
    /// A stamp qualifies when its hit count is strictly above this.
    /// Starts at 20 although the tint slider starts at 28: the slider only
    /// writes it once the user moves it.
    int tintThreshold = 20;
    /// Watch mode: the literal per-character stamp walk with previews.
    bool watchGrow = false;
    /// Set when the text of fully dark cells must be computed again.
    bool solidCellStale = true;
    /// Set by Cancel and by the split check; polled by the run.
    bool stopRequested = false;
    /// The output under construction, and after a run its finished text.
    std::u32string text;
    /// Combining marks in the output so far.
    double markTotal = 0;
    /// Characters in the output so far (roots and marks, no markup).
    double charTotal = 0;
    /// Font size of the preview document; never changed.
    int previewFontSize = 2;
};
