/*
 * Holds the one table of picture formats and answers questions about a file by walking it or by
 * calling through a record found in it. Each record's optional hooks are tested before they are
 * called, and a missing hook gives the neutral answer: no match, orientation 1, or an empty
 * result. Searches take the first record that fits, so table order decides between formats that
 * could claim the same file. The functions keep no state besides the table.
 */
#include "format_table.h"

#include <sstream>

#include "byte_reader.h"

// Each format's record, from its own file.
const PictureFormat& PngFormat();
const PictureFormat& JpegFormat();
const PictureFormat& WebpFormat();
const PictureFormat& AvifFormat();
const PictureFormat& HeifFormat();
const PictureFormat& JxlFormat();
const PictureFormat& SvgFormat();
const PictureFormat& BmpFormat();
const PictureFormat& TiffFormat();
const PictureFormat& GifFormat();
const PictureFormat& PnmFormat();
const PictureFormat& PcxFormat();
const PictureFormat& IffFormat();
const PictureFormat& IcoFormat();
const PictureFormat& CurFormat();
const PictureFormat& AniFormat();
const PictureFormat& TgaFormat();
const PictureFormat& XpmFormat();

// The table is a function-local static, built on the first call, so it is complete even for a
// caller that runs during static initialisation.
const std::vector<const PictureFormat*>& PictureFormats()
{
    // The order formats are tried in. The row formats and the module
    // formats are told by their signatures, which no other format's file
    // starts with (AVIF before HEIF, whose brands overlap). The toolkit's
    // formats follow in the order the toolkit tries its handlers, where two
    // could claim a file: icons before Targa, which has no signature.
    static const std::vector<const PictureFormat*> formats = {
        &PngFormat(), &JpegFormat(),
        &WebpFormat(), &AvifFormat(), &HeifFormat(), &JxlFormat(), &SvgFormat(),
        &BmpFormat(), &TiffFormat(), &GifFormat(), &PnmFormat(), &PcxFormat(), &IffFormat(),
        &IcoFormat(), &CurFormat(), &AniFormat(), &TgaFormat(), &XpmFormat(),
    };
    return formats;
}

const PictureFormat* FormatNamed(const std::string& name)
{
    for (const PictureFormat* format : PictureFormats())
        if (name == format->name) return format;
    return nullptr;
}

// Compares addresses, not names, so a copy of a record is not found. The result is then the
// table's size, which is one past the last valid index.
std::size_t FormatIndex(const PictureFormat& format)
{
    const auto& formats = PictureFormats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i] == &format) return i;
    return formats.size();
}

const PictureFormat* RecogniseFormat(const unsigned char* head, std::size_t size, ReadBy readBy)
{
    for (const PictureFormat* format : PictureFormats())
        if (format->readBy == readBy && format->recognise && format->recognise(head, size)) return format;
    return nullptr;
}

const PictureFormat* RecogniseFormat(ByteReader& file, ReadBy readBy)
{
    unsigned char head[kHeadBytes];
    // A file shorter than the buffer fills only part of it; passing on the count read keeps
    // recognisers off the uninitialised rest.
    const std::size_t got = file.ReadAt(0, head, sizeof head);
    return RecogniseFormat(head, got, readBy);
}

const PictureFormat* FormatOfToolkitType(int type)
{
    // A record whose toolkitType is 0 has no handler, so asking for type 0 gives null rather than
    // the first such record.
    for (const PictureFormat* format : PictureFormats())
        if (format->toolkitType != 0 && format->toolkitType == type) return format;
    return nullptr;
}

bool ReadDeclaredSize(ByteReader& file, DeclaredSize& out)
{
    for (const PictureFormat* format : PictureFormats())
        if (format->declaredSize && format->declaredSize(file, out)) return true;
    return false;
}

int StoredOrientation(ByteReader& file, const PictureFormat* format)
{
    return format && format->storedOrientation ? format->storedOrientation(file) : 1;
}

std::string FormatNote(ByteReader& file, const PictureFormat* format)
{
    const char* note = format && format->note ? format->note(file) : nullptr;
    // The null test matters: building a std::string from a null pointer is undefined.
    return note ? note : std::string();
}

std::string DecoderHazard(ByteReader& file, int type)
{
    const PictureFormat* format = FormatOfToolkitType(type);
    return format && format->hazard ? format->hazard(file) : std::string();
}

FirstPicture FirstPictureOnly(ByteReader& file)
{
    for (const PictureFormat* format : PictureFormats()) {
        if (!format->firstPicture) continue;
        FirstPicture first = format->firstPicture(file);
        // A problem ends the search just as bytes do. A GIF without a frame returns no bytes but a
        // problem, which must reach the caller; a file that is not a GIF returns both empty, and
        // the next format is asked.
        if (!first.bytes.empty() || !first.problem.empty()) return first;
    }
    return {};
}

std::vector<unsigned char> MendedForDecoder(ByteReader& file, int type, std::uint64_t maxPixels)
{
    const PictureFormat* format = FormatOfToolkitType(type);
    return format && format->mended ? format->mended(file, maxPixels) : std::vector<unsigned char>();
}

std::vector<std::string> PictureExtensions(ReadBy readBy)
{
    std::vector<std::string> extensions;
    for (const PictureFormat* format : PictureFormats()) {
        if (format->readBy != readBy) continue;
        // Splits the list at whitespace, so "gif" gives one entry; an extension listed by two
        // formats appears twice.
        std::istringstream words(format->extensions);
        for (std::string extension; words >> extension;) extensions.push_back(extension);
    }
    return extensions;
}
