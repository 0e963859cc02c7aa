#include "font_model.h"
#include "opened_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

namespace {

constexpr char32_t kFirstMark = 0x0300, kLastMark = 0x036F;
// A cell is measured this many fine pixels wide (at most 32, one word a row).
constexpr int kFineWidth = 16;
constexpr int kMaxFineHeight = 120;
constexpr int kSamplesWide = 2;
// How tall the window the choice compares tones over is, as a share of the
// text's size.
constexpr double kWindowSize = 0.5;
// Ink above or below the line that a mark may have and still be taken: a
// sliver of antialiasing, not a stroke in the next line.
constexpr double kOutOfLineShare = 0.02;
// What a mark costs in the choice, for a cell as tall as it is wide: each
// mark must lower the squared tone error (per window) by more than this,
// so that the text stays short. A cell n widths tall costs this over n: at
// a given number of columns a cell covers a share of the picture in
// proportion to its height, so its tone error weighs that much more against
// a code point, and a font of shorter cells, which writes more of them for
// the same picture, pays more for each mark.
constexpr double kSquareCellMarkCost = 0.0056;
// How much the choice weighs the tone of the cell's width as a whole
// against that of each of its sample columns apart: a reader makes out the
// tone of a narrow cell more than where across it the ink lies, but thin
// upright lines need the columns too.
constexpr double kWholeWidthShare = 0.5;
// How many clusters of each size the choice keeps growing: the best
// cluster is often not the best smaller one with a mark more, and four find
// clusters closer to the tones than one, at the same length.
constexpr int kBeamWidth = 4;
// How much shorter than its ascent and descent a font that stacks marks has
// its line set, above and below each, as a share of the size (a pixel at
// 16: two or three read worse, the marks of a line then piling onto those
// of the next).
constexpr double kStackingTrim = 0.0625;

// Set bits of a row of fine pixels, inline: the build targets processors
// without a popcount instruction, where the compiler's builtin is a call.
inline int Bits(std::uint32_t x)
{
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((x * 0x01010101u) >> 24);
}

std::string Hex(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

struct Placed {
    unsigned glyph;
    unsigned cluster;
    int x, y;  // y up
};

std::vector<Placed> Shape(OpenedFont& hb, const char32_t* text, int length, int& advance)
{
    hb_buffer_clear_contents(hb.buffer);
    hb_buffer_set_cluster_level(hb.buffer, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    hb_buffer_add_utf32(hb.buffer, reinterpret_cast<const uint32_t*>(text), length, 0, length);
    ShapeUnkerned(hb);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(hb.buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(hb.buffer, &count);
    std::vector<Placed> placed;
    int pen = 0;
    for (unsigned i = 0; i < count; ++i) {
        placed.push_back({info[i].codepoint, info[i].cluster, pen + pos[i].x_offset, pos[i].y_offset});
        pen += pos[i].x_advance;
    }
    advance = pen;
    return placed;
}

// Whether the font draws a mark repeated after the root somewhere else than
// the first (above it, as fonts that stack marks do) instead of over it.
bool StacksRepeatedMarks(OpenedFont& hb, char32_t root)
{
    constexpr char32_t kProbe = 0x0301;
    if (FT_Get_Char_Index(hb.face, kProbe) == 0) return false;
    const char32_t text[3] = {root, kProbe, kProbe};
    int advance = 0;
    const std::vector<Placed> placed = Shape(hb, text, 3, advance);
    const Placed* first = nullptr;
    for (const Placed& p : placed) {
        if (p.cluster == 1 && !first) first = &p;
        if (p.cluster == 2 && first) return p.glyph != first->glyph || p.x != first->x || p.y != first->y;
    }
    return false;
}

bool HasMarkToMark(hb_face_t* face)
{
    hb_tag_t tags[64];
    unsigned start = 0;
    for (;;) {
        unsigned count = 64;
        const unsigned total = hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, start, &count, tags);
        for (unsigned i = 0; i < count; ++i)
            if (tags[i] == HB_TAG('m', 'k', 'm', 'k')) return true;
        start += count;
        if (count == 0 || start >= total) return false;
    }
}

// A threshold for each fine pixel of a page pixel's square, so that the
// share of fine pixels inked is the page pixel's grey (ordered dithering).
constexpr unsigned char kDither[4][4] = {{8, 136, 40, 168}, {200, 72, 232, 104}, {56, 184, 24, 152}, {248, 120, 216, 88}};

// A canvas around one cell: two cells either side and a line above and
// below, so that ink leaving the cell is still seen and counted. Glyphs
// come as page pixels and are laid on the fine grid, `scale` fine pixels a
// page pixel.
class Canvas {
public:
    Canvas(int cellWidth, int cellHeight, double scale)
        : scale_(scale), cellWidth_(cellWidth), cellHeight_(cellHeight), left_(2 * cellWidth), top_(cellHeight),
          width_(5 * cellWidth), height_(3 * cellHeight), pixels_(static_cast<std::size_t>(width_) * height_),
          inkLeft_(width_), inkTop_(height_)
    {
    }

    void Clear()
    {
        if (inkRight_ >= inkLeft_) {
            const std::size_t span = static_cast<std::size_t>(inkRight_ - inkLeft_) + 1;
            for (int y = inkTop_; y <= inkBottom_; ++y)
                std::memset(&pixels_[static_cast<std::size_t>(y) * width_ + inkLeft_], 0, span);
        }
        inkLeft_ = width_, inkRight_ = -1, inkTop_ = height_, inkBottom_ = -1;
    }

    // Draws the rendered glyph bitmap with its top left pixel at page pixel
    // (left, top) from the cell's left and the line's top; ink beyond the
    // canvas is counted as out of the line.
    void Draw(const FT_Bitmap& bitmap, int left, int top)
    {
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
            const int y0 = Fine(top + static_cast<int>(r)), y1 = Fine(top + static_cast<int>(r) + 1);
            for (unsigned c = 0; c < bitmap.width; ++c) {
                if (row[c] == 0) continue;
                const int x0 = Fine(left + static_cast<int>(c)), x1 = Fine(left + static_cast<int>(c) + 1);
                for (int fy = y0; fy < y1; ++fy)
                    for (int fx = x0; fx < x1; ++fx)
                        if (row[c] > kDither[fy & 3][fx & 3]) Set(fx + left_, fy + top_);
            }
        }
    }

    // The ink of the cell as row bits, and how much lies inside, beside and
    // outside. Ink in the cells beside is laid in the rows at the same place
    // in this cell: where a cluster repeats, as it does over an even tone,
    // the cell gets from its neighbours what it gives them, and a mark wider
    // than the cell is that much darker than its own share. `inside` counts
    // the cell's own ink only. With `fold`, ink in the line above or below is
    // counted at the same place in this line's cell (the lines are taken to
    // be alike), and only ink beyond them is outside.
    void Measure(std::vector<std::uint32_t>& rows, int& inside, int& sideways, int& outOfLine, bool fold = false)
    {
        rows.assign(cellHeight_, 0);
        beside_.assign(cellHeight_, 0);
        inside = sideways = 0;
        outOfLine = lost_;
        lost_ = 0;
        for (int y = inkTop_; y <= inkBottom_; ++y) {
            int cellY = y - top_;
            if (fold) cellY = cellY < 0 ? cellY + cellHeight_ : cellY >= cellHeight_ ? cellY - cellHeight_ : cellY;
            for (int x = inkLeft_; x <= inkRight_; ++x) {
                if (!pixels_[static_cast<std::size_t>(y) * width_ + x]) continue;
                const int cellX = x - left_;
                if (cellY < 0 || cellY >= cellHeight_) ++outOfLine;
                else if (cellX < 0 || cellX >= cellWidth_) {
                    ++sideways;
                    beside_[cellY] |= 1u << (((cellX % cellWidth_) + cellWidth_) % cellWidth_);
                }
                else if (!(rows[cellY] >> cellX & 1u)) {
                    rows[cellY] |= 1u << cellX;
                    ++inside;
                }
            }
        }
        for (int y = 0; y < cellHeight_; ++y) rows[y] |= beside_[y];
    }

private:
    int Fine(int pagePixel) const { return static_cast<int>(std::floor(pagePixel * scale_)); }

    void Set(int cx, int cy)
    {
        if (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) {
            ++lost_;
            return;
        }
        pixels_[static_cast<std::size_t>(cy) * width_ + cx] = 1;
        inkLeft_ = std::min(inkLeft_, cx), inkRight_ = std::max(inkRight_, cx);
        inkTop_ = std::min(inkTop_, cy), inkBottom_ = std::max(inkBottom_, cy);
    }

    double scale_;
    int cellWidth_, cellHeight_, left_, top_, width_, height_;
    std::vector<unsigned char> pixels_;
    std::vector<std::uint32_t> beside_;
    int lost_ = 0;
    // The box of the ink drawn since the last Clear.
    int inkLeft_, inkRight_ = -1, inkTop_, inkBottom_ = -1;
};

}  // namespace

double FontModel::SampleAspect() const
{
    const double sampleWidth = static_cast<double>(fineWidth_) / samplesWide_;
    const double sampleHeight = static_cast<double>(fineHeight_) / samplesTall_;
    return sampleHeight / sampleWidth;
}

bool FontModel::Clash(std::size_t a, std::size_t b) const
{
    if (clashWords_ == 0) return false;
    return (clashes_[a * clashWords_ + b / 64] >> (b % 64)) & 1u;
}

std::unique_ptr<FontModel> FontModel::Measure(const FontFile& font, char32_t root, int sizePx,
                                              const std::vector<char32_t>& required, std::string& error)
{
    std::unique_ptr<FontModel> model(new FontModel);
    model->file_ = font;
    model->root_ = root;
    OpenedFont opened;
    if (!opened.Open(font, error)) return nullptr;
    const std::string name = font.family.empty() ? font.path : font.family;
    if (FT_Get_Char_Index(opened.face, root) == 0) {
        error = "the font '" + name + "' has no glyph for the root character " + Hex(root);
        return nullptr;
    }
    for (char32_t mark : required) {
        if (FT_Get_Char_Index(opened.face, mark) == 0) {
            error = "the font '" + name + "' lacks the combining mark " + Hex(mark) +
                    " (fonts that have the marks: fc-list :charset=300-36f family)";
            return nullptr;
        }
    }

    const double upem = opened.face->units_per_EM;

    // The line as a browser sets it: ascent and descent rounded at the
    // page's size, the line exactly as high as both, the baseline below the
    // ascent.
    double ascent = opened.face->ascender, descent = -opened.face->descender;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(opened.face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && (os2->fsSelection & (1u << 7))) {
        ascent = os2->sTypoAscender;
        descent = -os2->sTypoDescender;
    }
    int ascentPx = static_cast<int>(std::lround(ascent * sizePx / upem));
    int descentPx = static_cast<int>(std::lround(descent * sizePx / upem));
    // A font that stacks repeated marks has room above and below its
    // glyphs for the stacks; with none drawn, that room is white bands
    // between the lines. Such a font's line is set shorter, by the same
    // share of the size above and below, so that the marks below the root
    // of one line come close to those above the root of the next; ink then
    // leaving the line is counted in the line it lands in, taken to be
    // alike.
    const bool folds = model->folds_ = StacksRepeatedMarks(opened, root);
    const int trim = folds ? static_cast<int>(std::lround(sizePx * kStackingTrim)) : 0;
    ascentPx -= trim;
    descentPx -= trim;
    int rootAdvance = 0;
    Shape(opened, &root, 1, rootAdvance);
    if (rootAdvance <= 0) {
        error = "the root character " + Hex(root) + " has no width in the font '" + name + "'";
        return nullptr;
    }
    TextSetting& setting = model->setting_;
    setting.family = font.family;
    setting.sizePx = sizePx;
    setting.lineHeightPx = std::max(1, ascentPx + descentPx);
    setting.ascentPx = ascentPx;
    setting.advancePx = rootAdvance * sizePx / upem;

    // The fine grid: the cell kFineWidth fine pixels wide, as high as the
    // line is at that scale.
    int fineWidth = kFineWidth;
    double scale = fineWidth / setting.advancePx;
    if (setting.lineHeightPx * scale > kMaxFineHeight) {
        scale = kMaxFineHeight / static_cast<double>(setting.lineHeightPx);
        fineWidth = std::max(2, static_cast<int>(setting.advancePx * scale));
    }
    model->fineWidth_ = fineWidth;
    model->fineScale_ = scale;
    model->fineHeight_ = std::max(1, static_cast<int>(std::lround(setting.lineHeightPx * scale)));
    model->baseline_ = static_cast<int>(std::lround(ascentPx * scale));
    model->samplesWide_ = kSamplesWide;
    model->samplesTall_ = std::clamp(
        static_cast<int>(std::lround(kSamplesWide * setting.lineHeightPx / setting.advancePx)), 2, kMaxSamplesTall);
    model->samplesTall_ = std::min(model->samplesTall_, model->fineHeight_);
    // The window the tones are compared over is about half the text's size
    // tall, whatever the font's line: the finest step down the text a
    // reader makes out as a change of tone. Half a line, as it was, is
    // that in FreeSerif but more in fonts of taller lines (DejaVu Sans,
    // Noto Sans), where it let a line's top and bottom parts blur together
    // in the choice, and the lines came out as bands of dark and pale.
    model->window_ = std::clamp(static_cast<int>(std::lround(kWindowSize * sizePx * model->samplesTall_ /
                                                             setting.lineHeightPx)),
                                1, model->samplesTall_);
    for (int j = 0; j <= model->samplesTall_; ++j)
        model->sampleRowStart_.push_back(j * model->fineHeight_ / model->samplesTall_);
    for (int j = 0; j < model->samplesTall_; ++j)
        for (int r = model->sampleRowStart_[j]; r < model->sampleRowStart_[j + 1]; ++r) model->sampleOfRow_.push_back(j);
    for (int i = 0; i < kSamplesWide; ++i) {
        const int from = i * fineWidth / kSamplesWide, to = (i + 1) * fineWidth / kSamplesWide;
        model->sampleColumns_.push_back(static_cast<std::uint32_t>(((1ull << to) - 1) & ~((1ull << from) - 1)));
    }
    for (int j = 0; j < model->samplesTall_; ++j)
        for (int i = 0; i < kSamplesWide; ++i)
            model->sampleArea_.push_back((model->sampleRowStart_[j + 1] - model->sampleRowStart_[j]) *
                                         Bits(model->sampleColumns_[i]));

    // Glyphs are rasterized as a browser draws them at the page's size
    // (light hinting: heights snapped to whole pixels, a glyph's baseline on
    // a whole pixel, its fraction of a pixel across kept), then laid on the
    // fine grid.
    FT_Set_Char_Size(opened.face, 0, static_cast<FT_F26Dot6>(sizePx) * 64, 72, 72);
    const double unitsToPx = sizePx / upem;
    Canvas canvas(fineWidth, model->fineHeight_, scale);
    // Draws the glyphs of `placed` whose cluster is `cluster`.
    auto draw = [&](const std::vector<Placed>& placed, unsigned cluster) {
        for (const Placed& p : placed) {
            if (p.cluster != cluster) continue;
            const double x = p.x * unitsToPx;
            FT_Vector shift{static_cast<FT_Pos>(std::lround((x - std::floor(x)) * 64)), 0};
            FT_Set_Transform(opened.face, nullptr, &shift);
            if (FT_Load_Glyph(opened.face, p.glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = opened.face->glyph;
            const int left = static_cast<int>(std::floor(x)) + slot->bitmap_left;
            const int top = ascentPx - static_cast<int>(std::lround(p.y * unitsToPx)) - slot->bitmap_top;
            canvas.Draw(slot->bitmap, left, top);
        }
    };

    {
        int advance = 0;
        const std::vector<Placed> placed = Shape(opened, &root, 1, advance);
        canvas.Clear();
        draw(placed, 0);
        int inside, sideways, outOfLine;
        canvas.Measure(model->rootInk_, inside, sideways, outOfLine);
    }

    // Each mark alone on the root; the glyphs of the mark as HarfBuzz placed them.
    std::vector<std::vector<Placed>> alone;
    for (char32_t mark = kFirstMark; mark <= kLastMark; ++mark) {
        if (FT_Get_Char_Index(opened.face, mark) == 0) continue;
        const char32_t text[2] = {root, mark};
        int advance = 0;
        std::vector<Placed> placed = Shape(opened, text, 2, advance);
        MarkInk ink;
        ink.mark = mark;
        canvas.Clear();
        draw(placed, 1);
        canvas.Measure(ink.rows, ink.inside, ink.sideways, ink.outOfLine, folds);
        std::vector<Placed> own;
        for (const Placed& p : placed)
            if (p.cluster == 1) own.push_back(p);
        // A mark with a width of its own would move every cell after it.
        const bool keepsCell = advance == rootAdvance && !own.empty();
        const int total = ink.inside + ink.sideways + ink.outOfLine;
        // A mark that puts more ink into the cells beside it than into its
        // own smears the picture sideways: its ink is counted as if its
        // neighbours were alike, which at an edge they are not.
        const bool usable = keepsCell && ink.inside > 0 && ink.outOfLine <= kOutOfLineShare * total &&
                            ink.sideways <= ink.inside;
        model->usable_.push_back(usable);
        if (usable) model->usableMarks_.push_back(static_cast<int>(model->marks_.size()));
        for (int r = 0; r < model->fineHeight_; ++r)
            if (ink.rows[r]) {
                if (ink.firstRow > r) ink.firstRow = r;
                ink.lastRow = r;
            }
        model->marks_.push_back(std::move(ink));
        alone.push_back(std::move(own));
    }

    // Marks that move each other: shape every pair of usable marks after
    // the root and compare where each lands with where it lands alone.
    model->stacks_ = HasMarkToMark(opened.hbFace);
    const std::size_t n = model->marks_.size();
    model->clashWords_ = (n + 63) / 64;
    model->clashes_.assign(n * model->clashWords_, 0);
    auto setClash = [&](std::size_t a, std::size_t b) {
        model->clashes_[a * model->clashWords_ + b / 64] |= 1ull << (b % 64);
        model->clashes_[b * model->clashWords_ + a / 64] |= 1ull << (a % 64);
    };
    if (model->stacks_) {
        for (std::size_t a = 0; a < n; ++a) {
            if (!model->usable_[a]) continue;
            for (std::size_t b = a; b < n; ++b) {
                if (!model->usable_[b]) continue;
                const char32_t text[3] = {root, model->marks_[a].mark, model->marks_[b].mark};
                int advance = 0;
                const std::vector<Placed> placed = Shape(opened, text, 3, advance);
                std::vector<Placed> first, second;
                for (const Placed& p : placed) {
                    if (p.cluster == 1) first.push_back(p);
                    if (p.cluster == 2) second.push_back(p);
                }
                auto same = [](const std::vector<Placed>& x, const std::vector<Placed>& y) {
                    if (x.size() != y.size()) return false;
                    for (std::size_t i = 0; i < x.size(); ++i)
                        if (x[i].glyph != y[i].glyph || x[i].x != y[i].x || x[i].y != y[i].y) return false;
                    return true;
                };
                if (advance != rootAdvance || !same(first, alone[a]) || !same(second, alone[b])) setClash(a, b);
            }
        }
    }

    model->markCost_ = kSquareCellMarkCost * fineWidth / model->fineHeight_;

    // The tone range: the root alone, and the darkest cluster the choice
    // reaches.
    auto meanOf = [&](const std::vector<std::uint32_t>& rows) {
        int count = 0;
        for (std::uint32_t r : rows) count += Bits(r);
        return static_cast<double>(count) / (static_cast<double>(fineWidth) * model->fineHeight_);
    };
    model->lightest_ = meanOf(model->rootInk_);
    std::vector<double> black(static_cast<std::size_t>(kSamplesWide) * model->samplesTall_, 1.0);
    char16_t marks[kMaxClusterMarks];
    std::uint32_t darkest[kMaxFineHeight];
    model->Choose(black.data(), marks, darkest);
    model->darkest_ = std::max(meanOf(std::vector<std::uint32_t>(darkest, darkest + model->fineHeight_)),
                               model->lightest_ + 1e-3);
    return model;
}

// Bits() above is a bit-count idiom the compiler makes one instruction of
// where the processor has it; the choice counts bits for every mark it
// tries, so it is built twice and the processor's own picks the build.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
int FontModel::Choose(const double* absolute, char16_t* marks, std::uint32_t* ink) const
{
    // The sample columns are kSamplesWide for every font (Measure sets
    // samplesWide_ so), and the loops below use the constant, which the
    // compiler unrolls: this runs for every cell.
    const int samples = kSamplesWide * samplesTall_;
    std::copy(rootInk_.begin(), rootInk_.end(), ink);
    int counts[kSamplesWide * kMaxSamplesTall] = {};
    for (int j = 0; j < samplesTall_; ++j)
        for (int r = sampleRowStart_[j]; r < sampleRowStart_[j + 1]; ++r)
            for (int i = 0; i < kSamplesWide; ++i)
                counts[j * kSamplesWide + i] += Bits(ink[r] & sampleColumns_[i]);
    // The tones are compared over windows window_ samples tall at every
    // phase (round the line, as the lines above and below are much alike),
    // each sample column apart: a reader sees a line's top and bottom parts,
    // not where in them the ink lies.
    const int window = window_;
    double windowTarget[kSamplesWide * kMaxSamplesTall];
    double windowScale[kSamplesWide * kMaxSamplesTall];
    for (int p = 0; p < samplesTall_; ++p)
        for (int i = 0; i < kSamplesWide; ++i) {
            double t = 0, a = 0;
            for (int k = 0; k < window; ++k) {
                const int s = ((p + k) % samplesTall_) * kSamplesWide + i;
                t += absolute[s] * sampleArea_[s];
                a += sampleArea_[s];
            }
            windowTarget[p * kSamplesWide + i] = t / a;
            windowScale[p * kSamplesWide + i] = 1 / a;
        }
    // The sample row entering the window as it moves on from row p.
    int entering[kMaxSamplesTall];
    for (int p = 0; p < samplesTall_; ++p) entering[p] = ((p + window) % samplesTall_) * kSamplesWide;
    // Written out for the two sample columns: this runs for every mark tried.
    static_assert(kSamplesWide == 2, "the error below adds up two sample columns");
    auto errorOf = [&](const int* c) {
        // The window's ink slides down each column, round the line.
        int left = 0, right = 0;
        for (int k = 0; k < window; ++k) left += c[2 * k], right += c[2 * k + 1];
        double columns = 0, whole = 0;
        for (int p = 0; p < samplesTall_; ++p) {
            const int w = 2 * p;
            const double dl = left * windowScale[w] - windowTarget[w];
            const double dr = right * windowScale[w + 1] - windowTarget[w + 1];
            columns += dl * dl + dr * dr;
            whole += (dl + dr) * (dl + dr);
            left += c[entering[p]] - c[w];
            right += c[entering[p] + 1] - c[w + 1];
        }
        const double e = (1 - kWholeWidthShare) * columns + kWholeWidthShare / kSamplesWide * whole;
        return e / samples;
    };
    // The kBeamWidth clusters of least error with one mark, grown by every
    // mark that adds ink into the kBeamWidth best with two, and so on up to
    // kMaxClusterMarks; the cluster kept, of all these, is the one whose
    // error and marks' cost (markCost_ each) add up least. A mark is never
    // added twice (it adds nothing where it lands), nor one the font would
    // move because of a mark already in the cluster.
    struct Cluster {
        int counts[kSamplesWide * kMaxSamplesTall];
        std::uint64_t excluded[2];
        char16_t marks[kMaxClusterMarks];
        int markIndex[kMaxClusterMarks];
        int count;
        double error;
    };
    std::vector<Cluster> beam(1), next;
    Cluster& start = beam[0];
    std::copy(counts, counts + samples, start.counts);
    start.excluded[0] = start.excluded[1] = 0;
    start.count = 0;
    start.error = errorOf(counts);
    Cluster best = start;
    std::uint32_t trialInk[kMaxFineHeight];
    for (int depth = 0; depth < kMaxClusterMarks && !beam.empty(); ++depth) {
        next.clear();
        for (const Cluster& from : beam) {
            std::copy(rootInk_.begin(), rootInk_.end(), trialInk);
            for (int m = 0; m < from.count; ++m) {
                const MarkInk& mk = marks_[from.markIndex[m]];
                for (int r = mk.firstRow; r <= mk.lastRow; ++r) trialInk[r] |= mk.rows[r];
            }
            for (const int k : usableMarks_) {
                if ((from.excluded[k / 64] >> (k % 64)) & 1u) continue;
                const MarkInk& m = marks_[k];
                Cluster trial;
                std::copy(from.counts, from.counts + samples, trial.counts);
                bool adds = false;
                for (int r = m.firstRow; r <= m.lastRow; ++r) {
                    const std::uint32_t fresh = m.rows[r] & ~trialInk[r];
                    if (!fresh) continue;
                    adds = true;
                    int* row = trial.counts + sampleOfRow_[r] * kSamplesWide;
                    for (int i = 0; i < kSamplesWide; ++i) row[i] += Bits(fresh & sampleColumns_[i]);
                }
                if (!adds) continue;
                trial.error = errorOf(trial.counts);
                if (static_cast<int>(next.size()) == kBeamWidth && trial.error >= next.back().error) continue;
                std::copy(from.marks, from.marks + from.count, trial.marks);
                std::copy(from.markIndex, from.markIndex + from.count, trial.markIndex);
                trial.marks[from.count] = static_cast<char16_t>(m.mark);
                trial.markIndex[from.count] = k;
                trial.count = from.count + 1;
                trial.excluded[0] = from.excluded[0];
                trial.excluded[1] = from.excluded[1];
                trial.excluded[k / 64] |= 1ull << (k % 64);
                for (std::size_t w = 0; w < clashWords_; ++w) trial.excluded[w] |= clashes_[k * clashWords_ + w];
                // The same marks found in another order are one cluster.
                bool seen = false;
                for (const Cluster& c : next) {
                    if (c.error != trial.error || c.count != trial.count) continue;
                    if (std::is_permutation(c.markIndex, c.markIndex + c.count, trial.markIndex)) seen = true;
                }
                if (seen) continue;
                auto at = std::upper_bound(next.begin(), next.end(), trial.error,
                                           [](double e, const Cluster& c) { return e < c.error; });
                next.insert(at, trial);
                if (static_cast<int>(next.size()) > kBeamWidth) next.pop_back();
            }
        }
        beam.swap(next);
        for (const Cluster& c : beam)
            if (c.error + markCost_ * c.count < best.error + markCost_ * best.count) best = c;
    }
    for (int m = 0; m < best.count; ++m) {
        const MarkInk& mk = marks_[best.markIndex[m]];
        for (int r = mk.firstRow; r <= mk.lastRow; ++r) ink[r] |= mk.rows[r];
        marks[m] = best.marks[m];
    }
    return best.count;
}

int FontModel::ChooseMarks(const float* target, char16_t* marks, float& reached) const
{
    float rowsReached[kMaxSamplesTall];
    return ChooseMarksByRow(target, marks, reached, rowsReached);
}

int FontModel::ChooseMarksByRow(const float* target, char16_t* marks, float& reached, float* rowsReached) const
{
    double absolute[kSamplesWide * kMaxSamplesTall];
    const int samples = samplesWide_ * samplesTall_;
    for (int s = 0; s < samples; ++s)
        absolute[s] = lightest_ + std::clamp(static_cast<double>(target[s]), 0.0, 1.0) * (darkest_ - lightest_);
    std::uint32_t ink[kMaxFineHeight];
    const int count = Choose(absolute, marks, ink);
    // The marks' ink in each sample row is what the cluster has there
    // beyond the root's own, so that the rows of a cell the marks leave
    // alone reach nothing, whether the root inks them or not.
    const double range = darkest_ - lightest_;
    int dark = 0;
    for (int j = 0; j < samplesTall_; ++j) {
        int added = 0;
        for (int r = sampleRowStart_[j]; r < sampleRowStart_[j + 1]; ++r) {
            const int here = Bits(ink[r]);
            dark += here;
            added += here - Bits(rootInk_[r]);
        }
        const double area = static_cast<double>(fineWidth_) * (sampleRowStart_[j + 1] - sampleRowStart_[j]);
        rowsReached[j] = static_cast<float>(added / area / range);
    }
    const double mean = static_cast<double>(dark) / (static_cast<double>(fineWidth_) * fineHeight_);
    reached = static_cast<float>((mean - lightest_) / range);
    return count;
}

std::shared_ptr<const FontModel> CachedFontModel(const FontFile& font, char32_t root, int sizePx,
                                                 const std::vector<char32_t>& required, std::string& error)
{
    static std::mutex lock;
    static std::map<std::tuple<std::string, int, char32_t, int>, std::shared_ptr<const FontModel>> models;
    const std::lock_guard<std::mutex> guard(lock);
    const auto key = std::make_tuple(font.path, font.index, root, sizePx);
    auto found = models.find(key);
    if (found != models.end()) return found->second;
    std::shared_ptr<const FontModel> model = FontModel::Measure(font, root, sizePx, required, error);
    if (model) models.emplace(key, model);
    return model;
}
