// Reading the input image for the converter, with one clear reason when it
// cannot be read.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

struct LoadedImage {
    wxImage image;   ///< valid on success
    wxString error;  ///< on failure: why, without the file's name
};

/// Loads `path` ("-" for standard input, read whole) with format detection.
LoadedImage LoadInputImage(const wxString& path);

/// How messages name the input: the path, or "standard input".
wxString InputDisplayName(const wxString& path);
