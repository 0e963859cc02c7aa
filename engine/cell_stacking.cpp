/*
 * Turns one cell's ink bits into text: the fill character, then the marks of the stamps whose hits
 * exceed a threshold. The fast path packs the cell into 64-bit words, counts hits against stamp
 * masks built once, and writes the marks from the resulting bit set. The literal path parses the
 * stamp records character by character and lets a host act in between, which watch mode needs.
 * Both must give the same text, so a change to the hit rule, the bounds or the pass order in one
 * belongs in the other too.
 */
#include "cell_stacking.h"

#include <array>
#include <cwchar>
#include <cwctype>

#include "glyph_stamps.h"
#include "run_host.h"

namespace {

// A cell's bits packed three rows to a 64-bit word, so that a stamp's hits
// are a few AND + popcount operations.
constexpr int kRowsPerWord = 3;
constexpr int kWords = (kCellSize + kRowsPerWord - 1) / kRowsPerWord;
using PackedCell = std::array<std::uint64_t, kWords>;

// Row r goes to word r / 3, shifted by 20 * (r % 3): pixel (5, 7) becomes bit 25 of word 2. Bits
// above column 19 must be clear, or they would spill into the next row.
PackedCell Pack(const CellRows& rows)
{
    PackedCell packed{};
    for (int r = 0; r < kCellSize; ++r)
        packed[r / kRowsPerWord] |= static_cast<std::uint64_t>(rows[r]) << (kCellSize * (r % kRowsPerWord));
    return packed;
}

// The positions of each stamp that a 20 x 20 cell tests: column and cell
// row at least 1 (column 0, row 0 and the row above the cell are never read).
struct StampMasks {
    std::array<PackedCell, 22> masks{};
    std::array<std::uint8_t, 22> firstWord{}, lastWord{};
};

// C++ runs a local static's initialiser once even when several threads arrive together, and the
// table is only read afterwards.
const StampMasks& Masks()
{
    static const StampMasks table = [] {
        StampMasks t;
        for (std::size_t i = 0; i < GlyphStampTable::Count(); ++i) {
            CellRows rows{};
            for (const auto& px : GlyphStampTable::Pixels(i)) {
                const int row = px.y - kStampTopRow;
                // Setting a bit twice changes nothing, so a stamp must list a pixel once for its
                // hits to equal those of the literal walk, which counts each listing.
                if (px.x > 0 && row > 0 && px.x < kCellSize && row < kCellSize) rows[row] |= 1u << px.x;
            }
            t.masks[i] = Pack(rows);
            // A mask without bits keeps 7 and -1 here, stored as the range 7 to 0, so Qualify's
            // inner loop does not run for it.
            int first = kWords, last = -1;
            for (int w = 0; w < kWords; ++w)
                if (t.masks[i][w]) {
                    if (first == kWords) first = w;
                    last = w;
                }
            t.firstWord[i] = static_cast<std::uint8_t>(first);
            t.lastWord[i] = static_cast<std::uint8_t>(last + 1);
        }
        return t;
    }();
    return table;
}

#if defined(__x86_64__) || defined(__i386__)
// The compiler builds both variants and the loader picks one for the processor, so the builtin
// becomes a single instruction where there is one.
__attribute__((target_clones("popcnt", "default")))
#endif
std::uint32_t Qualify(const PackedCell& cell, int threshold)
{
    const StampMasks& t = Masks();
    std::uint32_t qualifying = 0;
    for (std::size_t i = 0; i < t.masks.size(); ++i) {
        int hits = 0;
        for (int w = t.firstWord[i]; w < t.lastWord[i]; ++w)
            hits += __builtin_popcountll(cell[w] & t.masks[i][w]);
        // Strictly more: at threshold 3, three hits fail and four pass.
        if (hits > threshold) qualifying |= 1u << i;
    }
    return qualifying;
}

// Writes fillChar and the marks into `buffer` (room for 65 characters).
std::size_t BuildCellText(char32_t* buffer, char32_t fill, std::uint32_t qualifying, bool secondPass)
{
    std::size_t n = 0;
    buffer[n++] = fill;
    const std::size_t all = GlyphStampTable::Count();
    auto appendMarks = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (qualifying & (1u << i)) buffer[n++] = GlyphStampTable::Mark(i);
    };
    appendMarks(all);
    // With only stamps 0 and 21 qualifying and 20 as the second-pass count, the marks are 0, 21,
    // then 0, 21, 0: six characters with the fill.
    if (secondPass) {
        appendMarks(all);
        appendMarks(GlyphStampTable::SecondPassCount());
    }
    return n;
}

// BuildCellText checks no bounds, so this must grow along with the stamp counts.
constexpr std::size_t kMaxCellText = 1 + 22 + 22 + 20;

}  // namespace

std::uint32_t QualifyingStamps(const CellRows& ink, int threshold)
{
    return Qualify(Pack(ink), threshold);
}

std::size_t AppendStackedCellText(std::u32string& out, const CellRows& ink, char32_t fill, int threshold, bool secondPass)
{
    char32_t buffer[kMaxCellText];
    const std::size_t n = BuildCellText(buffer, fill, QualifyingStamps(ink, threshold), secondPass);
    out.append(buffer, n);
    return n;
}

std::size_t AppendStackedCell(std::u32string& out, const CellRows& ink, ConversionSettings& settings)
{
    const std::size_t n =
        AppendStackedCellText(out, ink, settings.fillChar, settings.tintThreshold, !settings.stopRequested);
    // The fill character is not a mark, hence n - 1.
    settings.markTotal += static_cast<double>(n - 1);
    return n;
}

std::u32string StackCellMarks(const CellRows& ink, ConversionSettings& settings, RunHost* host)
{
    // The fast path never calls the host, so watch mode has to take the walk.
    if (settings.watchGrow) return StackCellMarksLiteral(ink, settings, host);
    std::u32string result;
    AppendStackedCell(result, ink, settings);
    return result;
}

std::u32string StackCellMarksLiteral(const CellRows& ink, ConversionSettings& settings, RunHost* host)
{
    // InkTest is a plain function pointer, so the lambda captures nothing and gets the rows
    // through `cell`.
    const InkTest inked = [](const void* cell, int x, int y) {
        return ((*static_cast<const CellRows*>(cell))[y] >> x & 1u) != 0;
    };
    return WalkStampTexts(inked, &ink, kCellSize, kCellSize, settings, host);
}

std::u32string WalkStampTexts(InkTest inked, const void* cell, int width, int height, ConversionSettings& settings,
                              RunHost* host)
{
    std::u32string result(1, settings.fillChar);

    auto watchYield = [&] {
        if (settings.watchGrow && host) host->Yield();
    };
    // As many leading digits as there are; none read as 0.
    auto readNumber = [](const std::wstring& text) { return std::wcstol(text.c_str(), nullptr, 10); };
    auto walk = [&](GlyphStamp record) {
        std::wstring accumulator;
        long x = 0;
        int hits = 0;
        // The mark is record[1] and the coordinates start at record[3]. In "5-7:" the '-' stores 5
        // as x, and the ':' tests row 7 - kStampTopRow.
        for (const wchar_t* p = record + 3; *p; ++p) {
            const wchar_t c = *p;
            if (std::iswalnum(c)) {
                accumulator += c;
            } else if (c == L'-') {
                x = readNumber(accumulator);
                accumulator.clear();
            } else if (c == L':') {
                const long row = readNumber(accumulator) - kStampTopRow;
                accumulator.clear();
                if (x > 0 && row > 0 && x < width && row < height) {
                    if (inked(cell, static_cast<int>(x), static_cast<int>(row))) ++hits;
                }
            } else if (c == L',') {
                accumulator.clear();
            }
            watchYield();
        }
        // Read after the record's last yield, so a threshold changed by the host during the walk
        // already applies to this stamp.
        if (hits > settings.tintThreshold) {
            result += static_cast<char32_t>(record[1]);
            if (settings.watchGrow && host) host->ShowPreview(settings.text + result, settings.previewFontSize);
        }
    };

    std::vector<GlyphStamp> work;
    for (std::size_t i = 0; i < GlyphStampTable::Count(); ++i) work.push_back(GlyphStampTable::Record(i));
    for (GlyphStamp record : work) walk(record);
    // Tested once, between the passes: a stop requested during the second pass does not shorten
    // this cell.
    if (!settings.stopRequested) {
        // The second pass walks the whole list again: the 22 of the first
        // pass and the 20 just appended.
        for (std::size_t i = 0; i < GlyphStampTable::SecondPassCount(); ++i)
            work.push_back(GlyphStampTable::Record(i));
        for (GlyphStamp record : work) walk(record);
    }
    settings.markTotal += static_cast<double>(result.length() - 1);
    return result;
}
