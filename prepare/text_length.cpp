/*
 * Measures text in one unit per call. A mark with nothing before it still makes a cluster, so
 * U+0301 alone counts 1, as does "e" followed by U+0301.
 */
#include "text_length.h"

bool IsCombiningMark(char32_t v)
{
    return (v >= 0x0300 && v <= 0x036F) || (v >= 0x0483 && v <= 0x0489) || (v >= 0x1AB0 && v <= 0x1AFF) ||
           (v >= 0x1DC0 && v <= 0x1DFF) || (v >= 0x20D0 && v <= 0x20FF) || (v >= 0xFE20 && v <= 0xFE2F);
}

std::size_t TextLength(const std::u32string& text, LengthUnit unit)
{
    if (unit == LengthUnit::CodePoints) return text.length();
    std::size_t length = 0;
    for (const char32_t c : text) {
        if (unit == LengthUnit::Utf16) length += c > 0xFFFF ? 2 : 1;
        else if (!IsCombiningMark(c) || length == 0) ++length;
    }
    return length;
}
