/*
 * Pictures are built by walking the packed RGB bytes row by row, three per pixel, and the random
 * ones draw from a generator passed in or seeded by the caller, so a run can repeat them. The text
 * helpers cut and compare UTF-32 output. The host's UTF-8 intake decodes into the same string that
 * its UTF-32 intake fills, so tests can compare both paths directly.
 */
#include "test_images.h"

#include "utf8_text.h"

#include <algorithm>
#include <cmath>

Picture FilledPicture(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    Picture image(width, height);
    unsigned char* p = image.rgb.data();
    for (int i = 0; i < width * height; ++i, p += 3) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    return image;
}

// Nothing is clipped: the rectangle must lie wholly inside the picture, or the writes leave its
// pixel buffer.
void PaintRect(Picture& picture, int x, int y, int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) {
            unsigned char* p = picture.Row(row) + 3 * column;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
}

Picture RandomCell(std::mt19937& rng, int width, int height, double inkShare)
{
    Picture image(width, height);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    // Stopping at 254 keeps every pixel ink until a channel is raised to 255 below.
    std::uniform_int_distribution<int> value(0, 254), channel(0, 2);
    unsigned char* p = image.rgb.data();
    for (int i = 0; i < width * height; ++i, p += 3) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(value(rng));
        // The share drawn is below 1, so an inkShare of 1 leaves every pixel ink and 0 leaves
        // none.
        if (share(rng) >= inkShare) p[channel(rng)] = 255;
    }
    return image;
}

Picture DrawnPicture(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-40, 40);
    Picture image(width, height);
    unsigned char* p = image.rgb.data();
    const double cx = width * 0.45, cy = height * 0.5, radius = std::min(width, height) * 0.35;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3) {
            const double d = std::hypot(x - cx, y - cy);
            int v = 255;
            if (d < radius) v = static_cast<int>(255 * d / radius);     // dark disc, lighter outwards
            if (x > width * 3 / 4 && (y / 7) % 2 == 0) v = 40;          // stripes
            if (y > height * 5 / 6) v = 255 * x / std::max(1, width - 1);  // gradient foot
            // Noise skips pure white, so the background stays exactly 255.
            if (v < 255) v = std::clamp(v + noise(rng), 0, 255);
            p[0] = static_cast<unsigned char>(v);
            p[1] = static_cast<unsigned char>(std::min(255, v + 10));
            p[2] = static_cast<unsigned char>(v);
        }
    return image;
}

std::u32string Text(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

bool StartsWith(const std::u32string& text, const std::u32string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::u32string& text, const std::u32string& end)
{
    // The size test comes first because the unsigned subtraction would wrap for a shorter text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::u32string> Split(const std::u32string& text, char32_t separator)
{
    // Starting with one piece means an empty text gives one empty piece, and "a<" split at '<'
    // gives "a" and "".
    std::vector<std::u32string> pieces(1);
    for (const char32_t c : text) {
        if (c == separator) pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}

void ScriptedHost::TakeUtf8(const char* bytes, std::size_t length)
{
    const std::u32string piece = FromUtf8(std::string(bytes, length));
    taken += piece.empty() && length > 0 ? std::u32string(1, U'\uFFFD') : piece;
}
