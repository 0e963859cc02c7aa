// The table of formats against the toolkit's own readers and against the
// order formats must be tried in: every reader the toolkit has is a format
// of the table with the extensions the toolkit gives it, each format's
// record is whole for what reads it, and a file two formats could claim is
// sized by the one the toolkit would pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>

#include "byte_reader.h"
#include "formats/format_table.h"

namespace {

std::vector<std::string> Words(const char* text)
{
    std::istringstream in(text ? text : "");
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(FormatTable, EveryToolkitReaderIsAFormatWithItsExtensions)
{
    ASSERT_FALSE(wxImage::GetHandlers().empty());
    for (const wxObject* node : wxImage::GetHandlers()) {
        const auto* handler = static_cast<const wxImageHandler*>(node);
        const PictureFormat* format = FormatOfToolkitType(handler->GetType());
        ASSERT_NE(format, nullptr) << handler->GetName();
        const std::vector<std::string> extensions = Words(format->extensions);
        std::vector<wxString> toolkit{handler->GetExtension()};
        for (const wxString& alt : handler->GetAltExtensions()) toolkit.push_back(alt);
        for (const wxString& extension : toolkit)
            EXPECT_NE(std::find(extensions.begin(), extensions.end(), extension.Lower().utf8_string()),
                      extensions.end())
                << format->name << " lacks " << extension;
    }
}

TEST(FormatTable, EachRecordHoldsWhatItsReaderNeeds)
{
    std::set<std::string> names;
    for (const PictureFormat* format : PictureFormats()) {
        ASSERT_NE(format->name, nullptr);
        EXPECT_TRUE(names.insert(format->name).second) << "twice: " << format->name;
        EXPECT_EQ(PictureFormats()[FormatIndex(*format)], format) << format->name;
        EXPECT_EQ(FormatNamed(format->name), format) << format->name;
        EXPECT_FALSE(Words(format->extensions).empty()) << format->name;
        EXPECT_FALSE(Words(format->mimeTypes).empty()) << format->name;
        switch (format->readBy) {
        case ReadBy::Rows:
            EXPECT_TRUE(format->recognise && format->openRows && format->openRowsWithoutThreads) << format->name;
            break;
        case ReadBy::Module:
            EXPECT_TRUE(format->recognise && format->decoder) << format->name;
            // Read by its module, or built in: one of the two.
            EXPECT_NE(format->module == nullptr, format->decode == nullptr) << format->name;
            if (format->warmUp) {
                EXPECT_NE(format->decode, nullptr) << format->name;
            }
            EXPECT_FALSE(Words(format->packages).empty()) << format->name;
            break;
        case ReadBy::Toolkit:
            EXPECT_NE(format->toolkitType, 0) << format->name;
            break;
        }
    }
}

DeclaredSize SizeOf(const std::string& bytes, bool& found)
{
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    ByteReader file(stream);
    DeclaredSize size{0, 0};
    found = ReadDeclaredSize(file, size);
    return size;
}

// An icon file of one 16 x 16 bitmap (its header counts the mask's rows
// too). Its first bytes also pass as a Targa header (no signature, colour
// map 0, image type 1), which would be 32 x 1064 pixels: the icons must be
// tried first, as the toolkit tries its readers.
std::string Icon()
{
    std::string file("\0\0\1\0\1\0", 6);
    file += std::string("\x10\x10\0\0\1\0\x20\0", 8) + std::string("\x28\x04\0\0", 4) + std::string("\x16\0\0\0", 4);
    file += std::string("\x28\0\0\0\x10\0\0\0\x20\0\0\0\1\0\x20\0", 16) + std::string(24, '\0');
    return file;
}

TEST(FormatTable, AFileTwoFormatsCouldClaimIsSizedByTheOneTriedFirst)
{
    const struct {
        const char* what;
        std::string bytes;
        bool found;
        std::uint32_t width, height;
    } cases[] = {
        {"an icon, not a Targa picture", Icon(), true, 16, 16},
        {"a cursor file, sized as an icon", [] {
             std::string cursor = Icon();
             cursor[2] = 2;
             return cursor;
         }(), true, 16, 16},
        {"a Targa picture", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x07\0\x05\0\x18\0", 18), true, 7, 5},
        {"a GIF's first frame, past its screen",
         std::string("GIF89a\4\0\4\0\0\0\0,\0\0\0\0\x09\0\x03\0\0\2", 24), true, 9, 3},
        {"an SVG drawing, which declares nothing before it is rendered", "<svg width='9' height='9'/>", false, 0,
         0},
    };
    for (const auto& c : cases) {
        bool found = false;
        const DeclaredSize size = SizeOf(c.bytes, found);
        EXPECT_EQ(found, c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(std::make_pair(size.width, size.height), std::make_pair(c.width, c.height)) << c.what;
        }
    }
}

}  // namespace
