// Telling the new formats by their first bytes, reading the orientation tag
// of Exif data, and rendering a drawing straight at an asked size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <wx/image.h>
#include <wx/mstream.h>

#include "byte_reader.h"
#include "formats/exif.h"
#include "formats/format_table.h"
#include "module_decode.h"
#include "picture_image.h"

namespace {

// Builds an ISO media file type box: size, "ftyp", major brand, a four-byte version, then the
// compatible brands, four characters each, run together. Sixteen zeros follow, outside the box.
std::string Ftyp(const std::string& major, const std::string& compatible)
{
    const std::string body = major + std::string("\0\0\0\0", 4) + compatible;
    // The 8 are the size field and "ftyp". "avif" with three compatible brands gives 8 + 4 + 4 +
    // 12 = 28. Only the last size byte is written, so the box must stay under 256 bytes.
    const std::size_t size = 8 + body.size();
    return std::string{0, 0, 0, static_cast<char>(size)} + "ftyp" + body + std::string(16, '\0');
}

// The name of the module format the bytes are told to be, or empty.
std::string Sniff(const std::string& bytes)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    ByteReader file(stream);
    // Asks only among the formats a module reads, so PNG and JPEG come back as empty here although
    // they are picture formats.
    const PictureFormat* format = RecogniseFormat(file, ReadBy::Module);
    return format ? format->name : "";
}

TEST(RecogniseModuleFormat, TellsFormatsByContent)
{
    // Strings with zero bytes are given their length, or they would end at the first zero. In the
    // last case the box size is 60, the code of '<', followed by real "<svg" text, so neither a
    // leading '<' nor the tag alone may make a file SVG.
    const struct {
        const char* what;
        std::string bytes;
        const char* format;
    } cases[] = {
        {"WebP", std::string("RIFF\x10\0\0\0WEBPVP8L", 16), "WebP"},
        {"animated cursor", std::string("RIFF\x10\0\0\0ACONanih", 16), ""},
        {"AVIF", Ftyp("avif", "mif1miafMA1B"), "AVIF"},
        {"AVIF sequence", Ftyp("avis", "msf1"), "AVIF"},
        {"AVIF named only among the compatible brands", Ftyp("mif1", "miafavif"), "AVIF"},
        {"HEIC", Ftyp("heic", "mif1heic"), "HEIF"},
        {"HEIF of any codec", Ftyp("mif1", "mif1"), "HEIF"},
        {"MP4 video", Ftyp("mp42", "isommp42"), ""},
        {"SVG with an XML declaration", "<?xml version=\"1.0\"?>\n<!-- a drawing -->\n<svg width=\"1\"/>",
         "SVG"},
        {"SVG after a byte order mark and blank lines", "\xEF\xBB\xBF\n\n  <svg xmlns=\"x\"/>", "SVG"},
        {"HTML", "<!DOCTYPE html><html><body>no drawing</body></html>", ""},
        {"text that names <svg> later", "notes: <svg> is a tag", ""},
        {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ""},
        {"four bytes", "RIFF", ""},
        {"JPEG XL codestream", std::string("\xFF\x0A\xFA\x7F", 4), "JPEG XL"},
        {"JPEG XL container", std::string("\0\0\0\x0CJXL \r\n\x87\n\0\0\0\x14" "ftypjxl ", 20), "JPEG XL"},
        {"a box named JXL of another size", std::string("\0\0\0\x10JXL \r\n\x87\n", 12), ""},
        {"JPEG", std::string("\xFF\xD8\xFF\xE0", 4), ""},
        {"an ISO media file whose box size reads as '<' and names <svg>",
         std::string("<\0\0\0ftypmp42\0\0\0\0<svg xmlns=\"x\"/>", 32), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Sniff(c.bytes), c.format) << c.what;
}

TEST(RecogniseModuleFormat, ListsTheExtensionsOfItsFormats)
{
    const std::vector<std::string> extensions = PictureExtensions(ReadBy::Module);
    // Checks only that these are present; further extensions in the list do not fail the test.
    for (const char* extension : {"webp", "avif", "heic", "heif", "jxl", "svg"})
        EXPECT_NE(std::find(extensions.begin(), extensions.end(), extension), extensions.end()) << extension;
}

// A TIFF structure with one IFD of the given entries (tag, type, value).
std::string Tiff(bool big, std::initializer_list<std::array<unsigned, 3>> entries, int claimedCount = -1)
{
    // Writes the low `bytes` bytes of a value in the chosen order. Tag 274 is 0x0112, so two bytes
    // come out as 01 12 when big-endian and 12 01 when little-endian.
    auto put = [big](std::string& out, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(value >> (8 * (big ? bytes - 1 - i : i)));
    };
    std::string out = big ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    // The directory starts at offset 8, right after the four bytes above and this offset.
    put(out, 8, 4);
    // A negative `claimedCount` writes the true number of entries; any other value is written as
    // it is, so that a case can claim more than are there. The field has two bytes, so 65535 is
    // the most it can claim.
    put(out, claimedCount < 0 ? static_cast<unsigned>(entries.size()) : static_cast<unsigned>(claimedCount), 2);
    for (const auto& e : entries) {
        put(out, e[0], 2);
        put(out, e[1], 2);
        put(out, 1, 4);
        // A SHORT fills the first two of the four value bytes in either byte order, and the rest
        // is padding: a big-endian 6 is 00 06 00 00. Written as a four-byte number it would be 00
        // 00 00 06 and read back as 0.
        if (e[1] == 3) {
            put(out, e[2], 2);
            put(out, 0, 2);
        } else {
            put(out, e[2], 4);
        }
    }
    put(out, 0, 4);
    return out;
}

TEST(ExifOrientation, ReadsTheTagAndNothingPastTheData)
{
    // Orientation 1, the upright one, is the answer whenever no usable tag is found. 0 and 9 lie
    // just outside the valid range of 1 to 8, and 40000 claimed entries of 12 bytes would reach
    // far past the data.
    const struct {
        const char* what;
        std::string tiff;
        int orientation;
    } cases[] = {
        {"big-endian", Tiff(true, {{274, 3, 6}}), 6},
        {"little-endian", Tiff(false, {{274, 3, 8}}), 8},
        {"after another tag", Tiff(true, {{271, 2, 0}, {274, 3, 3}}), 3},
        {"no orientation tag", Tiff(false, {{271, 2, 0}}), 1},
        {"out of range", Tiff(true, {{274, 3, 9}}), 1},
        {"zero", Tiff(true, {{274, 3, 0}}), 1},
        {"not a SHORT", Tiff(true, {{274, 4, 6}}), 1},
        {"more entries claimed than there are", Tiff(false, {{271, 2, 0}}, 40000), 1},
        {"the IFD past the end", std::string("MM\0*\x7F\0\0\0", 8), 1},
        {"neither byte order", std::string("XX\0*\0\0\0\x08\0\0", 10), 1},
        {"cut short", std::string("II*\0", 4), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ExifOrientation(reinterpret_cast<const unsigned char*>(c.tiff.data()),
                                                          c.tiff.size()), c.orientation) << c.what;
}

TEST(DecodeModulePicture, RendersADrawingStraightAtTheAskedSize)
{
    // A square whose edges fall inside pixels at the drawing's own size and
    // on pixel borders at ten times that: only rendering at the larger size
    // gives clean edges there.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                            "<rect x='5.5' y='2.5' width='9' height='5' fill='black'/></svg>";
    const auto* bytes = reinterpret_cast<const unsigned char*>(svg.data());
    // With no size asked for, the drawing comes at its own 20 x 10.
    const ModulePicture own = DecodeModulePicture(*FormatNamed("SVG"), bytes, svg.size(), 1000000, true);
    ASSERT_TRUE(own.picture.IsOk()) << own.error.message;
    const wxImage ownImage = ImageFromPicture(own.picture);
    EXPECT_EQ(ownImage.GetSize(), wxSize(20, 10));
    // Pixel 5 spans 5 to 6 and the square starts at 5.5, so half of it is covered; row 5 lies
    // wholly between 2.5 and 7.5 and takes nothing more away.
    EXPECT_EQ(ownImage.GetAlpha(5, 5), 128);  // half covered

    const ModulePicture large = DecodeModulePicture(*FormatNamed("SVG"), bytes, svg.size(), 1000000, true, 200, 100);
    ASSERT_TRUE(large.picture.IsOk()) << large.error.message;
    const wxImage largeImage = ImageFromPicture(large.picture);
    ASSERT_EQ(largeImage.GetSize(), wxSize(200, 100));
    // Ten times larger, the square runs from 55 up to 5.5 * 10 + 9 * 10 = 145, so 55 is its first
    // column and 144 its last. An enlarged copy of the small picture would have blurred or shifted
    // edges here.
    for (const auto& [x, alpha] : {std::pair{54, 0}, {55, 255}, {144, 255}, {145, 0}}) {
        EXPECT_EQ(largeImage.GetAlpha(x, 50), alpha) << x;
        // The colour is checked only where something was painted.
        if (alpha) {
            EXPECT_EQ(largeImage.GetRed(x, 50), 0) << x;
        }
    }
    // The asked size is what counts against the limit: 2000 x 1000 is two million pixels, over the
    // one million allowed, although the drawing's own size is only 200.
    const ModulePicture tooLarge = DecodeModulePicture(*FormatNamed("SVG"), bytes, svg.size(), 1000000, true, 2000, 1000);
    EXPECT_EQ(tooLarge.error.what, InputProblem::TooLarge);
    EXPECT_FALSE(tooLarge.picture.IsOk());
}

TEST(DecodeModulePicture, RendersOnlyADrawingTooLargeForItsOwnSizeAtTheWantedSize)
{
    // The left half black: rendered at any size, the left column is black
    // and the right one clear.
    const auto halfBlack = [](const char* width, const char* height) {
        // Without its aspect ratio kept, the 2 x 1 view box stretches to fill whatever size is
        // rendered, so the black half ends in the middle even at 40000 x 2.
        return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='") + width + "' height='" + height +
               "' viewBox='0 0 2 1' preserveAspectRatio='none'><rect width='1' height='1' fill='black'/></svg>";
    };
    struct Case {
        const char* what;
        std::string svg;
        std::uint64_t maxPixels;
        bool resized;                      // sizeFor was asked
        std::uint32_t ownWidth, ownHeight;  // what it was asked with
        int width, height;                 // the picture that comes
    };
    // 30000 x 10000 is 300 million pixels, over its limit of 200 million. 40000 x 2 is only 80000
    // pixels, well within its limit, so there the width alone must bring the resize. Where no
    // resize is expected, the asked sizes stay at their initial 0.
    const Case cases[] = {
        {"a drawing within the budget keeps its own size", halfBlack("300", "100"), 1000000, false, 0, 0, 300, 100},
        {"a drawing over the budget", halfBlack("30000", "10000"), 200000000, true, 30000, 10000, 60, 20},
        {"a drawing over the limit of pixels as well", halfBlack("60000", "20000"), 1000000, true, 60000, 20000, 60,
         20},
        {"a drawing too wide to render at its own size", halfBlack("40000", "2"), 1000000, true, 40000, 2, 60, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        std::uint32_t askedWidth = 0, askedHeight = 0;
        // The arguments work both ways: they arrive holding the drawing's own size and leave
        // holding the size to render at, so they must be recorded before being overwritten.
        const DrawingSize sizeFor = [&](std::uint32_t& width, std::uint32_t& height) {
            asked = true;
            askedWidth = width;
            askedHeight = height;
            width = 60;
            height = 20;
        };
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.svg.data());
        const ModulePicture decoded = DecodeModulePicture(*FormatNamed("SVG"), bytes, c.svg.size(), c.maxPixels, true, 0, 0,
                                                       sizeFor);
        // A picture must come even where the own size is over `maxPixels`, since the size given by
        // the callback, 60 x 20, is within it.
        ASSERT_TRUE(decoded.picture.IsOk()) << decoded.error.message;
        EXPECT_EQ(asked, c.resized);
        EXPECT_EQ(askedWidth, c.ownWidth);
        EXPECT_EQ(askedHeight, c.ownHeight);
        const wxImage image = ImageFromPicture(decoded.picture);
        ASSERT_EQ(image.GetSize(), wxSize(c.width, c.height));
        // Looks at the outermost columns, away from the border between the halves, where a pixel
        // could be partly covered.
        EXPECT_EQ(image.GetAlpha(0, c.height / 2), 255);
        EXPECT_EQ(image.GetRed(0, c.height / 2), 0);
        EXPECT_EQ(image.GetAlpha(c.width - 1, c.height / 2), 0);
    }
    // With no size to render at, the limit holds as always.
    const std::string huge = halfBlack("30000", "10000");
    // The same drawing without the callback: it is refused, and the error carries the drawing's
    // own width.
    const ModulePicture refused = DecodeModulePicture(*FormatNamed("SVG"), reinterpret_cast<const unsigned char*>(huge.data()),
                                                   huge.size(), 1000000, true);
    EXPECT_EQ(refused.error.what, InputProblem::TooLarge);
    EXPECT_EQ(refused.error.width, 30000u);
}

}  // namespace
