// The font model against the fonts' own metrics and HarfBuzz's own shaping:
// the cell, where each mark's ink lies, fonts that stack marks, and the
// choice of marks for a tone.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb.h>

#include "font_model.h"
#include "text_picture.h"

namespace {

const char* const kOverprinting[] = {"DejaVu Sans", "FreeSerif"};
const char* const kAll[] = {"DejaVu Sans", "FreeSerif", "Noto Sans"};

std::shared_ptr<const FontModel> Model(const std::string& name)
{
    FontFile file;
    std::string error;
    if (!FindFontFile(name, file, error)) return nullptr;
    return CachedFontModel(file, U'.', kTextSizePx, {}, error);
}

std::size_t IndexOf(const FontModel& model, char32_t mark)
{
    for (std::size_t i = 0; i < model.Marks().size(); ++i)
        if (model.Marks()[i].mark == mark) return i;
    return model.Marks().size();
}

std::pair<int, int> InkRows(const std::vector<std::uint32_t>& rows)
{
    int first = -1, last = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (rows[r]) {
            if (first < 0) first = r;
            last = r;
        }
    return {first, last};
}

// HarfBuzz's own shaping of a cluster, apart from the model.
struct Shaped {
    std::vector<hb_glyph_info_t> info;
    std::vector<hb_glyph_position_t> pos;
};

Shaped ShapeCluster(const FontFile& file, const std::u32string& text)
{
    hb_blob_t* blob = hb_blob_create_from_file(file.path.c_str());
    hb_face_t* face = hb_face_create(blob, file.index);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    Shaped shaped{{info, info + count}, {pos, pos + count}};
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return shaped;
}

TEST(FontModel, CellIsTheRootsAdvanceAndALineAsHighAsAscentAndDescent)
{
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        FT_Library library;
        FT_Face face;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_New_Face(library, model->File().path.c_str(), model->File().index, &face), 0);
        FT_Set_Pixel_Sizes(face, 0, kTextSizePx);
        ASSERT_EQ(FT_Load_Char(face, '.', FT_LOAD_NO_HINTING), 0);
        // FreeType's unhinted advance, 16.16 pixels.
        EXPECT_NEAR(model->Setting().advancePx, face->glyph->linearHoriAdvance / 65536.0, 0.01) << name;
        const double ascender = face->size->metrics.ascender / 64.0, descender = -face->size->metrics.descender / 64.0;
        // The line holds the font's ascent and descent; fonts that ask for
        // their typographic metrics may use those, which are a little taller.
        // A font that stacks marks has its line set shorter (its room for
        // stacks would be white bands), by less than a quarter of the size.
        const double natural = std::floor(ascender + descender) - 1;
        if (model->FoldsLines()) {
            EXPECT_LT(model->Setting().lineHeightPx, natural) << name;
            EXPECT_GE(model->Setting().lineHeightPx, natural - kTextSizePx / 4.0) << name;
        } else {
            EXPECT_GE(model->Setting().lineHeightPx, natural) << name;
        }
        EXPECT_LE(model->Setting().lineHeightPx, 1.5 * kTextSizePx) << name;
        EXPECT_EQ(model->Setting().sizePx, kTextSizePx);
        EXPECT_EQ(model->Setting().family, name);
        // The cell's proportions, as measured on the fine grid, are the
        // rendered ones.
        EXPECT_NEAR(static_cast<double>(model->FineHeight()) / model->FineWidth(),
                    model->Setting().lineHeightPx / model->Setting().advancePx, 0.05)
            << name;
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
}

TEST(FontModel, MarkInkLiesWhereHarfBuzzPutsTheMarksGlyph)
{
    // Above the root, through it, below it.
    const char32_t marks[] = {0x0301, 0x0336, 0x0327};
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        hb_blob_t* blob = hb_blob_create_from_file(model->File().path.c_str());
        hb_face_t* face = hb_face_create(blob, model->File().index);
        hb_font_t* font = hb_font_create(face);
        const double unitsToFine = model->Setting().sizePx * model->FineScale() / hb_face_get_upem(face);
        for (char32_t mark : marks) {
            const Shaped shaped = ShapeCluster(model->File(), {U'.', mark});
            ASSERT_EQ(shaped.info.size(), 2u);
            hb_glyph_extents_t extents;
            ASSERT_TRUE(hb_font_get_glyph_extents(font, shaped.info[1].codepoint, &extents));
            // The glyph's box in fine rows from the line's top (y down).
            const double top = model->Baseline() - (shaped.pos[1].y_offset + extents.y_bearing) * unitsToFine;
            const double bottom = top - extents.height * unitsToFine;
            const std::size_t index = IndexOf(*model, mark);
            ASSERT_LT(index, model->Marks().size());
            const auto& ink = model->Marks()[index].rows;
            const auto rows = InkRows(ink);
            // Within a pixel and a half of the page: light hinting moves a
            // glyph's edges to whole pixels, and its palest edge pixels ink
            // few of their fine pixels.
            const double slack = 1.5 * model->FineScale();
            const int height = model->FineHeight();
            if (!model->FoldsLines() || (top >= 0 && bottom <= height)) {
                EXPECT_NEAR(rows.first, top, slack) << name << " U+" << std::hex << mark;
                EXPECT_NEAR(rows.second + 1, bottom, slack) << name << " U+" << std::hex << mark;
                continue;
            }
            // A glyph leaving a shortened line is counted where it lands in
            // the line above or below: every inked row is one of the glyph's
            // rows, a line up or down, and the glyph's rows are all inked.
            int inked = 0;
            for (int r = 0; r < height; ++r) {
                if (!ink[r]) continue;
                ++inked;
                bool inGlyph = false;
                for (int shift : {-height, 0, height})
                    inGlyph = inGlyph || (r + shift >= top - slack && r + shift + 1 <= bottom + slack);
                EXPECT_TRUE(inGlyph) << name << " U+" << std::hex << mark << " row " << std::dec << r;
            }
            EXPECT_GE(inked, bottom - top - 2 * slack) << name << " U+" << std::hex << mark;
        }
        // The marks above lie above the root's dot, those below under its top.
        const auto dot = InkRows(model->RootInk());
        EXPECT_LT(InkRows(model->Marks()[IndexOf(*model, 0x0301)].rows).second, dot.first) << name;
        EXPECT_GT(InkRows(model->Marks()[IndexOf(*model, 0x0327)].rows).second, dot.first) << name;
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
}

TEST(FontModel, AStackingFontMovesASecondMarkAndTheModelNeverPairsSuch)
{
    // (font, marks, whether HarfBuzz moves the second)
    const struct {
        const char* font;
        char32_t first, second;
        bool moves;
    } cases[] = {
        {"Noto Sans", 0x0301, 0x0301, true},  {"Noto Sans", 0x0301, 0x0302, true},
        {"Noto Sans", 0x0301, 0x0328, false}, {"DejaVu Sans", 0x0301, 0x0300, false},
        {"FreeSerif", 0x0336, 0x0338, false}, {"DejaVu Sans", 0x0301, 0x0301, false},
        {"FreeSerif", 0x0301, 0x0301, false},
    };
    for (const auto& c : cases) {
        auto model = Model(c.font);
        ASSERT_TRUE(model) << c.font;
        const Shaped alone = ShapeCluster(model->File(), {U'.', c.second});
        const Shaped both = ShapeCluster(model->File(), {U'.', c.first, c.second});
        ASSERT_EQ(both.info.size(), 3u);
        const bool moved = both.pos[2].y_offset != alone.pos[1].y_offset || both.pos[2].x_offset != alone.pos[1].x_offset;
        EXPECT_EQ(moved, c.moves) << c.font;
        // A font that moves a repeated mark has its lines set to overlap.
        if (c.first == c.second) {
            EXPECT_EQ(model->FoldsLines(), c.moves) << c.font;
        }
        const std::size_t first = IndexOf(*model, c.first), second = IndexOf(*model, c.second);
        ASSERT_TRUE(model->Usable(first) && model->Usable(second)) << c.font;
        EXPECT_EQ(model->Clash(first, second), c.moves) << c.font;
    }
}

TEST(FontModel, AMarkThatInksTheCellsBesideItMoreThanItsOwnIsNeverTaken)
{
    // Long strokes wider than a narrow cell smear the picture sideways.
    const struct {
        const char* font;
        char32_t mark;
        bool usable;
    } cases[] = {
        {"Noto Sans", 0x0336, false},   {"Noto Sans", 0x0301, true},  {"Noto Sans", 0x0338, true},
        {"DejaVu Sans", 0x0338, false}, {"DejaVu Sans", 0x0302, true}, {"FreeSerif", 0x0338, true},
    };
    for (const auto& c : cases) {
        auto model = Model(c.font);
        ASSERT_TRUE(model) << c.font;
        const std::size_t index = IndexOf(*model, c.mark);
        ASSERT_LT(index, model->Marks().size());
        EXPECT_EQ(model->Usable(index), c.usable) << c.font << " U+" << std::hex << c.mark;
    }
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        for (std::size_t i = 0; i < model->Marks().size(); ++i)
            if (model->Usable(i)) {
                EXPECT_LE(model->Marks()[i].sideways, model->Marks()[i].inside)
                    << name << " U+" << std::hex << model->Marks()[i].mark;
            }
    }
}

TEST(FontModel, EveryChosenClusterIsDrawnWithEachMarkWhereItLiesAlone)
{
    // What the model adds up is what the font draws: in the full cluster,
    // shaped as a whole, each mark's glyph sits as it does on the root alone.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> tone(0.0f, 1.0f);
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        const int samples = model->SamplesWide() * model->SamplesTall();
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<float> target(samples);
            for (float& t : target) t = tone(random);
            char16_t marks[kMaxClusterMarks];
            float reached;
            const int count = model->ChooseMarks(target.data(), marks, reached);
            std::u32string cluster = U".";
            for (int k = 0; k < count; ++k) cluster += marks[k];
            const Shaped whole = ShapeCluster(model->File(), cluster);
            for (std::size_t g = 0; g < whole.info.size(); ++g) {
                const unsigned c = whole.info[g].cluster;
                if (c == 0) continue;
                const Shaped alone = ShapeCluster(model->File(), {U'.', cluster[c]});
                ASSERT_GE(alone.info.size(), 2u);
                EXPECT_EQ(whole.pos[g].x_offset, alone.pos[1].x_offset) << name << " U+" << std::hex << cluster[c];
                EXPECT_EQ(whole.pos[g].y_offset, alone.pos[1].y_offset) << name << " U+" << std::hex << cluster[c];
            }
        }
    }
}

TEST(FontModel, WhiteGetsTheRootAloneAndDarkerTonesMoreInk)
{
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        const int samples = model->SamplesWide() * model->SamplesTall();
        float last = -1;
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            const std::vector<float> target(samples, t);
            char16_t marks[kMaxClusterMarks];
            float reached;
            const int count = model->ChooseMarks(target.data(), marks, reached);
            if (t == 0.0f) {
                EXPECT_EQ(count, 0) << name;
            }
            EXPECT_GT(reached, last) << name << " at " << t;
            EXPECT_NEAR(reached, t, 0.3) << name;
            last = reached;
            // Each mark once, each taken from the line's own marks.
            for (int k = 0; k < count; ++k) {
                const std::size_t index = IndexOf(*model, marks[k]);
                ASSERT_LT(index, model->Marks().size());
                EXPECT_TRUE(model->Usable(index));
                EXPECT_EQ(model->Marks()[index].outOfLine, 0) << name << " U+" << std::hex << marks[k];
                EXPECT_EQ(std::count(marks, marks + count, marks[k]), 1);
            }
        }
    }
}

TEST(FontModel, ShapeWithinTheCellSurvives)
{
    // Dark above and light below gets ink above the root, and the reverse
    // ink below it.
    for (const char* name : kOverprinting) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        const int wide = model->SamplesWide(), tall = model->SamplesTall();
        for (bool darkTop : {true, false}) {
            std::vector<float> target(wide * tall, 0.0f);
            for (int j = 0; j < tall / 2; ++j)
                for (int i = 0; i < wide; ++i) target[(darkTop ? j : tall - 1 - j) * wide + i] = 1.0f;
            char16_t marks[kMaxClusterMarks];
            float reached;
            const int count = model->ChooseMarks(target.data(), marks, reached);
            ASSERT_GT(count, 0) << name;
            int above = 0, below = 0;
            for (int k = 0; k < count; ++k) {
                const auto rows = InkRows(model->Marks()[IndexOf(*model, marks[k])].rows);
                const int middle = (rows.first + rows.second) / 2;
                (middle < model->FineHeight() / 2 ? above : below) += 1;
            }
            EXPECT_GT(darkTop ? above : below, darkTop ? below : above) << name << (darkTop ? " dark top" : " dark bottom");
        }
    }
}

TEST(FontModel, UnknownFontsAndFontsWithoutTheMarksAreRefusedByName)
{
    FontFile file;
    std::string error;
    EXPECT_FALSE(FindFontFile("No Such Font 23", file, error));
    EXPECT_NE(error.find("No Such Font 23"), std::string::npos) << error;
    // A Latin font: DejaVu Sans Mono has the marks up to U+033F but not
    // U+0340 (and fewer after it).
    ASSERT_TRUE(FindFontFile("DejaVu Sans Mono", file, error));
    error.clear();
    EXPECT_FALSE(FontModel::Measure(file, U'.', kTextSizePx, {0x0300, 0x0315, 0x0340, 0x0361}, error));
    EXPECT_NE(error.find("U+0340"), std::string::npos) << error;
    // The same file named by its path.
    FontFile byPath;
    ASSERT_TRUE(FindFontFile(file.path, byPath, error));
    EXPECT_EQ(byPath.family, "DejaVu Sans Mono");
}

}  // namespace

TEST(FontModel, LinesOfOneClusterInkEachLineWhereTheModelCountsIt)
{
    // Five lines of the same cluster, drawn as a page sets them: the middle
    // line's middle cell holds its own ink and whatever the lines above and
    // below put into it, which in a font whose lines overlap is where the
    // model counts the ink leaving a line. Rows are compared a page pixel
    // at a time, each within a pixel of the other's.
    const char32_t marks[] = {0x0301, 0x0321, 0x0327, 0x0347, 0x035A};
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        const int lineHeight = model->Setting().lineHeightPx;
        const double finePerRow = static_cast<double>(model->FineHeight()) / lineHeight;
        for (char32_t mark : marks) {
            const std::size_t index = IndexOf(*model, mark);
            // U+0321's hook reaches into the next line: a font whose lines
            // overlap counts that ink there instead of refusing the mark.
            if (model->FoldsLines() && mark == 0x0321) {
                EXPECT_TRUE(model->Usable(index)) << name;
            }
            if (index == model->Marks().size() || !model->Usable(index)) continue;
            std::string cell = ".";
            cell += static_cast<char>(0xC0 | (mark >> 6));
            cell += static_cast<char>(0x80 | (mark & 0x3F));
            const std::vector<std::string> lines(5, cell + cell + cell);
            GreyPicture picture;
            std::string error;
            ASSERT_TRUE(DrawText(*model, model->Setting(), lines, picture, error)) << error;
            const int left = static_cast<int>(std::ceil(model->Setting().advancePx));
            const int right = static_cast<int>(std::floor(2 * model->Setting().advancePx));
            // Drawn: a pixel well inked; touched: any ink at all.
            std::vector<bool> drawn(lineHeight), touched(lineHeight), counted(lineHeight);
            for (int y = 0; y < lineHeight; ++y) {
                for (int x = left; x < right; ++x) {
                    const std::size_t row = static_cast<std::size_t>(2 * lineHeight + y) * picture.width;
                    const unsigned char grey = picture.pixels[row + x];
                    drawn[y] = drawn[y] || grey < 96;
                    touched[y] = touched[y] || grey < 255;
                }
                for (int r = static_cast<int>(y * finePerRow); r < static_cast<int>((y + 1) * finePerRow); ++r)
                    counted[y] = counted[y] || model->Marks()[index].rows[r] || model->RootInk()[r];
            }
            auto near = [&](const std::vector<bool>& rows, int y) {
                for (int d = -1; d <= 1; ++d)
                    if (y + d >= 0 && y + d < lineHeight && rows[y + d]) return true;
                return false;
            };
            for (int y = 0; y < lineHeight; ++y) {
                EXPECT_TRUE(!drawn[y] || near(counted, y)) << name << " U+" << std::hex << mark << std::dec
                                                           << ": drawn ink the model does not count, row " << y;
                EXPECT_TRUE(!counted[y] || near(touched, y)) << name << " U+" << std::hex << mark << std::dec
                                                             << ": ink counted where none is drawn, row " << y;
            }
        }
    }
}

TEST(FontModel, AMarksInkInAnEvenAreaIsAllCountedAlsoWhatSpillsIntoTheCellsBeside)
{
    // Many marks are wider than the root's narrow cell and ink the cells
    // beside theirs. Where a cluster repeats (an area of even tone), a cell
    // gets from its neighbours what it gives them, so the model must count
    // all of a mark's ink: the darkness a page draws over a block of one
    // cluster, less that of the root alone, is what the model adds up.
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        const double advance = model->Setting().advancePx;
        const int lineHeight = model->Setting().lineHeightPx;
        // The inner three cells of five, the inner three lines of five.
        const int left = static_cast<int>(std::lround(advance)), right = static_cast<int>(std::lround(4 * advance));
        auto drawnDarkness = [&](const std::string& cell) {
            const std::vector<std::string> lines(5, cell + cell + cell + cell + cell);
            GreyPicture picture;
            std::string error;
            EXPECT_TRUE(DrawText(*model, model->Setting(), lines, picture, error)) << error;
            double dark = 0;
            for (int y = lineHeight; y < 4 * lineHeight; ++y)
                for (int x = left; x < right; ++x)
                    dark += (255 - picture.pixels[static_cast<std::size_t>(y) * picture.width + x]) / 255.0;
            return dark / (static_cast<double>(right - left) * 3 * lineHeight);
        };
        auto counted = [&](const std::vector<std::uint32_t>& rows) {
            int ink = 0;
            for (int r = 0; r < model->FineHeight(); ++r)
                ink += __builtin_popcount(rows[r] | model->RootInk()[r]);
            return static_cast<double>(ink) / (static_cast<double>(model->FineWidth()) * model->FineHeight());
        };
        const double rootDrawn = drawnDarkness(".");
        const double rootCounted = counted(model->RootInk());
        int checked = 0;
        for (std::size_t i = 0; i < model->Marks().size(); ++i) {
            const MarkInk& mark = model->Marks()[i];
            // Marks that spill at least a third of their ink beside the cell.
            if (!model->Usable(i) || 3 * mark.sideways < mark.inside + mark.sideways) continue;
            std::string cell = ".";
            cell += static_cast<char>(0xC0 | (mark.mark >> 6));
            cell += static_cast<char>(0x80 | (mark.mark & 0x3F));
            const double drawn = drawnDarkness(cell) - rootDrawn;
            const double modelled = counted(mark.rows) - rootCounted;
            EXPECT_NEAR(modelled, drawn, 0.25 * drawn) << name << " U+" << std::hex << mark.mark;
            ++checked;
        }
        EXPECT_GT(checked, 0) << name;
    }
}

TEST(FontModel, TheToneReachedIsThatOfTheMarksChosen)
{
    // The choice weighs several clusters at once; what it returns must be
    // one of them whole: the tone it says it reached is the ink of the root
    // with exactly the marks it wrote, each once and none the font would
    // move because of another, and the tone it says each sample row reached
    // is the ink those marks add to the root's in that row.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> tone(0.0f, 1.0f);
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        const int wide = model->SamplesWide(), tall = model->SamplesTall();
        std::vector<std::vector<float>> targets;
        for (float t : {0.1f, 0.4f, 0.7f, 1.0f}) targets.emplace_back(wide * tall, t);
        for (int split : {1, tall / 2, tall - 1}) {  // dark above the split, light below
            std::vector<float> target(wide * tall, 0.1f);
            std::fill(target.begin(), target.begin() + split * wide, 0.9f);
            targets.push_back(target);
        }
        for (int k = 0; k < 20; ++k) {
            std::vector<float> target(wide * tall);
            for (float& t : target) t = tone(random);
            targets.push_back(target);
        }
        for (const std::vector<float>& target : targets) {
            char16_t marks[kMaxClusterMarks];
            float reached = -1;
            std::vector<float> rowsReached(tall, -1.0f);
            const int count = model->ChooseMarksByRow(target.data(), marks, reached, rowsReached.data());
            ASSERT_GE(count, 0);
            ASSERT_LE(count, kMaxClusterMarks);
            char16_t alone[kMaxClusterMarks];
            float reachedAlone = -1;
            ASSERT_EQ(model->ChooseMarks(target.data(), alone, reachedAlone), count) << name;
            EXPECT_TRUE(std::equal(marks, marks + count, alone)) << name;
            EXPECT_EQ(reachedAlone, reached) << name;
            std::vector<std::uint32_t> ink = model->RootInk();
            std::vector<std::size_t> indices;
            for (int k = 0; k < count; ++k) {
                const std::size_t index = IndexOf(*model, marks[k]);
                ASSERT_LT(index, model->Marks().size()) << name;
                EXPECT_TRUE(model->Usable(index)) << name;
                for (std::size_t other : indices) {
                    EXPECT_NE(other, index) << name << ": a mark twice";
                    EXPECT_FALSE(model->Clash(other, index)) << name;
                }
                indices.push_back(index);
                for (int r = 0; r < model->FineHeight(); ++r) ink[r] |= model->Marks()[index].rows[r];
            }
            int dark = 0;
            for (std::uint32_t row : ink) dark += __builtin_popcount(row);
            const double mean = static_cast<double>(dark) / (static_cast<double>(model->FineWidth()) * model->FineHeight());
            const double range = model->DarkestTone() - model->LightestTone();
            const double expected = (mean - model->LightestTone()) / range;
            EXPECT_NEAR(reached, expected, 1e-5) << name;
            // The sample rows share the cell's fine rows out evenly.
            for (int j = 0; j < tall; ++j) {
                const int from = j * model->FineHeight() / tall, to = (j + 1) * model->FineHeight() / tall;
                int added = 0;
                for (int r = from; r < to; ++r)
                    added += __builtin_popcount(ink[r]) - __builtin_popcount(model->RootInk()[r]);
                EXPECT_NEAR(rowsReached[j], added / (static_cast<double>(model->FineWidth()) * (to - from)) / range,
                            1e-5)
                    << name << ", sample row " << j;
            }
        }
    }
}

TEST(FontModel, AnEvenToneIsDrawnEvenlyDownTheText)
{
    // A reader makes out tone down the text over a band about half the
    // text's size tall: an area of one even grey or darker, drawn as a page
    // sets it, must read alike in every such band, whatever its place in the
    // line, or the lines come out as stripes across the picture.
    for (const char* name : kAll) {
        auto model = Model(name);
        ASSERT_TRUE(model) << name;
        const int wide = model->SamplesWide(), tall = model->SamplesTall();
        const int lineHeight = model->Setting().lineHeightPx;
        const int band = model->Setting().sizePx / 2;
        for (float tone : {0.5f, 0.7f, 0.9f}) {
            const std::vector<float> target(wide * tall, tone);
            char16_t marks[kMaxClusterMarks];
            float reached;
            const int count = model->ChooseMarks(target.data(), marks, reached);
            std::string cell = ".";
            for (int k = 0; k < count; ++k) {
                cell += static_cast<char>(0xC0 | (marks[k] >> 6));
                cell += static_cast<char>(0x80 | (marks[k] & 0x3F));
            }
            std::string line;
            for (int c = 0; c < 8; ++c) line += cell;
            const std::vector<std::string> lines(6, line);
            GreyPicture picture;
            std::string error;
            ASSERT_TRUE(DrawText(*model, model->Setting(), lines, picture, error)) << error;
            // The darkness of each pixel row over the inner cells, then of
            // each band starting in the second or third line.
            const int left = static_cast<int>(std::lround(2 * model->Setting().advancePx));
            const int right = static_cast<int>(std::lround(6 * model->Setting().advancePx));
            std::vector<double> rows(picture.height);
            for (int y = 0; y < picture.height; ++y) {
                for (int x = left; x < right; ++x)
                    rows[y] += (255 - picture.pixels[static_cast<std::size_t>(y) * picture.width + x]) / 255.0;
                rows[y] /= right - left;
            }
            double lightest = 1, darkest = 0, mean = 0;
            for (int y = lineHeight; y < 2 * lineHeight; ++y) {
                double dark = 0;
                for (int k = 0; k < band; ++k) dark += rows[y + k];
                dark /= band;
                lightest = std::min(lightest, dark), darkest = std::max(darkest, dark);
                mean += dark / lineHeight;
            }
            // A line is never even (the root sits on the baseline, marks
            // above and below it): the bands may differ by less than two
            // thirds of their mean. Compared over half-line bands, clusters
            // dark in one band and pale in the next were chosen in DejaVu
            // Sans (0.8 of the mean at a middle grey).
            EXPECT_LT(darkest - lightest, 2.0 / 3 * mean) << name << " at " << tone << ", " << count << " marks";
        }
    }
}

