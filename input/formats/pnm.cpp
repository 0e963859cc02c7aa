// PNM (PBM, PGM, PPM, plain and raw): a header of words, read as the
// toolkit's text stream reads it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "byte_reader.h"
#include "picture_format.h"

namespace {

// The header of a PNM file, as the toolkit reads it.
struct PnmHeader {
    char type;  ///< '1' to '6'
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t maxValue;  ///< of a sample; not there for bitmaps ('1', '4')
};

// Read as the toolkit's text stream reads it: comment lines may come before
// the magic number and after its line, whose rest is ignored; each number is
// a word between blanks or line ends, taken as strtoul takes it (so "-1" is
// 4294967295) and cut to the width of the toolkit's variable.
bool ReadPnmHeader(ByteReader& file, PnmHeader& out)
{
    ByteCursor in(file, 0);
    int c = in.Next();
    // A NUL byte ends a line or a word, as a line end or a blank does.
    auto skipLine = [&] {
        while (c > 0 && c != '\n' && c != '\r') c = in.Next();
        if (c == 0) c = in.Next();
        if (c == '\r') c = in.Next();
        if (c == '\n') c = in.Next();
    };
    auto skipComments = [&] {
        while (c == '#') skipLine();
    };
    auto blank = [](int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; };
    auto word = [&] {
        std::string w;
        while (c > 0 && blank(c)) c = in.Next();
        for (; c > 0 && !blank(c); c = in.Next()) w += static_cast<char>(c);
        if (c >= 0) c = in.Next();  // what ended the word
        return std::strtoul(w.c_str(), nullptr, 10);
    };
    skipComments();
    if (c != 'P') return false;
    c = in.Next();
    if (c < '1' || c > '6') return false;
    out.type = static_cast<char>(c);
    skipLine();
    skipComments();
    out.width = static_cast<std::uint32_t>(word());
    out.height = static_cast<std::uint32_t>(word());
    skipComments();
    out.maxValue = static_cast<std::uint16_t>(word());
    return true;
}

bool Size(ByteReader& file, DeclaredSize& out)
{
    PnmHeader header;
    if (!ReadPnmHeader(file, header)) return false;
    out = {header.width, header.height};
    return true;
}

// The PNM decoder scales every sample by 255 / the largest sample value.
std::string Hazard(ByteReader& file)
{
    PnmHeader header;
    if (!ReadPnmHeader(file, header) || header.type == '1' || header.type == '4') return std::string();
    return header.maxValue == 0 ? std::string("the largest sample value of the PNM file is 0") : std::string();
}

}  // namespace

const PictureFormat& PnmFormat()
{
    static const PictureFormat format = [] {
        PictureFormat f;
        f.name = "PNM";
        f.declaredSize = Size;
        f.hazard = Hazard;
        f.toolkitType = wxBITMAP_TYPE_PNM;
        f.extensions = "pnm pbm pgm ppm";
        f.mimeTypes = "image/x-portable-anymap image/x-portable-bitmap image/x-portable-graymap image/x-portable-pixmap";
        return f;
    }();
    return format;
}
