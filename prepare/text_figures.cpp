/*
 * Counts a text's totals through TextLength and its rows in a loop of its own, then puts the four
 * figures into one line of words.
 */
#include "text_figures.h"

#include <algorithm>
#include <cstdio>

#include "text_length.h"

namespace {

const std::u32string kBreakTag = U"<br/>";

}  // namespace

TextFigures MeasureText(const std::u32string& text)
{
    TextFigures figures;
    figures.characters = TextLength(text, LengthUnit::CodePoints);
    figures.clusters = TextLength(text, LengthUnit::Clusters);
    std::size_t rowClusters = 0;
    bool rowOpen = false;
    auto endRow = [&] {
        figures.perRow = std::max(figures.perRow, rowClusters);
        ++figures.rows;
        rowClusters = 0;
        rowOpen = false;
    };
    const std::size_t length = text.length();
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t c = text[i];
        if (c == '\n') {
            endRow();
        } else if (c == '<' && text.compare(i, kBreakTag.length(), kBreakTag) == 0) {
            endRow();
            // Stops on the tag's last character, since the loop's ++i steps past it. The tag adds
            // nothing to a row's width, though both totals above count its characters.
            i += kBreakTag.length() - 1;
        } else {
            // A mark at the start of a row has no root to join.
            if (!IsCombiningMark(c) || !rowOpen) ++rowClusters;
            rowOpen = true;
        }
    }
    // A break at the very end opens no further row: "ab<br/>" has 1 row, "ab<br/>c" has 2 and an
    // empty text has 0.
    if (rowOpen) endRow();
    return figures;
}

std::string FiguresText(const TextFigures& figures)
{
    char text[160];
    std::snprintf(text, sizeof text, "%zu per row, %zu rows, %zu characters, %zu clusters", figures.perRow,
                  figures.rows, figures.characters, figures.clusters);
    return text;
}
