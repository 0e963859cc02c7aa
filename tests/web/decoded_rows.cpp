// Prints a PNG or JPEG picture's pixels as the converter reads them, for the
// web page's tests to hold the browser's pixels against: a line
// "WIDTH HEIGHT ALPHA" (ALPHA 1 when rows carry alpha), then every pixel as
// RGB or RGBA bytes, top row first.
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>

#include "row_decoder.h"

int main(int argc, char** argv)
{
    if (argc != 3 || (std::string(argv[1]) != "png" && std::string(argv[1]) != "jpeg")) {
        std::fprintf(stderr, "usage: decoded_rows png|jpeg FILE\n");
        return 2;
    }
    const int fd = open(argv[2], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[2]);
        return 2;
    }
    FileByteInput input(fd);
    OpenedRows opened = std::string(argv[1]) == "png" ? OpenPngRowsWithoutThreads(input) : OpenJpegRows(input);
    if (!opened.decoder) {
        std::fprintf(stderr, "%s: %s\n", argv[2], opened.error.c_str());
        return 1;
    }
    RowDecoder& rows = *opened.decoder;
    const int width = rows.Width();
    std::printf("%d %d %d\n", width, rows.Height(), rows.HasAlpha() ? 1 : 0);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * 3), alpha(width), out;
    for (int y = 0; y < rows.Height(); ++y) {
        if (!rows.NextRow(rgb.data(), alpha.data())) {
            std::fprintf(stderr, "%s: %s\n", argv[2], rows.Error().c_str());
            return 1;
        }
        out.clear();
        for (int x = 0; x < width; ++x) {
            out.insert(out.end(), &rgb[x * 3], &rgb[x * 3 + 3]);
            if (rows.HasAlpha()) out.push_back(alpha[x]);
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return rows.Finish() ? 0 : 1;
}
