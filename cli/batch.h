// Many pictures in one call: each input converted with the same options into
// DIR/NAME.txt, several at once, one failure stopping none of the others.
#pragma once

#include "cli_options.h"

/// The name a picture's outputs get in the output directory: its file name
/// without the last extension ("photos/cat.small.png" gives "cat.small").
std::string OutputName(const std::string& input);

/// Converts every one of options.inputs into options.outputDir. Messages come
/// one line a picture, in the order of the inputs; returns the worst status.
int ConvertBatch(const CliOptions& options);
