// The compressed pixels of a GIF frame as the toolkit's decoder reads them.
// Its decoder writes pixels into a buffer it never clears and stops where
// the data ends, so a frame whose data ends early would leave the rest of
// the picture as whatever that memory held.
#pragma once

#include <cstdint>
#include <vector>

#include <string>

struct GifFrameCompletion {
    bool completed = false;  ///< `data` was rewritten to fill the missing pixels
    std::string problem;      ///< why the frame cannot be decoded the same way twice, or empty
};

/// Follows `data` (the frame's data blocks joined, without their length
/// bytes) exactly as the toolkit's decoder does. When it gives fewer than
/// `pixels` pixels, the codes from where it stopped are replaced by codes
/// that fill the rest with colour index 0, so the picture is the same on
/// every run. A frame that refers to codes it never defined is a problem.
GifFrameCompletion CompleteGifFrameData(std::vector<unsigned char>& data, int codeSize, std::uint64_t pixels);
