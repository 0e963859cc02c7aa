// How a page sets text made for a font: the family, size and line height
// the font model measured the text at.
#pragma once

#include <string>

/// The size pages set text made for a font at, in CSS pixels.
constexpr int kTextSizePx = 16;

struct TextSetting {
    std::string family;     ///< the family a page names
    int sizePx = 0;         ///< font-size in CSS pixels
    int lineHeightPx = 0;   ///< line-height in CSS pixels
    int ascentPx = 0;       ///< the baseline below the line's top, in CSS pixels
    double advancePx = 0;   ///< width of one cluster (the root's advance) in CSS pixels
    /// Extra width after each cluster (CSS letter-spacing, in CSS pixels) so
    /// that the text has its picture's proportions; 0 in the font's own setting.
    double letterSpacingPx = 0;
};
