// What the user asked the preparation stage to do with a loaded picture
// before the run converts it: a size in characters, black and white, and
// inversion. The grid the size is measured on comes from the run's options.
#pragma once

/// How the prepared picture's tones are made.
enum class ToneMode {
    Colour,     ///< the colours as they are
    Threshold,  ///< luma below a fixed level is black, the rest white
    Automatic,  ///< as Threshold, the level chosen by Otsu's method
    Dither,     ///< Floyd-Steinberg error diffusion of the luma to black and white
};

struct PreparationOptions {
    int columns = 0;  ///< clusters per row the text must have; 0: the picture's own
    int rows = 0;     ///< most rows the text may have; 0: no limit
    ToneMode tone = ToneMode::Colour;
    int threshold = 128;  ///< 1..255, for ToneMode::Threshold: luma below it is black
    bool invert = false;  ///< swap black and white, or invert the colours

    /// True when the picture is converted as loaded: nothing to do at all.
    bool IsIdentity() const { return columns == 0 && rows == 0 && tone == ToneMode::Colour && !invert; }
};

/// Ranges of the size options.
constexpr int kColumnsMax = 4000;
constexpr int kRowsMax = 4000;
