// JPEG files written by the JPEG library in a chosen layout, for the row
// reader's tests and benchmark.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

struct Sampling {
    int h, v;
};

/// How a test picture is written.
struct Layout {
    int width = 48, height = 40;
    J_COLOR_SPACE input = JCS_RGB;       // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
    J_COLOR_SPACE stored = JCS_UNKNOWN;  // the file's colour space; unknown: the library's choice
    std::vector<Sampling> sampling;      // per component; empty: the library's
    unsigned restartMcus = 0;
    int restartRows = 0;
    bool progressive = false, arithmetic = false;
    std::vector<std::pair<int, std::string>> markers;  // written after the library's own
};

/// The file the JPEG library writes for `layout` over a pattern of
/// gradients, edges and noise; empty when the library refuses the layout.
std::vector<unsigned char> EncodeJpeg(const Layout& layout);
