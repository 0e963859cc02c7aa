#include "picture_to_convert.h"

#include <algorithm>
#include <climits>

#include "cli_host.h"
#include "conversion_run.h"
#include "fit_length.h"
#include "line_output.h"
#include "prepare_picture.h"
#include "prepared_size.h"
#include "printf_text.h"
#include "shown_picture.h"
#include "text_length.h"
#include "utf8_text.h"

namespace {

const char* UnitName(LengthUnit unit)
{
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
    std::u32string plain = WithPlainLineBreaks(text);
    if (!options.site.site) return plain;
    // The site's own row end (two spaces before the line feed on some).
    const std::u32string end = FromUtf8(RowEnd(options.site.site->breaks));
    std::u32string posted;
    for (const char32_t c : plain) {
        if (c == U'\n') posted += end;
        else posted += c;
    }
    return posted;
}

std::string PreparedSizeError(int loadedWidth, int loadedHeight, const CliOptions& options)
{
    if (options.prepare.columns == 0 && options.prepare.rows == 0 && !options.run.font) return std::string();
    const PictureSize size = PreparedPictureSize(loadedWidth, loadedHeight, options.prepare, options.run);
    if (static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) <= options.maxPixels)
        return std::string();
    return PrintfText("the picture scaled to %d columns would be %d x %d pixels, more than --max-pixels "
                            "allows (%llu); give fewer --columns or a --rows limit",
                            RunColumns(size.width, options.run), size.width, size.height,
                            static_cast<unsigned long long>(options.maxPixels));
}

DrawingSize DrawingSizeFor(const CliOptions& options)
{
    const PreparationOptions& prepare = options.prepare;
    if (options.maxLength > 0 || (prepare.columns == 0 && prepare.rows == 0)) return DrawingSize();
    if (prepare.columns > 0 && prepare.columns < FewestColumns(options.run)) return DrawingSize();
    const RunOptions grid = options.run;
    return [prepare, grid](std::uint32_t& width, std::uint32_t& height) {
        const auto side = [](std::uint32_t s) { return static_cast<int>(std::min<std::uint32_t>(s, INT_MAX)); };
        const PictureSize size = PreparedPictureSize(side(width), side(height), prepare, grid);
        width = static_cast<std::uint32_t>(size.width);
        height = static_cast<std::uint32_t>(size.height);
    };
}

bool LengthLimit::Fits(const std::u32string& text)
{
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
    // Above the picture's own column count only enlarging would add columns,
    // and enlarging adds nothing to see.
    const int own = RunColumns(loaded.width, options.run);
    const int most = options.prepare.columns > 0 ? std::min(options.prepare.columns, own) : own;
    const int fewest = FewestColumns(options.run);
    auto withColumns = [&](int columns) {
        PreparationOptions prepare = options.prepare;
        prepare.columns = columns == own ? 0 : columns;
        return prepare;
    };
    // The picture as the run gets it when kept at its size, made once for
    // every probe.
    Picture painted;
    const Picture* shown = &loaded;
    if (loaded.hasMask) {
        painted = loaded;
        PaintHiddenAsShown(painted);
        shown = &painted;
    }
    bool lastSplitFailed = false;
    auto fits = [&](int columns) {
        CliOptions probe = options;
        probe.prepare = withColumns(columns);
        if (!PreparedSizeError(loaded.width, loaded.height, probe).empty()) return false;
        ConversionSettings settings;
        settings.fillChar = options.fillChar;
        settings.tintThreshold = options.tintThreshold;
        CliHost quiet(probe, false);
        if (probe.prepare.IsIdentity() && !probe.run.font) {
            WholePictureRows rows(*shown);
            RunConversion(rows, probe.run, settings, quiet);
        } else {
            WholePictureRows source(loaded);
            WholePictureRows rows(PreparePicture(source, probe.prepare, probe.run));
            RunConversion(rows, probe.run, settings, quiet);
        }
        // A run stopped by the split check has no finished text to post.
        lastSplitFailed = !quiet.SplitErrorText().empty();
        if (lastSplitFailed) return false;
        return limit.Fits(FinishedText(settings.text, options));
    };
    const int columns = LargestFitting(fewest, most, fits);
    if (columns == 0 && lastSplitFailed) {
        error = PrintfText("even at %d columns a row is longer than --split %d, so no text fits --max-length", fewest,
                           options.splitSize);
        return kTooLong;
    }
    if (columns == 0) {
        error = limit.TooLong(fewest);
        return kTooLong;
    }
    options.prepare = withColumns(columns);
    return kOk;
}
