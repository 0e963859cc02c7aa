// Finding a font: a fontconfig name ("DejaVu Sans", "FreeSerif:bold") or
// the path of a font file.
#pragma once

#include <string>

struct FontFile {
    std::string path;
    int index = 0;       ///< the face within a collection
    std::string family;  ///< the family a web page names to get this face
};

/// Finds `nameOrPath`. A path that exists is taken as it is; otherwise
/// fontconfig must know a family of that name (its fallback for unknown
/// names does not count). Returns false with `error` set when not found.
bool FindFontFile(const std::string& nameOrPath, FontFile& found, std::string& error);
