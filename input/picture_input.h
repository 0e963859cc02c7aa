// Reading the picture to convert, for the converter: PNG and JPEG files
// row by row as the run goes, other formats whole through their modules.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "input_file.h"
#include "picture_rows.h"

struct InputPicture {
    std::unique_ptr<PictureRows> rows;  ///< set on success
    wxString error;                     ///< on failure: why, without the file's name
    wxString note;                      ///< on success: what the user should know, or empty
    bool overLimit = false;             ///< on failure: larger than the caller's limit, which the caller words how to raise
};

/// Whether reading a picture may start threads of its own to decode ahead
/// of the caller, or keeps to the caller's thread (when other work already
/// keeps every core busy).
enum class ReadingThreads { Own, CallerOnly };

/// Opens `path` ("-": standard input). Pictures that need the toolkit's own
/// readers are read whole, through the toolkit module; the pixels are in
/// every case those the toolkit's readers give.
InputPicture OpenInputPicture(const wxString& path, std::uint64_t maxPixels = kDefaultMaxPixels,
                              Orientation orientation = Orientation::Upright,
                              ReadingThreads threads = ReadingThreads::Own);
