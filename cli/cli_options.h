// The converter's command line, read by command_line.h. Each
// option has a twin among the window's controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conversion_run.h"
#include "font_model.h"
#include "input_file.h"
#include "preparation_options.h"
#include "site_presets.h"
#include "text_length.h"

/// The most pictures converted at once (each holds its picture in memory).
constexpr int kMaxJobs = 128;

struct CliOptions {
    std::vector<std::string> inputs;  ///< image paths (the file names' own bytes); "-" (standard input) only alone
    std::string output;       ///< empty: standard output
    std::string preview;      ///< empty: no preview document
    char32_t fillChar = U'.';
    bool tintGiven = false;
    int tintThreshold = 20;  ///< a fresh window's threshold
    RunOptions run;
    bool speed = true;
    bool block = false;
    bool split = false;
    int splitSize = 1501;
    std::uint64_t maxPixels = kDefaultMaxPixels;  ///< larger images are refused
    PreparationOptions prepare;  ///< size in characters, black and white, invert
    bool plainLineBreaks = false;  ///< --line-breaks newline: rows end with LF, not <br/>
    long maxLength = 0;            ///< --max-length: 0, or the longest text allowed
    LengthUnit lengthUnit = LengthUnit::CodePoints;  ///< --count
    SiteTarget site;             ///< --for: where the text is posted, or no site
    int parts = 0;               ///< --parts: 0, or the most messages the text may take
    Orientation orientation = Orientation::Upright;  ///< --no-orient: as stored
    bool progress = false;       ///< --progress
    bool quiet = false;
    std::string outputDir;     ///< non-empty: a batch writing DIR/NAME.txt for each input
    bool previews = false;  ///< --previews: DIR/NAME.xhtml beside each text
    int jobs = 0;           ///< pictures converted at once; 0: one a core
    /// --font: the model the text is made for (run.font points to it), or null.
    std::shared_ptr<const FontModel> font;
    std::string fontName;  ///< --font as given, or empty
    std::string png;  ///< --png: the text drawn as a picture to this file, or empty
};

struct ParseOutcome {
    enum Kind { Run, Help, Version, UsageError } kind = UsageError;
    CliOptions options;
    std::string message;  ///< help text, version text, or the usage error
};

ParseOutcome ParseCliArguments(int argc, char** argv);

/// Prints "murgleimg-cli: MESSAGE" as a line on standard error.
void PrintError(const std::string& message);

/// One line pointing at --help, shown after a usage error.
std::string ShortUsage();
