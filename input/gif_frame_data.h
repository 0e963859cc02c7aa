// The compressed pixels of a GIF frame as the toolkit's decoder reads them.
// Its decoder writes pixels into a buffer it never clears and stops where
// the data ends, so a frame whose data ends early would leave the rest of
// the picture as whatever that memory held.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

/// Follows `data` (the frame's data blocks joined, without their length
/// bytes) exactly as the toolkit's decoder does. When it gives fewer than
/// `pixels` pixels, the codes from where it stopped are replaced by codes
/// that fill the rest with colour index 0, so the picture is the same on
/// every run. Returns why the frame cannot be decoded the same way twice
/// (it refers to codes it never defined), or an empty string.
wxString CompleteGifFrameData(std::vector<unsigned char>& data, int codeSize, std::uint64_t pixels);
