// The entry of murgleimg-font.so: the font model's functions as a table.
#include "font_module.h"

extern "C" __attribute__((visibility("default"))) const FontFunctions* MurgleFontFunctions(void)
{
    static const FontFunctions functions = {FindFontFile, CachedFontModel, DrawText, TextLines};
    return &functions;
}
