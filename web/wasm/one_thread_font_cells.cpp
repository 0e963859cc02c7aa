// A target without threads chooses every cell of a run with a font on the
// run's own thread.
#include "font_wavefront.h"

std::unique_ptr<ChosenCells> CellsChosenAhead(PreparedSource&, const FontCells&, int, int, int)
{
    return nullptr;
}
