// The converter's preparation: the column count that fits --max-length,
// the prepared picture's size held to --max-pixels, and the size a drawing
// is rendered at.
#pragma once

#include <string>

#include "cli_options.h"
#include "exit_status.h"
#include "drawing_size.h"
#include "picture.h"

/// What a finished text must fit when the column count is chosen for it.
class TextLimit {
public:
    virtual ~TextLimit() = default;
    /// True when `text`, finished as it is written, fits.
    virtual bool Fits(const std::u32string& text) = 0;
    /// Why not even `fewest` columns give a text that fits, after Fits said
    /// no to that text (UTF-8).
    virtual std::string TooLong(int fewest) const = 0;
};

/// --max-length, in --count's units.
class LengthLimit : public TextLimit {
public:
    explicit LengthLimit(const CliOptions& options) : options_(options) {}
    bool Fits(const std::u32string& text) override;
    std::string TooLong(int fewest) const override;

private:
    const CliOptions& options_;
    std::size_t lastLength_ = 0;
};

/// Sets options.prepare.columns to the largest count whose finished text
/// `limit` fits (0 for the picture's own size when that fits). Returns kOk,
/// or kTooLong with `error` set (UTF-8).
int FitColumnsToLength(const Picture& loaded, CliOptions& options, TextLimit& limit, std::string& error);

/// Empty, or why the picture the options ask for is too large to make (UTF-8).
std::string PreparedSizeError(int loadedWidth, int loadedHeight, const CliOptions& options);

/// When the options scale every picture to a size they set (--columns,
/// --rows, without --max-length): the size a drawing is rendered at, from
/// its own size, which is the size it would be scaled to. Else empty.
DrawingSize DrawingSizeFor(const CliOptions& options);

/// The text as written: with plain line breaks when asked.
std::u32string FinishedText(const std::u32string& text, const CliOptions& options);
