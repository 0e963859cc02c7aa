// The font model's functions as the converter links them: each opens the
// font module on first use and calls its twin there. A run without --font
// or --png never calls them, and so never loads the font libraries.
#include "font_module.h"
#include "program_module.h"

namespace {

// The module's table, or null with `why` set.
const FontFunctions* Functions(std::string& why)
{
    const auto entry = reinterpret_cast<MurgleFontFunctionsFn>(
        OpenModuleFunction(MURGLE_FONT_MODULE_FILE, MURGLE_FONT_FUNCTIONS_SYMBOL, "drawing text in a font", "font module",
                           MURGLE_FONT_PACKAGES, why));
    return entry ? entry() : nullptr;
}

}  // namespace

bool FindFontFile(const std::string& nameOrPath, FontFile& found, std::string& error)
{
    const FontFunctions* font = Functions(error);
    return font && font->findFontFile(nameOrPath, found, error);
}

std::shared_ptr<const FontModel> CachedFontModel(const FontFile& font, char32_t root, int sizePx,
                                                 const std::vector<char32_t>& required, std::string& error)
{
    const FontFunctions* functions = Functions(error);
    return functions ? functions->cachedFontModel(font, root, sizePx, required, error) : nullptr;
}

bool DrawText(const FontModel& model, const TextSetting& setting, const std::vector<std::string>& lines,
              GreyPicture& picture, std::string& error)
{
    const FontFunctions* font = Functions(error);
    return font && font->drawText(model, setting, lines, picture, error);
}

// Only ever called with a model, so the module is open by then.
std::vector<std::string> TextLines(const std::string& text)
{
    std::string why;
    const FontFunctions* font = Functions(why);
    return font ? font->textLines(text) : std::vector<std::string>();
}
