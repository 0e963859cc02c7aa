#include "utf8_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Characters encoded into the buffer on the stack before it is appended.
constexpr std::size_t kBlock = 4096;

// Bytes of `n` characters at `p` as UTF-8. Counting without branches lets
// the compiler do it many characters at a time.
std::size_t Utf8Length(const char32_t* p, std::size_t n)
{
    std::size_t bytes = n;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint32_t>(p[i]);
        bytes += (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
    }
    return bytes;
}

// The UTF-8 bytes of every code point below U+0800 (the root characters and
// every combining mark), in the order they are written, and their count in
// the top byte.
const std::array<std::uint32_t, 0x800>& TwoByteCodes()
{
    static const auto table = [] {
        std::array<std::uint32_t, 0x800> t{};
        for (std::uint32_t c = 0; c < t.size(); ++c)
            t[c] = c < 0x80 ? c | 1u << 24 : (0xC0 | c >> 6) | (0x80 | (c & 0x3F)) << 8 | 2u << 24;
        return t;
    }();
    return table;
}

// Encodes `n` characters at `p` from `o` on; returns the end. A character
// below U+0800 is looked up and written as two bytes whatever its length,
// so `o` needs one byte of room more than the text takes.
char* Encode(const char32_t* p, std::size_t n, char* o)
{
    const std::uint32_t* codes = TwoByteCodes().data();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<std::uint32_t>(p[i]);
        if (c < 0x800) {
            const std::uint32_t code = codes[c];
            const auto bytes = static_cast<std::uint16_t>(code);
            // The bytes in memory order, whatever the processor's.
            o[0] = static_cast<char>(bytes & 0xFF);
            o[1] = static_cast<char>(bytes >> 8);
            o += code >> 24;
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return o;
}

}  // namespace

void AppendUtf8(std::string& out, const std::u32string& text)
{
    AppendUtf8(out, text.data(), text.length());
}

void AppendUtf8(std::string& out, const char32_t* p, std::size_t n)
{
    // Without room for the worst case, the output is sized exactly first:
    // growing it by doubling would take up to twice the memory the text
    // needs. With room (a buffer kept for the pieces of a text), one pass.
    if (out.capacity() - out.size() < 4 * n) out.reserve(out.size() + Utf8Length(p, n));
    // Encoded a block at a time on the stack and appended from there, so
    // that the output is never filled with zeros first.
    char buffer[4 * kBlock + 1];
    for (std::size_t i = 0; i < n; i += kBlock) {
        const std::size_t count = std::min(kBlock, n - i);
        out.append(buffer, static_cast<std::size_t>(Encode(p + i, count, buffer) - buffer));
    }
}

std::string ToUtf8(const std::u32string& text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

std::u32string FromUtf8(const std::string& bytes)
{
    std::u32string text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) {
            text += lead;
            continue;
        }
        // The sequence's length and the smallest code point it may encode
        // (a longer form than needed is not UTF-8).
        int more;
        char32_t c, least;
        if ((lead & 0xE0) == 0xC0) more = 1, c = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0) more = 2, c = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0) more = 3, c = lead & 0x07, least = 0x10000;
        else return {};
        if (end - p < more) return {};
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return {};
            c = (c << 6) | (*p & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
        text += c;
    }
    return text;
}
