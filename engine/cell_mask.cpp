#include "cell_mask.h"

#include <algorithm>

#include <wx/image.h>

namespace {

template <typename IsSet>
CellRows RowsOf(const wxImage& cell, IsSet isSet)
{
    CellRows rows{};
    if (!cell.IsOk()) return rows;
    const int width = std::min(cell.GetWidth(), kCellSize);
    const int height = std::min(cell.GetHeight(), kCellSize);
    const unsigned char* data = cell.GetData();
    for (int y = 0; y < height; ++y) {
        const unsigned char* p = data + 3 * static_cast<std::size_t>(y) * cell.GetWidth();
        for (int x = 0; x < width; ++x, p += 3)
            if (isSet(p)) rows[y] |= 1u << x;
    }
    return rows;
}

}  // namespace

CellRows InkRows(const wxImage& cell)
{
    return RowsOf(cell, [](const unsigned char* p) { return p[0] < 255 && p[1] < 255 && p[2] < 255; });
}

CellRows DarkRows(const wxImage& cell)
{
    return RowsOf(cell, [](const unsigned char* p) { return p[0] < 255; });
}

CellRows FullRows()
{
    CellRows rows;
    rows.fill((1u << kCellSize) - 1);
    return rows;
}
