// Opening a picture the one way both programs do: what went wrong comes back
// as one kind of error, with the words and the sizes each program builds its
// message from, whichever reader (rows, a module, the toolkit's readers in
// their own process) found it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "picture_input.h"
#include "png_surgery.h"

namespace {

using png_surgery::Bytes;

std::string TempPath(const std::string& name)
{
    return ::testing::TempDir() + "opening_test_" + std::to_string(::getpid()) + "_" + name;
}

std::string WriteFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = TempPath(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// An RGB PNG of `width` x `height` pixels whose pixel data is `rows`
// (filter bytes included), deflated; `cut` bytes are taken off its end.
Bytes Png(std::uint32_t width, std::uint32_t height, const Bytes& rows, std::size_t cut = 0)
{
    png_surgery::File file;
    file.chunks.push_back(png_surgery::Ihdr(width, height, 8, 2));
    for (const png_surgery::Chunk& idat : png_surgery::IdatChunks(png_surgery::Deflate(rows, 9), 1 << 16))
        file.chunks.push_back(idat);
    file.chunks.push_back(png_surgery::MakeChunk("IEND"));
    Bytes bytes = png_surgery::Write(file);
    bytes.resize(bytes.size() - cut);
    return bytes;
}

// Two pixels, red and blue, in one row with no filter.
Bytes RedBluePng()
{
    return Png(2, 1, {0, 255, 0, 0, 0, 0, 255});
}

// A tall picture whose data stops part-way, well past its header.
Bytes CutShortPng()
{
    // Noise, so that the compressed data is as long as the pixels.
    Bytes rows(static_cast<std::size_t>(400) * (1 + 400 * 3));
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        rows[i] = i % (1 + 400 * 3) == 0 ? 0 : static_cast<unsigned char>(noise >> 24);
    }
    Bytes bytes = Png(400, 400, rows);
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// A GIF whose screen and only frame are `width` x `height` pixels.
Bytes LargeGif(unsigned width, unsigned height)
{
    const unsigned char w0 = width & 0xFF, w1 = width >> 8, h0 = height & 0xFF, h1 = height >> 8;
    Bytes bytes = Text("GIF89a");
    const Bytes rest = {w0, w1, h0, h1, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                        0x2C, 0, 0, 0, 0, w0, w1, h0, h1, 0, 2, 2, 0x44, 1, 0, 0x3B};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

}  // namespace

TEST(OpenPicture, TellsWhatWentWrongWithItsWordsAndSizes)
{
    const std::string directory = TempPath("folder");
    ::mkdir(directory.c_str(), 0700);
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t maxPixels;
        InputProblem what;
        std::string message;
        std::uint64_t width, height, limit;
        bool callersLimit;
    };
    const Case cases[] = {
        {"a missing file", TempPath("gone.png"), kDefaultMaxPixels, InputProblem::CannotRead, "no such file", 0, 0, 0,
         false},
        {"a directory", directory, kDefaultMaxPixels, InputProblem::CannotRead, "is a directory, not an image file", 0,
         0, 0, false},
        {"an empty file", WriteFile("empty.png", {}), kDefaultMaxPixels, InputProblem::NotAPicture,
         "empty file, not an image", 0, 0, 0, false},
        {"words, read by no reader", WriteFile("words.txt", Text("only words, no picture\n")), kDefaultMaxPixels,
         InputProblem::NotAPicture, "not an image in a format this program reads", 0, 0, 0, false},
        {"a PNG declaring more than the caller's limit", WriteFile("wide.png", Png(100000, 100000, {0})),
         kDefaultMaxPixels, InputProblem::TooLarge,
         "the image is 100000 x 100000 pixels, more than the limit of 200000000 pixels", 100000, 100000,
         kDefaultMaxPixels, true},
        {"a PNG over what the program can load, the caller's limit higher",
         WriteFile("wider.png", Png(100000, 100000, {0})), 4000000000ull, InputProblem::TooLarge,
         "the image is 100000 x 100000 pixels, more than the 715827882 pixels this program can load", 100000, 100000,
         kToolkitMaxPixels, false},
        {"a PNG that is only a header", WriteFile("header.png", Png(2, 1, {}, 40)), kDefaultMaxPixels,
         InputProblem::Damaged, "", 0, 0, 0, false},
        // Refused by the toolkit's reader in a process of its own: the kind
        // and the sizes come back from it.
        {"a GIF declaring more than the caller's limit", WriteFile("wide.gif", LargeGif(60000, 50000)), 1000000,
         InputProblem::TooLarge, "the image is 60000 x 50000 pixels, more than the limit of 1000000 pixels", 60000,
         50000, 1000000, true},
        {"a drawing declaring more than the caller's limit",
         WriteFile("wide.svg", Text("<svg xmlns='http://www.w3.org/2000/svg' width='3000' height='2000'/>")),
         1000000, InputProblem::TooLarge, "the image is 3000 x 2000 pixels, more than the limit of 1000000 pixels",
         3000, 2000, 1000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureRequest request;
        request.maxPixels = c.maxPixels;
        const OpenedPicture opened = OpenPicture(c.path, request);
        EXPECT_FALSE(opened.rows);
        EXPECT_EQ(opened.error.what, c.what);
        // A damaged file is told in its reader's words, which vary.
        if (c.what == InputProblem::Damaged) EXPECT_FALSE(opened.error.message.empty());
        else EXPECT_EQ(opened.error.message, c.message);
        EXPECT_EQ(opened.error.width, c.width);
        EXPECT_EQ(opened.error.height, c.height);
        EXPECT_EQ(opened.error.limit, c.limit);
        EXPECT_EQ(opened.error.callersLimit, c.callersLimit);
        // Read whole, the same error comes back.
        const WholePicture whole = OpenWholePicture(c.path, request);
        EXPECT_FALSE(whole.picture.IsOk());
        EXPECT_EQ(whole.error.what, c.what);
        EXPECT_EQ(whole.error.message, opened.error.message);
        std::remove(c.path.c_str());
    }
    ::rmdir(directory.c_str());
}

TEST(OpenPicture, GivesRowsOrTheWholePicture)
{
    const std::string path = WriteFile("red-blue.png", RedBluePng());
    for (ReadingThreads threads : {ReadingThreads::Own, ReadingThreads::CallerOnly}) {
        PictureRequest request;
        request.threads = threads;
        OpenedPicture opened = OpenPicture(path, request);
        ASSERT_TRUE(opened.rows) << opened.error.message;
        EXPECT_FALSE(opened.error);
        const Picture fromRows = ReadAllRows(*opened.rows);
        const WholePicture whole = OpenWholePicture(path, request);
        ASSERT_TRUE(whole.picture.IsOk()) << whole.error.message;
        EXPECT_FALSE(whole.error);
        for (const Picture* picture : {&fromRows, &whole.picture}) {
            ASSERT_EQ(picture->width, 2);
            ASSERT_EQ(picture->height, 1);
            EXPECT_EQ(picture->rgb, (std::vector<unsigned char>{255, 0, 0, 0, 0, 255}));
        }
    }
    std::remove(path.c_str());
}

TEST(OpenPicture, FindsDamagePastTheFirstRowsWhenReadWhole)
{
    // Opened by rows, the damage shows only when the rows reach it; read
    // whole, it is an error like any other, and no picture comes.
    const std::string path = WriteFile("cut-short.png", CutShortPng());
    OpenedPicture opened = OpenPicture(path);
    ASSERT_TRUE(opened.rows) << opened.error.message;
    EXPECT_THROW(ReadAllRows(*opened.rows), PictureReadError);
    const WholePicture whole = OpenWholePicture(path);
    EXPECT_EQ(whole.error.what, InputProblem::Damaged);
    EXPECT_FALSE(whole.error.message.empty());
    EXPECT_FALSE(whole.picture.IsOk());
    std::remove(path.c_str());
}

TEST(ReadByRowsHere, TellsTheFilesThisProcessReadsByRows)
{
    // The converter starts the decoder server only for pictures it cannot
    // tell it reads itself; a wrong "yes" would leave a module's picture to
    // be forked from a process with threads, a wrong "no" costs a fork.
    const struct {
        const char* name;
        Bytes bytes;
        bool byRows;
    } cases[] = {
        {"PNG", RedBluePng(), true},
        {"JPEG by its first two bytes", {0xFF, 0xD8, 0xFF}, true},
        {"GIF", Text("GIF89a"), false},
        {"SVG", Text("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), false},
        {"one byte of a JPEG", {0xFF}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        const std::string path = WriteFile("sniffed", c.bytes);
        EXPECT_EQ(ReadByRowsHere(path), c.byRows) << c.name;
        std::remove(path.c_str());
    }
    EXPECT_FALSE(ReadByRowsHere("-")) << "standard input";
    EXPECT_FALSE(ReadByRowsHere(TempPath("no-such-file.png"))) << "a file that is not there";
}
