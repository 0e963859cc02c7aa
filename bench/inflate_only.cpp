// Inflates a PNG's pixel data and does nothing else with it: no unfiltering,
// no colour work. The floor a PNG's whole conversion is held against, since
// inflating is most of a PNG's decoding time.
//   inflate_only FILE.png
#include <cstdint>
#include <cstdio>
#include <vector>

#include <zlib.h>

namespace {

std::uint32_t BigEndian(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: inflate_only FILE.png\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 1;
    unsigned char signature[8];
    if (std::fread(signature, 1, 8, file) != 8) return 1;

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return 1;
    // The inflated rows go into one buffer that is written over and over:
    // only the inflating is timed, never the memory that would hold them.
    std::vector<unsigned char> chunk, out(1 << 16);
    unsigned long long total = 0;
    int status = Z_OK;
    unsigned char head[8];
    while (status != Z_STREAM_END && std::fread(head, 1, 8, file) == 8) {
        const std::uint32_t length = BigEndian(head);
        const bool idat = head[4] == 'I' && head[5] == 'D' && head[6] == 'A' && head[7] == 'T';
        if (!idat) {
            if (std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0) return 1;
            continue;
        }
        chunk.resize(length);
        if (std::fread(chunk.data(), 1, length, file) != length) return 1;
        if (std::fseek(file, 4, SEEK_CUR) != 0) return 1;  // the chunk's CRC
        zs.next_in = chunk.data();
        zs.avail_in = length;
        while (zs.avail_in > 0 && status != Z_STREAM_END) {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            status = inflate(&zs, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) return 1;
            total += out.size() - zs.avail_out;
        }
    }
    inflateEnd(&zs);
    std::fclose(file);
    std::printf("%llu bytes\n", total);
    return status == Z_STREAM_END ? 0 : 1;
}
