// The stamp table as the program reads it: marks in order, entry counts,
// and how many entries a 20 x 20 cell tests.
#include <gtest/gtest.h>

#include "cell_mask.h"
#include "cell_stacking.h"
#include "glyph_stamps.h"

namespace {

struct StampRow {
    char32_t mark;
    std::size_t entries;
    int tested;
};

// Mark, entries and tested entries of each record, in table order.
const StampRow kTable[] = {
    {0x0315, 16, 14}, {0x031B, 19, 19}, {0x0340, 15, 15}, {0x0341, 17, 17}, {0x0358, 14, 14}, {0x0321, 26, 26},
    {0x0322, 29, 29}, {0x0327, 20, 20}, {0x0328, 19, 19}, {0x0334, 36, 33}, {0x0335, 13, 13}, {0x0336, 18, 18},
    {0x034F, 8, 8},   {0x035C, 29, 29}, {0x035D, 28, 28}, {0x035E, 18, 18}, {0x035F, 18, 18}, {0x0360, 27, 27},
    {0x0362, 25, 25}, {0x0338, 40, 37}, {0x0337, 34, 34}, {0x0361, 35, 12},
};

TEST(GlyphStampTable, RecordsInTableOrderWithTheirEntries)
{
    ASSERT_EQ(GlyphStampTable::Count(), std::size(kTable));
    EXPECT_EQ(GlyphStampTable::SecondPassCount(), 20u);
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        SCOPED_TRACE(i);
        const GlyphStamp record = GlyphStampTable::Record(i);
        EXPECT_EQ(record[0], L'.');
        EXPECT_EQ(record[2], L',');
        EXPECT_EQ(GlyphStampTable::Mark(i), kTable[i].mark);
        EXPECT_EQ(GlyphStampTable::Pixels(i).size(), kTable[i].entries);
    }
}

TEST(GlyphStampTable, AFullCellTestsExactlyTheEntriesInsideColumnsAndRowsFromOne)
{
    // With a threshold of t, a stamp qualifies on a fully dark cell exactly
    // when it tests more than t entries.
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t bit = 1u << i;
        EXPECT_TRUE(QualifyingStamps(FullRows(), kTable[i].tested - 1) & bit);
        EXPECT_FALSE(QualifyingStamps(FullRows(), kTable[i].tested) & bit);
    }
}

TEST(GlyphStampTable, EveryRecordHoldsTheRootDot)
{
    for (std::size_t i = 0; i < GlyphStampTable::Count(); ++i) {
        int dot = 0;
        for (const auto& p : GlyphStampTable::Pixels(i))
            if (p.x >= 7 && p.x <= 9 && p.y >= 79 && p.y <= 81 && !(p.x == 7 && p.y == 79)) ++dot;
        EXPECT_EQ(dot, 8) << "record " << i;
    }
}

}  // namespace
