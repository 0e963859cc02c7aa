// A font as it draws this program's text: the cell of the root character,
// and the ink each combining mark U+0300..U+036F adds to it, found by
// shaping the root with the mark (HarfBuzz) and rasterizing the result
// (FreeType). Marks that a font moves when another mark comes before them
// (fonts that stack marks) are recorded as clashing, so that a cluster only
// ever holds marks that sit where they sit alone: what the model draws is
// what the font draws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "font_cells.h"
#include "font_file.h"
#include "text_setting.h"

/// One mark as the model holds it.
struct MarkInk {
    char32_t mark = 0;
    std::vector<std::uint32_t> rows;  ///< ink of the cell, one bit a fine pixel, row by row, ink
                                      ///< beside the cell laid at its place in the cell beside
    int inside = 0;      ///< fine pixels of ink inside the cell itself
    int sideways = 0;    ///< ink in the neighbouring cells of the same line
    int outOfLine = 0;   ///< ink above or below the line
    int firstRow = 1 << 30, lastRow = -1;  ///< the rows of `rows` with ink
};

class FontModel : public FontCells {
public:
    /// Measures `font` for text of root `root` at `sizePx`. Returns null with
    /// `error` set when the face cannot be read or lacks one of `required`
    /// (in ascending order; the first missing one is named).
    static std::unique_ptr<FontModel> Measure(const FontFile& font, char32_t root, int sizePx,
                                              const std::vector<char32_t>& required, std::string& error);

    int SamplesWide() const override { return samplesWide_; }
    int SamplesTall() const override { return samplesTall_; }
    double SampleAspect() const override;
    int ChooseMarks(const float* target, char16_t* marks, float& reached) const override;
    int ChooseMarksByRow(const float* target, char16_t* marks, float& reached, float* rowsReached) const override;

    const TextSetting& Setting() const override { return setting_; }
    const FontFile& File() const { return file_; }
    char32_t Root() const { return root_; }

    /// The fine grid a cell is measured on.
    int FineWidth() const { return fineWidth_; }
    int FineHeight() const { return fineHeight_; }
    /// Fine pixels per CSS pixel.
    double FineScale() const { return fineScale_; }
    /// Baseline of the line, in fine pixels from the line's top.
    int Baseline() const { return baseline_; }
    const std::vector<std::uint32_t>& RootInk() const { return rootInk_; }

    /// Every mark the font covers, in code point order, usable or not.
    const std::vector<MarkInk>& Marks() const { return marks_; }
    /// The marks a cluster may take: ink in the cell, none outside the line,
    /// and no more beside the cell than in it.
    bool Usable(std::size_t index) const { return usable_[index]; }
    /// True when the font moves one of marks `a` and `b` (indices into
    /// Marks()) when both follow the root, as fonts that stack marks do.
    bool Clash(std::size_t a, std::size_t b) const;
    /// Whether the font has mark-to-mark positioning at all.
    bool Stacks() const { return stacks_; }
    /// Whether the font draws a repeated mark above the first, and so has
    /// its line set shorter than its ascent and descent: ink leaving the
    /// line is then counted where it lands in the lines above and below.
    bool FoldsLines() const { return folds_; }

    /// Mean darkness of the root alone and of the darkest cluster found, 0..1.
    double LightestTone() const { return lightest_; }
    double DarkestTone() const { return darkest_; }

private:
    FontModel() = default;
    // The choice of marks for absolute darkness targets; leaves the cluster's
    // ink, FineHeight() rows, in `ink`.
    int Choose(const double* absolute, char16_t* marks, std::uint32_t* ink) const;

    FontFile file_;
    TextSetting setting_;
    char32_t root_ = U'.';
    int samplesWide_ = 2, samplesTall_ = 4;
    int window_ = 2;  // sample rows the choice compares tones over
    int fineWidth_ = 16, fineHeight_ = 64;
    double fineScale_ = 1;
    int baseline_ = 0;
    std::vector<std::uint32_t> rootInk_;
    std::vector<MarkInk> marks_;
    std::vector<bool> usable_;
    std::vector<int> usableMarks_;  // indices of the usable marks
    std::vector<std::uint64_t> clashes_;  // marks_.size() rows of clashWords_ words
    std::size_t clashWords_ = 0;
    bool stacks_ = false;
    bool folds_ = false;
    std::vector<int> sampleRowStart_;  // samplesTall_ + 1 fine row bounds
    std::vector<int> sampleOfRow_;     // the sample row each fine row is in
    std::vector<std::uint32_t> sampleColumns_;  // bit masks of each sample column
    std::vector<int> sampleArea_;
    double lightest_ = 0, darkest_ = 1;
    double markCost_ = 0;
};

/// The model of `font` for `root` at `sizePx`, measured once per process
/// and kept; null with `error` set as Measure says.
std::shared_ptr<const FontModel> CachedFontModel(const FontFile& font, char32_t root, int sizePx,
                                                 const std::vector<char32_t>& required, std::string& error);
