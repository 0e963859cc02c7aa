// The figures of a finished text, counted one way for every place that
// shows them: the preparation section's count, the status bar and the
// notes on copying and saving.
#pragma once

#include <cstddef>

#include <string>

struct TextFigures {
    std::size_t perRow = 0;      ///< clusters in the longest row
    std::size_t rows = 0;        ///< rows, a last one without its line end included
    std::size_t characters = 0;  ///< code points, line ends included
    std::size_t clusters = 0;    ///< clusters, as --count clusters counts them
};

/// Counts `text`, whose rows end with "<br/>" or with a line feed.
TextFigures MeasureText(const std::u32string& text);

/// "80 per row, 28 rows, 17493 characters, 2240 clusters": plain integers.
std::string FiguresText(const TextFigures& figures);
