// Cell rows converted one after another, for a target without threads:
// the same three steps in the same order as on several threads, so the
// text is the same. No band is read ahead, so none is left to keep after
// a stop.
#include "parallel_bands.h"

void RunBands(int count, int width, int /*threads*/, const LoadBand& load, const ConvertBand& convert,
              const EndBand& end, const KeepBand& /*keep*/)
{
    CellBand band(width);
    for (int i = 0; i < count; ++i) {
        load(i, band);
        BandText text;
        convert(i, band, text);
        if (!end(i, text)) return;
    }
}
