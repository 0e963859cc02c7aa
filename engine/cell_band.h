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

    /// Reads the rows from `top` on out of `source`; `scratch` holds one
    /// prepared row (width * 3 bytes), and may be shared by bands loaded
    /// one after another.
    void Load(PreparedSource& source, int top, unsigned char* scratch);

    CellRows Ink(int x) const { return Window(ink_, x); }
    CellRows Dark(int x) const { return Window(dark_, x); }
    /// Dark pixels in the top row of the cell at x.
    int TopDark(int x) const;

private:
    CellRows Window(const std::vector<std::uint64_t>& bits, int x) const;
    static std::uint32_t WindowRow(const std::uint64_t* w, int shift);

    int words_;
    std::vector<std::uint64_t> ink_, dark_;
    std::vector<std::uint64_t> spanInk_, spanDark_;
};
