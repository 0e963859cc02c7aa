// What the converter and its toolkit module (a library of ours that reads
// pictures with the toolkit's own readers, opened only when such a picture
// comes) hand each other. The module links the toolkit's GUI library, and
// with it GTK, which the converter itself never loads for PNG and JPEG.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

#include "input_error.h"
#include "picture.h"

struct ToolkitRead {
    Picture picture;  ///< valid on success, mask and all
    InputError error;  ///< on failure: why
    wxString note;    ///< on success: what the user should know, or empty
};

/// Reads a whole file held in memory as the window reads it.
using ReadWithToolkitFn = void (*)(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels,
                                   bool upright, ToolkitRead& out);

#define MURGLE_READ_WITH_TOOLKIT_SYMBOL "MurgleReadWithToolkit"
#define MURGLE_TOOLKIT_MODULE_FILE "murgleimg-toolkit.so"
