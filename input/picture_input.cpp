#include "picture_input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "extra_formats.h"
#include "image_size.h"
#include "jpeg_end.h"
#include "orientation.h"
#include "program_module.h"
#include "row_decoder.h"
#include "decoded_rows.h"
#include "streamed_rows.h"
#include "toolkit_module.h"

namespace {

// A regular file mapped into memory for the readers that take it whole.
class MappedFile {
public:
    explicit MappedFile(int fd)
    {
        struct stat info;
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            void* at = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                bytes_ = static_cast<const unsigned char*>(at);
                size_ = static_cast<std::size_t>(info.st_size);
            }
        }
    }
    ~MappedFile()
    {
        if (bytes_) ::munmap(const_cast<unsigned char*>(bytes_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }

private:
    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

enum class RowFormat { None, Png, Jpeg };

// The toolkit's PNG reader takes a file by its first four bytes, its JPEG
// reader by its first two; no reader before them in its list takes either.
RowFormat SniffRowFormat(const unsigned char* head, std::size_t size)
{
    // A switch for comparing the two ways of reading: the converter then
    // reads every picture with the toolkit's own readers.
    static const bool toolkitOnly = std::getenv("MURGLE_TOOLKIT_READERS") != nullptr;
    if (toolkitOnly) return RowFormat::None;
    if (size >= 4 && std::memcmp(head, "\x89PNG", 4) == 0) return RowFormat::Png;
    if (size >= 2 && head[0] == 0xFF && head[1] == 0xD8) return RowFormat::Jpeg;
    return RowFormat::None;
}

// The picture whole, through the toolkit module.
OpenedPicture ReadWithToolkit(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels,
                              Orientation orientation)
{
    OpenedPicture result;
    std::string why;
    const auto read = reinterpret_cast<ReadWithToolkitFn>(OpenProgramModule(
        MURGLE_TOOLKIT_MODULE_FILE, MURGLE_READ_WITH_TOOLKIT_SYMBOL, "GIF, BMP, TIFF and other", "libwxgtk3.2-1", why));
    if (!read) {
        result.error.what = InputProblem::NeedsModule;
        result.error.message = why;
        return result;
    }
    ToolkitRead out;
    read(bytes, size, maxPixels, orientation == Orientation::Upright, out);
    if (!out.picture.IsOk()) {
        result.error = out.error;
        return result;
    }
    result.note = out.note;
    result.rows.reset(new WholePictureRows(std::move(out.picture)));
    return result;
}

OpenedPicture ReadWhole(const unsigned char* bytes, std::size_t size, const PictureRequest& request)
{
    const std::uint64_t maxPixels = request.maxPixels;
    const Orientation orientation = request.orientation;
    wxMemoryInputStream stream(bytes, size);
    ByteReader file(stream);
    if (const ExtraFormat extra = SniffExtraFormat(file); extra != ExtraFormat::None) {
        ExtraPicture picture = DecodeExtraFormat(extra, bytes, size, maxPixels, orientation == Orientation::Upright,
                                                 0, 0, request.drawingSize);
        OpenedPicture result;
        result.error = picture.error;
        if (!picture.picture.IsOk()) return result;
        result.error = InputError();
        result.note = picture.note;
        result.rows.reset(new WholePictureRows(std::move(picture.picture)));
        return result;
    }
    return ReadWithToolkit(bytes, size, maxPixels, orientation);
}

// A PNG or JPEG file read by rows. Its declared size is checked first, as
// for every format; a picture stored turned is read whole and turned.
OpenedPicture ReadRows(RowFormat format, std::unique_ptr<ByteInput> input, wxInputStream& stream,
                       std::uint64_t maxPixels, Orientation orientation, ReadingThreads threads, bool& readWhole)
{
    readWhole = false;
    OpenedPicture result;
    ByteReader file(stream);
    result.error = DeclaredSizeError(file, maxPixels);
    if (result.error) return result;
    const wxBitmapType type = format == RowFormat::Png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG;
    const int stored = orientation == Orientation::Upright ? StoredOrientation(file, type) : 1;
    if (format == RowFormat::Jpeg && JpegEndsEarly(file)) result.note = kJpegEndsEarlyNote;

    const bool ownThreads = threads == ReadingThreads::Own;
    OpenedRows opened = format != RowFormat::Png ? OpenJpegRows(*input)
                        : ownThreads            ? OpenPngRows(*input)
                                                : OpenPngRowsWithoutThreads(*input);
    if (!opened.decoder && opened.error.empty()) {
        // A kind of file the row readers leave to the toolkit.
        readWhole = true;
        return result;
    }
    if (!opened.decoder) {
        result.error = ErrorFromWords(opened.error);
        return result;
    }
    const std::uint64_t w = opened.decoder->Width(), h = opened.decoder->Height();
    if (w * h > std::min(maxPixels, kToolkitMaxPixels)) {
        result.error = TooLargeError(w, h, maxPixels);
        return result;
    }
    std::unique_ptr<PictureRows> rows;
    if (ownThreads) rows = std::make_unique<StreamedRows>(std::move(input), std::move(opened.decoder));
    else rows = std::make_unique<DecodedRows>(std::move(input), std::move(opened.decoder));
    if (stored == 1) {
        result.rows = std::move(rows);
        return result;
    }
    try {
        result.rows.reset(new WholePictureRows(Upright(ReadAllRows(*rows), stored)));
    } catch (const PictureReadError& e) {
        result.error = ErrorFromWords(e.what());
    }
    return result;
}

}  // namespace

OpenedPicture OpenPicture(const wxString& path, const PictureRequest& request)
{
    const std::uint64_t maxPixels = request.maxPixels;
    const Orientation orientation = request.orientation;
    const ReadingThreads threads = request.threads;
    OpenedPicture result;
    try {
        InputFile input = OpenInputFile(path);
        if (!input.IsOk()) {
            result.error = input.error;
            return result;
        }
        if (input.Whole()) {
            const RowFormat format = SniffRowFormat(input.bytes.data(), input.bytes.size());
            if (format == RowFormat::None) return ReadWhole(input.bytes.data(), input.bytes.size(), request);
            // The bytes move into the rows' own input, which keeps them.
            auto bytes = std::make_shared<std::vector<unsigned char>>(std::move(input.bytes));
            struct OwnedBytes : MemoryByteInput {
                explicit OwnedBytes(std::shared_ptr<std::vector<unsigned char>> b)
                    : MemoryByteInput(b->data(), b->size()), keep(std::move(b)) {}
                std::shared_ptr<std::vector<unsigned char>> keep;
            };
            wxMemoryInputStream stream(bytes->data(), bytes->size());
            bool readWhole;
            OpenedPicture rows = ReadRows(format, std::make_unique<OwnedBytes>(bytes), stream, maxPixels, orientation, threads, readWhole);
            if (!readWhole) return rows;
            return ReadWithToolkit(bytes->data(), bytes->size(), maxPixels, orientation);
        }
        unsigned char head[4];
        const ssize_t got = ::pread(input.fd, head, sizeof head, 0);
        const RowFormat format = SniffRowFormat(head, got > 0 ? static_cast<std::size_t>(got) : 0);
        auto readMapped = [&](int fd, bool toolkit) {
            MappedFile mapped(fd);
            OpenedPicture whole;
            if (!mapped.Bytes()) whole.error = CannotReadError("cannot be read");
            else if (toolkit) whole = ReadWithToolkit(mapped.Bytes(), mapped.Size(), maxPixels, orientation);
            else whole = ReadWhole(mapped.Bytes(), mapped.Size(), request);
            return whole;
        };
        if (format == RowFormat::None) {
            OpenedPicture whole = readMapped(input.fd, false);
            ::close(input.fd);
            return whole;
        }
        // The header checks read the file through a stream of its own; the
        // rows read it from the start at their own offset.
        const int headerFd = ::dup(input.fd);
        auto rowsInput = std::make_unique<FileByteInput>(input.fd);
        if (headerFd < 0) {
            result.error = CannotReadError("cannot be opened");
            return result;
        }
        wxFileInputStream stream(headerFd);  // takes the descriptor and closes it
        bool readWhole;
        OpenedPicture rows = ReadRows(format, std::move(rowsInput), stream, maxPixels, orientation, threads, readWhole);
        if (!readWhole) return rows;
        return readMapped(headerFd, true);
    } catch (const std::bad_alloc&) {
        result = OpenedPicture();
        result.error = OutOfMemoryError();
    }
    return result;
}

WholePicture OpenWholePicture(const wxString& path, const PictureRequest& request)
{
    WholePicture whole;
    OpenedPicture opened = OpenPicture(path, request);
    whole.error = std::move(opened.error);
    whole.note = std::move(opened.note);
    if (!opened.rows) return whole;
    try {
        whole.picture = ReadAllRows(*opened.rows);
    } catch (const PictureReadError& e) {
        whole.error = ErrorFromWords(e.what());
    } catch (const std::bad_alloc&) {
        whole.error = OutOfMemoryError();
    }
    if (whole.error) whole.note.clear();
    return whole;
}

bool ReadByRowsHere(const wxString& path)
{
    if (path == "-") return false;
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[4];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    return SniffRowFormat(head, got > 0 ? static_cast<std::size_t>(got) : 0) != RowFormat::None;
}
