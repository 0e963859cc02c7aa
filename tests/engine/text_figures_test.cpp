// The figures of a text: rows and the longest row whichever line ends it
// has, a last row without its end, and plain integers however large.
#include <gtest/gtest.h>

#include "text_figures.h"

namespace {

TEST(TextFigures, CountsRowsClustersAndCharacters)
{
    struct Case {
        const char* what;
        std::u32string text;
        std::size_t perRow, rows, characters, clusters;
    } cases[] = {
        {"break tags", U".\u0350\u0351.<br/>..<br/>", 2, 2, 16, 14},
        {"line feeds", U".\u0350\u0351.\n..\n", 2, 2, 8, 6},
        {"trimmed rows of different widths", U".<br/>...\u0300<br/><br/>.<br/>", 3, 4, 26, 25},
        {"a partial last row", U"..\u033f\u033f.<br/>..", 3, 2, 12, 10},
        {"a mark opening a row", U"\u0300.<br/>", 2, 1, 7, 7},
        {"empty", std::u32string(), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextFigures figures = MeasureText(c.text);
        EXPECT_EQ(figures.perRow, c.perRow);
        EXPECT_EQ(figures.rows, c.rows);
        EXPECT_EQ(figures.characters, c.characters);
        EXPECT_EQ(figures.clusters, c.clusters);
    }
}

TEST(TextFigures, LargeCountsArePlainIntegers)
{
    TextFigures figures;
    figures.perRow = 1000;
    figures.rows = 2300;
    figures.characters = 2300640;
    figures.clusters = 2118600;
    EXPECT_EQ(FiguresText(figures), "1000 per row, 2300 rows, 2300640 characters, 2118600 clusters");
}

}  // namespace
