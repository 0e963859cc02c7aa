// The converter's command line, parsed with the toolkit's parser. Each
// option has a twin among the window's controls.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "conversion_run.h"
#include "image_input.h"

struct CliOptions {
    wxString input;        ///< image path, or "-" for standard input
    wxString output;       ///< empty: standard output
    wxString preview;      ///< empty: no preview document
    wxChar fillChar = wxT('.');
    bool tintGiven = false;
    int tintThreshold = 20;  ///< a fresh window's threshold
    RunOptions run;
    bool speed = true;
    bool block = false;
    bool split = false;
    int splitSize = 1501;
    std::uint64_t maxPixels = kDefaultMaxPixels;  ///< larger images are refused
    Orientation orientation = Orientation::Upright;  ///< --no-orient: as stored
    bool progress = false;       ///< --progress
    bool quiet = false;
};

struct ParseOutcome {
    enum Kind { Run, Help, Version, UsageError } kind = UsageError;
    CliOptions options;
    wxString message;  ///< help text, version text, or the usage error
};

ParseOutcome ParseCliArguments(int argc, char** argv);

/// One line pointing at --help, shown after a usage error.
wxString ShortUsage();
