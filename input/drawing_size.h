// The size a drawing is rendered at, chosen from its own size by whoever
// asks for the picture.
#pragma once

#include <cstdint>
#include <functional>

/// Turns a drawing's own size into the size it is rendered at.
using DrawingSize = std::function<void(std::uint32_t& width, std::uint32_t& height)>;
