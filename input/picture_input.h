// The one way in for both programs: opening the picture a user names. PNG
// and JPEG files are read row by row as the run goes, other formats whole
// through their modules (the toolkit's readers among them).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawing_size.h"
#include "input_file.h"
#include "picture_rows.h"

/// Whether reading a picture may start threads of its own to decode ahead
/// of the caller, or keeps to the caller's thread (when other work already
/// keeps every core busy).
enum class ReadingThreads { Own, CallerOnly };

/// What the caller asks of the picture it opens.
struct PictureRequest {
    std::uint64_t maxPixels = kDefaultMaxPixels;    ///< a picture of more pixels is refused, before decoding where it can be
    Orientation orientation = Orientation::Upright;  ///< whether the file's own turn is applied
    ReadingThreads threads = ReadingThreads::Own;
    /// When set: a drawing too large to render at its own size is rendered
    /// straight at the size this gives for its own size (the size it will
    /// be scaled to), however large its own size is.
    DrawingSize drawingSize;
};

struct OpenedPicture {
    std::unique_ptr<PictureRows> rows;  ///< set on success
    InputError error;                   ///< else why not
    std::string note;                   ///< on success: what the user should know, or empty
};

/// Opens `path` ("-": standard input; a path is the file name's own bytes). The pixels are in every case those
/// the toolkit's readers give.
OpenedPicture OpenPicture(const std::string& path, const PictureRequest& request = PictureRequest());

struct WholePicture {
    Picture picture;  ///< valid on success
    InputError error;
    std::string note;
};

/// The same, read whole: a file found damaged past its first rows fails
/// here rather than part-way through a run.
WholePicture OpenWholePicture(const std::string& path, const PictureRequest& request = PictureRequest());

/// Whether `path` names a file this process reads by rows itself (a PNG or
/// JPEG by its first bytes), which needs no decoder's process as a rule.
/// False for standard input, for what is no regular file (a named pipe, a
/// device) and for a file that cannot be read here; nothing is consumed.
bool ReadByRowsHere(const std::string& path);
