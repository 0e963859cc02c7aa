// The 20 pixel rows of one cell row, as ink and dark bits over the whole
// width, so that each cell is read in place rather than cut out as a copy.
#pragma once

#include <cstdint>
#include <vector>

#include "cell_mask.h"
#include "prepared_source.h"

class CellBand {
public:
    explicit CellBand(int width);

    /// Reads the rows from `top` on out of `source` and makes their bits;
    /// `scratch` holds one prepared row (width * 3 bytes), and may be
    /// shared by bands loaded one after another.
    void Load(PreparedSource& source, int top, unsigned char* scratch);

    /// Reads the rows from `top` on out of `source` into the band's own
    /// pixels, so that their bits can be made later, on another thread,
    /// once the source has moved on.
    void Read(PreparedSource& source, int top);
    /// The bits of the rows last Read.
    void MakeBits();

    CellRows Ink(int x) const { return Window(ink_, x); }
    CellRows Dark(int x) const { return Window(dark_, x); }
    /// Dark pixels in the top row of the cell at x.
    int TopDark(int x) const;

private:
    // Sets row r's bits from its prepared pixels.
    void RowBits(int r, const PreparedRow& row);
    CellRows Window(const std::vector<std::uint64_t>& bits, int x) const;
    static std::uint32_t WindowRow(const std::uint64_t* w, int shift);

    int width_;
    int words_;
    std::vector<std::uint64_t> ink_, dark_;
    std::vector<std::uint64_t> spanInk_, spanDark_;
    // The rows last Read: their pixels, each row's at width * 3 bytes
    // apart, and where they lie in the row.
    std::vector<unsigned char> pixels_;
    PreparedRow rows_[kCellSize] = {};
};
