// Black and white from grey: a fixed threshold, Otsu's automatic one, or
// Floyd-Steinberg dithering, and inversion. Grey is the integer Rec. 601
// luma that libjpeg-turbo and Pillow compute.
#pragma once

#include <array>
#include <cstdint>

#include "picture.h"

#include "preparation_options.h"

using LumaHistogram = std::array<std::uint64_t, 256>;

LumaHistogram HistogramOfLuma(const Picture& picture);

/// The level below which luma is black, by Otsu's method: k + 1 for the k
/// (0..254) that maximises the between-class variance of {Y <= k} and
/// {Y > k}, the first on ties; 128 when the picture has one grey level.
int OtsuThreshold(const LumaHistogram& histogram);

/// A new opaque picture of black (0, 0, 0) and white (255, 255, 255) pixels
/// made from `picture` (opaque RGB) by `options.tone`, swapped when
/// `options.invert`; with ToneMode::Colour and invert, the colours inverted.
Picture ToneMapped(const Picture& picture, const PreparationOptions& options);

/// The picture in grey, its luma stretched so that the darkest and the
/// lightest `clip` share of its pixels become black and white and the rest
/// spans the range between: a picture made for a font's few tones uses them
/// all. Of pixels darker than the white cut, at most half become black, so
/// that sparse ink (thin lines on white) is darkened with its shades kept.
/// A picture of one grey level stays as it is, in grey.
void StretchGrey(Picture& picture, double clip);
