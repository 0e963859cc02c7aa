// The text as a picture: drawn as a page sets it in the model's font (the
// same shaping and rasterizing the model measured with), black on white.
#pragma once

#include <string>
#include <vector>

#include "font_model.h"

struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  ///< row by row, 0 black .. 255 white
};

/// The lines of a finished text (UTF-8): rows end with "<br/>" or, as
/// plain text, with a line feed; nothing after the last row end is a line.
std::vector<std::string> TextLines(const std::string& text);

/// Draws `lines` (UTF-8, one line of text each) in the model's font as
/// `setting` sets it (the model's own, or the run's with its spacing): at
/// its size, each line a line-height below the last, each cluster (a root
/// with its marks) followed by the setting's letter-spacing, as a page adds
/// it. Returns false with `error` set when the font cannot be read.
bool DrawText(const FontModel& model, const TextSetting& setting, const std::vector<std::string>& lines,
              GreyPicture& picture, std::string& error);
