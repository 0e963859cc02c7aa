/*
 * Settles how large a picture is made before its text is written. FitColumnsToLength lets
 * FitColumns try column counts, and each candidate text goes through FinishedText to a TextLimit,
 * whose answer steers the search. LengthLimit remembers the last length it measured so that
 * TooLong can quote it. PreparedSizeError and DrawingSizeFor both rest on PreparedPictureSize, so
 * the size checked and the size a drawing is rendered at follow the same rule.
 */
#include "picture_to_convert.h"

#include <algorithm>
#include <climits>

#include "conversion_run.h"
#include "fit_columns.h"
#include "line_output.h"
#include "prepared_size.h"
#include "printf_text.h"
#include "site_length.h"
#include "text_length.h"

namespace {

const char* UnitName(LengthUnit unit)
{
    // Without a default label a compiler can warn when a new unit is not handled here; code points
    // leave the switch for the return below.
    switch (unit) {
    case LengthUnit::Utf16: return "UTF-16 units";
    case LengthUnit::Clusters: return "clusters";
    case LengthUnit::CodePoints: break;
    }
    return "code points";
}

}  // namespace

std::u32string FinishedText(const std::u32string& text, const CliOptions& options)
{
    if (!options.plainLineBreaks) return text;
    // The site's own row end (two spaces before the line feed on some).
    if (options.site.site) return PostedText(text, options.site.site->breaks);
    return WithPlainLineBreaks(text);
}

std::string PreparedSizeError(int loadedWidth, int loadedHeight, const CliOptions& options)
{
    if (PreparedWithin(loadedWidth, loadedHeight, options.prepare, options.run, options.maxPixels))
        return std::string();
    const PictureSize size = PreparedPictureSize(loadedWidth, loadedHeight, options.prepare, options.run);
    return PrintfText("the picture scaled to %d columns would be %d x %d pixels, more than --max-pixels "
                            "allows (%llu); give fewer --columns or a --rows limit",
                            RunColumns(size.width, options.run), size.width, size.height,
                            static_cast<unsigned long long>(options.maxPixels));
}

DrawingSize DrawingSizeFor(const CliOptions& options)
{
    const PreparationOptions& prepare = options.prepare;
    // With a length limit the column count is not known yet, and with neither columns nor rows
    // there is no size to scale to.
    if (options.maxLength > 0 || (prepare.columns == 0 && prepare.rows == 0)) return DrawingSize();
    if (prepare.columns > 0 && prepare.columns < FewestColumns(options.run)) return DrawingSize();
    const RunOptions grid = options.run;
    // Both captures are copies, `prepare` too although it is a reference here, so the function
    // does not depend on `options` staying alive.
    return [prepare, grid](std::uint32_t& width, std::uint32_t& height) {
        // Clamped before the cast, as a side above INT_MAX would not fit an int.
        const auto side = [](std::uint32_t s) { return static_cast<int>(std::min<std::uint32_t>(s, INT_MAX)); };
        const PictureSize size = PreparedPictureSize(side(width), side(height), prepare, grid);
        width = static_cast<std::uint32_t>(size.width);
        height = static_cast<std::uint32_t>(size.height);
    };
}

bool LengthLimit::Fits(const std::u32string& text)
{
    // Kept for TooLong, which therefore describes whichever text was tested last. A text of
    // exactly maxLength still fits.
    lastLength_ = TextLength(text, options_.lengthUnit);
    return lastLength_ <= static_cast<std::size_t>(options_.maxLength);
}

std::string LengthLimit::TooLong(int fewest) const
{
    return PrintfText("even %d columns give a text of %zu %s, more than --max-length %ld; the text is never cut (try "
                      "--tint, a black-and-white option or a larger limit)",
                      fewest, lastLength_, UnitName(options_.lengthUnit), options_.maxLength);
}

int FitColumnsToLength(const Picture& loaded, CliOptions& options, TextLimit& limit, std::string& error)
{
    FitRun run;
    run.prepare = options.prepare;
    run.run = options.run;
    run.fillChar = options.fillChar;
    run.tintThreshold = options.tintThreshold;
    run.speed = options.speed;
    run.block = options.block;
    run.split = options.split;
    run.splitSize = options.splitSize;
    run.maxPixels = options.maxPixels;
    // The text is measured after its line breaks are finished, since those can change its length.
    const ColumnFit fit =
        FitColumns(loaded, run, [&](const std::u32string& text) { return limit.Fits(FinishedText(text, options)); });
    // Zero columns means that nothing fitted. The split case must be tested first, because the
    // general test below would catch it too and blame the length.
    if (fit.columns == 0 && fit.splitFailed) {
        error = PrintfText("even at %d columns a row is longer than --split %d, so no text fits --max-length",
                           fit.fewest, options.splitSize);
        return kTooLong;
    }
    if (fit.columns == 0) {
        error = limit.TooLong(fit.fewest);
        return kTooLong;
    }
    // Reached only on success, so a failed fit leaves the caller's options as they were.
    options.prepare = fit.prepare;
    return kOk;
}
