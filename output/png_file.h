// A grey picture written as a PNG file, whole or not at all.
#pragma once

#include <string>

/// Encodes `pixels` (width * height grey bytes, row by row) as an 8-bit
/// grey PNG and puts it at `path` as ReplaceFile does. On failure nothing
/// at `path` changes and `error` says why.
bool WriteGreyPng(const std::string& path, const unsigned char* pixels, int width, int height, std::string* error);
