/*
 * Turns a named input into rows of pixels, choosing among three ways by the first bytes. Formats
 * read by rows are decoded as the rows are asked for; other input is taken whole, by its format's
 * module if one recognises it and by the toolkit module if none does. A row format's opener may
 * also decline a file, which then goes to the toolkit. Whichever way is taken, the caller gets
 * either rows or an error. Running out of memory while opening is caught in one place,
 * OpenPicture, so the helpers let that exception pass.
 */
#include "picture_input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "byte_reader.h"
#include "formats/format_table.h"
#include "module_decode.h"
#include "orientation.h"
#include "program_module.h"
#include "row_decoder.h"
#include "decoded_rows.h"
#include "streamed_rows.h"
#include "toolkit_module.h"

namespace {

// The format read by rows that a file of these first bytes is, or null.
const PictureFormat* SniffRowFormat(const unsigned char* head, std::size_t size)
{
    // A switch for comparing the two ways of reading: the converter then
    // reads every picture with the toolkit's own readers.
    static const bool toolkitOnly = std::getenv("MURGLE_TOOLKIT_READERS") != nullptr;
    // The variable is looked up once, on the first call. Null sends OpenPicture to ReadWhole and
    // makes ReadByRowsHere answer false.
    if (toolkitOnly) return nullptr;
    return RecogniseFormat(head, size, ReadBy::Rows);
}

// What the toolkit module hands back, taken into an opened picture.
struct ToolkitResult {
    OpenedPicture opened;
    bool outOfMemory = false;

    // The functions here are called back by the module during its read, with `context` the
    // ToolkitResult being filled. This one copies the pixels, and turns a failed allocation into a
    // flag so that no exception travels up through the module.
    static void TakePicture(void* context, std::uint32_t width, std::uint32_t height, const unsigned char* rgb,
                        const unsigned char* alpha, int hasMask, const unsigned char* maskColour)
    {
        auto& self = *static_cast<ToolkitResult*>(context);
        try {
            Picture picture;
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
            // Width and height are set first because Pixels() depends on them: a 2 by 2 picture
            // takes 12 bytes of colour and 4 of opacity.
            picture.rgb.assign(rgb, rgb + picture.Pixels() * 3);
            if (alpha) picture.alpha.assign(alpha, alpha + picture.Pixels());
            picture.hasMask = hasMask != 0;
            if (picture.hasMask) {
                picture.maskRed = maskColour[0];
                picture.maskGreen = maskColour[1];
                picture.maskBlue = maskColour[2];
            }
            self.opened.rows.reset(new WholePictureRows(std::move(picture)));
        } catch (const std::bad_alloc&) {
            self.outOfMemory = true;
        }
    }
    static void TakeNote(void* context, const char* note)
    {
        static_cast<ToolkitResult*>(context)->opened.note = note;
    }
    static void TakeError(void* context, int problem, const char* message, std::uint64_t width, std::uint64_t height,
                      std::uint64_t limit, int callersLimit)
    {
        InputError& error = static_cast<ToolkitResult*>(context)->opened.error;
        // The number is cast unchecked, so the module must be built with the same InputProblem
        // values as the program.
        error.what = static_cast<InputProblem>(problem);
        error.message = message;
        error.width = width;
        error.height = height;
        error.limit = limit;
        error.callersLimit = callersLimit != 0;
    }
};

// The picture whole, through the toolkit module.
OpenedPicture ReadWithToolkit(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels,
                              Orientation orientation)
{
    OpenedPicture result;
    std::string why;
    const auto read = reinterpret_cast<MurgleReadWithToolkitFn>(OpenProgramModule(
        MURGLE_TOOLKIT_MODULE_FILE, MURGLE_READ_WITH_TOOLKIT_SYMBOL, "GIF, BMP, TIFF and other", MURGLE_TOOLKIT_PACKAGES, why));
    if (!read) {
        result.error.what = InputProblem::NeedsModule;
        result.error.message = why;
        return result;
    }
    ToolkitResult out;
    const MurgleToolkitResult handBack = {&out, ToolkitResult::TakePicture, ToolkitResult::TakeNote, ToolkitResult::TakeError};
    read(bytes, size, maxPixels, orientation == Orientation::Upright ? 1 : 0, &handBack);
    // Thrown only now that the module has returned; OpenPicture turns it into its out of memory
    // error.
    if (out.outOfMemory) throw std::bad_alloc();
    // Success is judged by whether a picture was handed back. Without one, only the error is kept
    // and any note is dropped.
    if (!out.opened.rows) {
        result.error = out.opened.error;
        return result;
    }
    return std::move(out.opened);
}

OpenedPicture ReadWhole(const unsigned char* bytes, std::size_t size, const PictureRequest& request)
{
    const std::uint64_t maxPixels = request.maxPixels;
    const Orientation orientation = request.orientation;
    ByteReader file(bytes, size);
    // Modules are asked first; whatever none of them recognises goes to the toolkit, whose error
    // then stands for unknown kinds of file too.
    if (const PictureFormat* format = RecogniseFormat(file, ReadBy::Module)) {
        ModulePicture picture = DecodeModulePicture(*format, bytes, size, maxPixels,
                                                    orientation == Orientation::Upright, 0, 0, request.drawingSize);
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

// A file of a format read by rows (PNG, JPEG). Its declared size is checked first, as
// for every format; a picture stored turned is read whole and turned.
OpenedPicture ReadRows(const PictureFormat& format, std::unique_ptr<ByteInput> input, ByteReader& file,
                       std::uint64_t maxPixels, Orientation orientation, ReadingThreads threads, bool& readWhole)
{
    // Set before any return, as callers pass it uninitialised and test it afterwards. When it
    // comes back true the result holds no rows and the caller must read the file another way.
    readWhole = false;
    OpenedPicture result;
    result.error = DeclaredSizeError(file, maxPixels);
    if (result.error) return result;
    // Asked for as stored, the picture counts as orientation 1, which skips the turning below.
    const int stored = orientation == Orientation::Upright ? StoredOrientation(file, &format) : 1;
    result.note = FormatNote(file, &format);

    const bool ownThreads = threads == ReadingThreads::Own;
    // Three outcomes: a decoder, no decoder and no words (the file is left to the toolkit), or no
    // decoder with words saying what failed.
    OpenedRows opened = ownThreads ? format.openRows(*input) : format.openRowsWithoutThreads(*input);
    if (!opened.decoder && opened.error.empty()) {
        // A kind of file the row readers leave to the toolkit.
        readWhole = true;
        return result;
    }
    if (!opened.decoder) {
        result.error = ErrorFromWords(opened.error);
        return result;
    }
    // Checked again on the decoder's own figures, since the first check passes a file whose size
    // it could not read. The product is taken in 64 bits: 70000 by 70000 is 4900000000, more than
    // 32 bits hold.
    const std::uint64_t w = opened.decoder->Width(), h = opened.decoder->Height();
    if (w * h > std::min(maxPixels, kToolkitMaxPixels)) {
        result.error = TooLargeError(w, h, maxPixels);
        return result;
    }
    std::unique_ptr<PictureRows> rows;
    // The decoder was opened on *input, so both move into the rows together. Moving the pointer
    // leaves the input at its address, and the decoder's view of it stays valid.
    if (ownThreads) rows = std::make_unique<StreamedRows>(std::move(input), std::move(opened.decoder));
    else rows = std::make_unique<DecodedRows>(std::move(input), std::move(opened.decoder));
    if (stored == 1) {
        result.rows = std::move(rows);
        return result;
    }
    try {
        // Turning needs the whole picture: for orientation 6 the first upright row is the stored
        // left column read from the bottom up. Read errors therefore surface here, not later from
        // the rows.
        result.rows.reset(new WholePictureRows(Upright(ReadAllRows(*rows), stored)));
    } catch (const PictureReadError& e) {
        result.error = ErrorFromWords(e.what());
    }
    return result;
}

}  // namespace

OpenedPicture OpenPicture(const std::string& path, const PictureRequest& request)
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
            const PictureFormat* format = SniffRowFormat(input.bytes.data(), input.bytes.size());
            if (!format) return ReadWhole(input.bytes.data(), input.bytes.size(), request);
            // The bytes move into the rows' own input, which keeps them.
            auto bytes = std::make_shared<std::vector<unsigned char>>(std::move(input.bytes));
            struct OwnedBytes : MemoryByteInput {
                // The base is initialised before `keep`, so `b` still points at the vector when
                // its data and size are taken, and is moved from only afterwards.
                explicit OwnedBytes(std::shared_ptr<std::vector<unsigned char>> b)
                    : MemoryByteInput(b->data(), b->size()), keep(std::move(b)) {}
                std::shared_ptr<std::vector<unsigned char>> keep;
            };
            ByteReader header(bytes->data(), bytes->size());
            bool readWhole;
            // The shared pointer is copied, not moved: the header reader and the toolkit fallback
            // below still use these bytes after ReadRows has consumed its input.
            OpenedPicture rows = ReadRows(*format, std::make_unique<OwnedBytes>(bytes), header, maxPixels, orientation, threads, readWhole);
            if (!readWhole) return rows;
            return ReadWithToolkit(bytes->data(), bytes->size(), maxPixels, orientation);
        }
        unsigned char head[kRowSignatureBytes];
        // pread leaves the file offset at the start, where the rows expect it. A failed read
        // counts as no bytes, so no row format is recognised.
        const ssize_t got = ::pread(input.fd, head, sizeof head, 0);
        const PictureFormat* format = SniffRowFormat(head, got > 0 ? static_cast<std::size_t>(got) : 0);
        // The mapping lasts only for the call, which is enough because both ways of reading return
        // pictures holding their own copy of the pixels.
        auto readMapped = [&](int fd, bool toolkit) {
            MappedFile mapped(fd);
            OpenedPicture whole;
            if (!mapped.Bytes()) whole.error = CannotReadError("cannot be read");
            else if (toolkit) whole = ReadWithToolkit(mapped.Bytes(), mapped.Size(), maxPixels, orientation);
            else whole = ReadWhole(mapped.Bytes(), mapped.Size(), request);
            return whole;
        };
        if (!format) {
            OpenedPicture whole = readMapped(input.fd, false);
            ::close(input.fd);
            return whole;
        }
        // The header checks read the file through a descriptor of their
        // own; the rows read it from the start at their own offset.
        const int headerFd = ::dup(input.fd);
        // From here input.fd belongs to the rows' input and is not touched again; the toolkit
        // fallback maps headerFd instead, as ReadRows may already have destroyed that input.
        auto rowsInput = std::make_unique<FileByteInput>(input.fd);
        if (headerFd < 0) {
            result.error = CannotReadError("cannot be opened");
            return result;
        }
        // Closes headerFd on every way out, exceptions included. The fallback's return value is
        // built before this runs, so the descriptor is still open while the file is mapped.
        struct Closed {
            int fd;
            ~Closed() { ::close(fd); }
        } closed{headerFd};
        ByteReader header = ByteReader::OfFile(headerFd);
        bool readWhole;
        OpenedPicture rows = ReadRows(*format, std::move(rowsInput), header, maxPixels, orientation, threads, readWhole);
        if (!readWhole) return rows;
        // Goes straight to the toolkit, without asking the modules, as the file was already
        // recognised as a row format.
        return readMapped(headerFd, true);
    } catch (const std::bad_alloc&) {
        result = OpenedPicture();
        result.error = OutOfMemoryError();
    }
    return result;
}

WholePicture OpenWholePicture(const std::string& path, const PictureRequest& request)
{
    WholePicture whole;
    OpenedPicture opened = OpenPicture(path, request);
    whole.error = std::move(opened.error);
    whole.note = std::move(opened.note);
    if (!opened.rows) return whole;
    try {
        // Rows can still fail here after OpenPicture succeeded, for example on a file damaged
        // further down.
        whole.picture = ReadAllRows(*opened.rows);
    } catch (const PictureReadError& e) {
        whole.error = ErrorFromWords(e.what());
    } catch (const std::bad_alloc&) {
        whole.error = OutOfMemoryError();
    }
    // A note is meant for a picture that was read, so one taken over before the rows failed is
    // dropped.
    if (whole.error) whole.note.clear();
    return whole;
}

bool ReadByRowsHere(const std::string& path)
{
    // Standard input cannot be looked at without using up its bytes. False therefore means "not
    // known to be" as much as "no".
    if (path == "-") return false;
    // Only a regular file is looked into: a named pipe or a device would
    // lose the bytes read here (and opening a pipe waits for its writer),
    // so those are read whole later and may need a decoder's process.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // Should the path have become a pipe since the stat, O_NONBLOCK keeps the open from waiting
    // for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char head[4];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    return SniffRowFormat(head, got > 0 ? static_cast<std::size_t>(got) : 0) != nullptr;
}
