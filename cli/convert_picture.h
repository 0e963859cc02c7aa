// One picture through the whole conversion: read, run, and the bytes to
// write. The converter's single run and each picture of a batch go through
// here, so every option applies to both alike.
#pragma once

#include <string>
#include <vector>

#include "cli_host.h"
#include "cli_options.h"
#include "exit_status.h"
#include "output_file.h"
#include "picture_input.h"
#include "text_setting.h"
#include "text_sink.h"


struct PictureResult {
    int status = kOk;      ///< kOk, kSplitError, or a failure that gave no text
    std::string error;        ///< a failure: why, without the picture's name
    std::string splitError;   ///< kSplitError: the message the window shows
    std::string note;         ///< what the user should know of the picture read (only its first frame), or empty
    std::string text;      ///< the text as UTF-8 (on a split error, as far as it went), unless written to a sink
    std::string preview;   ///< the preview document, when asked for
    double markTotal = 0;
    double charTotal = 0;
    bool sinkFailed = false;  ///< some of the text could not be written to the sink
    /// With --font: how the page and the picture of the text set it, the
    /// letter-spacing that gives it the picture's proportions included.
    TextSetting textSetting;

    /// A text was made (on a split error, as far as it went) and is to be written.
    bool HasText() const { return status == kOk || status == kSplitError; }
};

/// Converts the picture at `input` ("-": standard input) with `options`:
/// read, prepared (its column count fitted to --max-length first when
/// asked), run, reporting the run to `host`. The preview document is made
/// when `withPreview` is set. With a `sink`, the text is written there
/// rather than kept: row by row as the run goes (whole at the end when the
/// text is split into boxes), so that a failure found later in the picture
/// may follow text already written. `threads` says whether reading may
/// decode ahead on threads of its own.
PictureResult ConvertPicture(const std::string& input, const CliOptions& options, CliHost& host, bool withPreview,
                             TextSink* sink = nullptr, ReadingThreads threads = ReadingThreads::Own);

/// `textPath` with a message's number before its extension: "cat.txt" gives
/// "cat.2.txt" (a path without ".txt" gets ".2.txt" added).
std::string MessagePath(const std::string& textPath, std::size_t number);

/// Writes `text` cut into the messages of options.site, the first to
/// MessagePath(textPath, 1) and so on, each whole or not at all. Returns kOk,
/// kWriteError (each failure a line in `errors`), or kTooLong when a row
/// does not fit a message.
int WriteMessages(const std::string& text, const CliOptions& options, const std::string& textPath,
                  std::vector<std::string>& errors, AtPath at);

/// Writes the text to `textPath` and the preview document to `previewPath`
/// (each skipped when empty), each whole or not at all. Returns kOk or
/// kWriteError; each failure adds one line to `errors`. `at`: what becomes
/// of a link or other non-file already at either path.
int WritePictureOutputs(const PictureResult& result, const std::string& textPath, const std::string& previewPath,
                        std::vector<std::string>& errors, AtPath at);
