#include "gif_frame_data.h"

#include <algorithm>

namespace {

constexpr int kTableSize = 4096 + 1;  // the decoder's alphabet and stack
constexpr int kMaxCodeBits = 12;

std::uint32_t ReadBits(const std::vector<unsigned char>& data, std::uint64_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++at)
        value |= static_cast<std::uint32_t>((data[at >> 3] >> (at & 7)) & 1) << i;
    return value;
}

// Writes codes least significant bit first from a bit position on, as the
// decoder reads them; the bytes past the last code are dropped.
class BitWriter {
public:
    BitWriter(std::vector<unsigned char>& data, std::uint64_t at) : data_(data), at_(at)
    {
        data_.resize((at + 7) >> 3);
        if (at & 7) data_.back() &= static_cast<unsigned char>((1u << (at & 7)) - 1);
    }
    void Put(std::uint32_t code, int bits)
    {
        for (int i = 0; i < bits; ++i, ++at_) {
            if ((at_ & 7) == 0) data_.push_back(0);
            data_.back() |= static_cast<unsigned char>(((code >> i) & 1) << (at_ & 7));
        }
    }

private:
    std::vector<unsigned char>& data_;
    std::uint64_t at_;
};

}  // namespace

GifFrameCompletion CompleteGifFrameData(std::vector<unsigned char>& data, int codeSize, std::uint64_t pixels)
{
    // Other code sizes are refused before decoding, and so are pictures of
    // more pixels than the toolkit can hold.
    if (codeSize < 1 || codeSize > 11 || pixels == 0 || pixels > 0x7FFFFFFF / 3) return {};
    const int clear = 1 << codeSize, finish = clear + 1;
    std::vector<int> prefix(kTableSize);
    std::vector<bool> defined(kTableSize, false);
    int bits = codeSize + 1, free = clear + 2, max = (1 << bits) - 1;
    int last = -1;
    std::uint64_t at = 0, produced = 0;
    const std::uint64_t end = static_cast<std::uint64_t>(data.size()) * 8;
    std::uint64_t stoppedAt;
    for (;;) {
        stoppedAt = at;
        // The decoder takes the end of the data as the end-of-picture code.
        if (at + bits > end) break;
        const int read = static_cast<int>(ReadBits(data, at, bits));
        at += bits;
        if (read == finish) break;
        if (read == clear) {
            bits = codeSize + 1;
            free = clear + 2;
            max = (1 << bits) - 1;
            last = -1;
            continue;
        }
        int code = read, length = 1;
        if (code >= free) {
            // A code one past the alphabet (or beyond, in a damaged file)
            // repeats the last string and its first character.
            code = last;
            ++length;
        }
        while (code > clear) {
            if (!defined[code]) return {false, "the GIF picture's data refers to codes it never defined"};
            code = prefix[code];
            if (++length > kTableSize) return {};  // the decoder fails on it
        }
        if (last != -1 && free <= max) {
            prefix[free] = last;
            defined[free] = true;
            ++free;
            if (free > max && bits < kMaxCodeBits) max = (1 << ++bits) - 1;
        }
        produced += static_cast<std::uint64_t>(length);
        if (produced >= pixels) return {};  // the decoder stops at the last pixel
        last = read;
    }

    // Cut short: from where the decoder stopped, a clear code, then index 0
    // for every missing pixel, then the end code. The run of zeros is coded
    // as each code one past the alphabet, which the decoder reads as the
    // last string once more with its first character added, so every code
    // gives one pixel more than the one before; once the alphabet is full,
    // its longest string over and over. The decoder stops at the picture's
    // last pixel, so the last string may run past it.
    BitWriter out(data, stoppedAt);
    out.Put(static_cast<std::uint32_t>(clear), bits);
    bits = codeSize + 1;
    free = clear + 2;
    max = (1 << bits) - 1;
    out.Put(0, bits);
    std::uint64_t length = 1;
    produced += 1;
    last = 0;
    while (produced < pixels) {
        if (free <= max) {
            out.Put(static_cast<std::uint32_t>(free), bits);
            last = free++;
            ++length;
            if (free > max && bits < kMaxCodeBits) max = (1 << ++bits) - 1;
        } else {
            out.Put(static_cast<std::uint32_t>(last), bits);
        }
        produced += length;
    }
    out.Put(static_cast<std::uint32_t>(finish), bits);
    return {true, std::string()};
}
