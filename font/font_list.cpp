/*
 * Asks fontconfig for fonts covering a range of characters and reduces the answer to a sorted list
 * of family names.
 */
#include "font_list.h"

#include <algorithm>

#include <fontconfig/fontconfig.h>

std::vector<std::string> FontsWithMarks()
{
    std::vector<std::string> families;
    if (!FcInit()) return families;
    FcCharSet* marks = FcCharSetCreate();
    for (FcChar32 c = 0x300; c <= 0x36F; ++c) FcCharSetAddChar(marks, c);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, marks);
    FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, wanted);
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            // The first family value is the face's own name; later ones
            // are the same in other languages.
            FcChar8* family = nullptr;
            // The string belongs to the font set, so it is copied before the set is destroyed.
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                families.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(marks);
    std::sort(families.begin(), families.end());
    // Entries can share a first family and differ in later ones; unique drops only adjacent
    // repeats, so the sort must come first.
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}
