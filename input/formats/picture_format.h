// A picture format as the input part knows it: how a file is told to be
// one, what its header declares before anything is decoded, what the
// toolkit's decoder must be kept from, and what reads its pixels. Each
// format fills one record in its own file; format_table.cpp lists them in
// the order they are tried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture_module.h"

class ByteInput;
class ByteReader;
struct OpenedRows;

/// The size a file declares, of the picture the toolkit returns for it (the
/// first frame, page or icon).
struct DeclaredSize {
    std::uint32_t width;
    std::uint32_t height;
};

/// The first picture of an animation, as a file of its own.
struct FirstPicture {
    std::vector<unsigned char> bytes;  ///< empty: the file itself is decoded
    std::string problem;               ///< why the file is refused, or empty
};

/// What reads a format's pixels.
enum class ReadBy {
    Rows,     ///< a library both programs link, row by row as the run goes (PNG, JPEG)
    Module,   ///< a decoder of ours, whole, in the decoder's process: its module, or built in
    Toolkit,  ///< the toolkit's own handler, whole (the converter reaches it through the toolkit module)
};

/// How many of a file's first bytes a recogniser is shown (fewer in a
/// shorter file).
constexpr std::size_t kHeadBytes = 4096;
/// The formats read by rows are told by this many (a file that is not one
/// is then read whole, and shown kHeadBytes).
constexpr std::size_t kRowSignatureBytes = 4;

struct PictureFormat {
    const char* name = nullptr;  ///< as messages and the README name it
    ReadBy readBy = ReadBy::Toolkit;

    /// Whether a file of these first bytes is of this format. Null for the
    /// formats whose file the toolkit's handlers tell apart themselves.
    bool (*recognise)(const unsigned char* head, std::size_t size) = nullptr;
    /// The size the file declares; false when it is not of this format or
    /// its header is cut short. Null: the size is not read before decoding.
    bool (*declaredSize)(ByteReader& file, DeclaredSize& out) = nullptr;
    /// The Exif orientation (1 to 8) the file records. Null: always 1.
    int (*storedOrientation)(ByteReader& file) = nullptr;
    /// What the user should know of a picture that was read, or null.
    const char* (*note)(ByteReader& file) = nullptr;
    /// Of an animation, only the picture shown; an empty result when the
    /// file is not one of this format's animations.
    FirstPicture (*firstPicture)(ByteReader& file) = nullptr;
    /// Why the toolkit's decoder would go wrong on this file (read or write
    /// outside its memory), or empty.
    std::string (*hazard)(ByteReader& file) = nullptr;
    /// The file rewritten so that the toolkit's decoder reads only memory
    /// it set; empty when it needs no mending.
    std::vector<unsigned char> (*mended)(ByteReader& file, std::uint64_t maxPixels) = nullptr;

    /// A format read by rows: its rows, decoded ahead on a thread of the
    /// reader's own where the format can be, and on the caller's only.
    OpenedRows (*openRows)(ByteInput& input) = nullptr;
    OpenedRows (*openRowsWithoutThreads)(ByteInput& input) = nullptr;

    /// The toolkit's bitmap type of the handler that reads it, or 0.
    int toolkitType = 0;
    /// Lower case, without the dot, space separated.
    const char* extensions = "";
    /// As the desktop entry lists them, space separated.
    const char* mimeTypes = "";
    /// The module of ours that reads it (a module format), or null.
    const char* module = nullptr;
    /// A module format built into the programs instead: its decoder and
    /// warm-up (or null), called in the decoder's process just as the
    /// module's would be (see picture_module.h). Null for one read by its
    /// module.
    MurgleDecodePictureFn decode = nullptr;
    MurgleWarmUpFn warmUp = nullptr;
    /// As messages name what decodes it.
    const char* decoder = nullptr;
    /// The Debian packages of the libraries that read it, space separated.
    const char* packages = "";
};
