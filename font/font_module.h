// The font model as the converter has it: built into the module
// murgleimg-font.so, which only a run with --font or --png opens, so that
// no other run loads fontconfig, HarfBuzz or FreeType. The module and the
// converter are built together, so the table hands C++ types across.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "font_file.h"
#include "font_model.h"
#include "text_picture.h"

#define MURGLE_FONT_MODULE_FILE "murgleimg-font.so"
#define MURGLE_FONT_FUNCTIONS_SYMBOL "MurgleFontFunctions"
#define MURGLE_FONT_PACKAGES "libfontconfig1, libharfbuzz0b, libfreetype6"

/// What the module does, each as the function of the same name in font/.
struct FontFunctions {
    bool (*findFontFile)(const std::string& nameOrPath, FontFile& found, std::string& error);
    std::shared_ptr<const FontModel> (*cachedFontModel)(const FontFile& font, char32_t root, int sizePx,
                                                        const std::vector<char32_t>& required, std::string& error);
    bool (*drawText)(const FontModel& model, const TextSetting& setting, const std::vector<std::string>& lines,
                     GreyPicture& picture, std::string& error);
    std::vector<std::string> (*textLines)(const std::string& text);
};

/// The module exports this function under MURGLE_FONT_FUNCTIONS_SYMBOL.
extern "C" typedef const FontFunctions* (*MurgleFontFunctionsFn)(void);
