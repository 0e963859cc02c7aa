/*
 * Takes one picture from its input to UTF-8 text and an optional preview document, and writes such
 * results to files. ConvertPicture passes a source of rows through fitting to a length limit,
 * preparation and the run itself; a step that changes or uses up the rows puts a picture held
 * whole in their place. The text either streams through the host to the sink during the run or is
 * gathered and finished afterwards. Read errors, and lack of memory while preparing or converting,
 * become a status and message in the result. The file writers carry on after a failed file and
 * report each failure.
 */
#include "convert_picture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>

#include "conversion_run.h"
#include "picture_input.h"
#include "output_file.h"
#include "picture_to_convert.h"
#include "prepare_picture.h"
#include "prepared_size.h"
#include "preview_document.h"
#include "shown_picture.h"
#include "site_fit.h"
#include "site_length.h"
#include "utf8_text.h"

PictureResult ConvertPicture(const std::string& input, const CliOptions& given, CliHost& host, bool withPreview,
                             TextSink* sink, ReadingThreads threads)
{
    PictureResult result;
    PictureRequest request;
    request.maxPixels = given.maxPixels;
    request.orientation = given.orientation;
    request.threads = threads;
    request.drawingSize = DrawingSizeFor(given);
    // A drawing too large for its own size is drawn straight at the size the
    // text needs: its proportions are those of its own size.
    PictureSize own{0, 0};
    // Wraps the sizing callback to note the drawing's own size before sizeFor changes it. The
    // wrapper holds `own` by reference, so it must not be called after this function returns.
    if (request.drawingSize)
        request.drawingSize = [sizeFor = request.drawingSize, &own](std::uint32_t& width, std::uint32_t& height) {
            // The sizes arrive unsigned but are kept as int, so they are capped: 3000000000
            // becomes 2147483647 rather than a negative number.
            own = {static_cast<int>(std::min<std::uint32_t>(width, INT_MAX)),
                   static_cast<int>(std::min<std::uint32_t>(height, INT_MAX))};
            sizeFor(width, height);
        };
    OpenedPicture loaded = OpenPicture(input, request);
    if (!loaded.rows) {
        result.status = kBadImage;
        result.error = loaded.error.message;
        // The hint is given only when the limit exceeded was the caller's, as raising the option
        // would not help with another one.
        if (loaded.error.what == InputProblem::TooLarge && loaded.error.callersLimit)
            result.error += " (raise it with --max-pixels)";
        return result;
    }
    result.note = loaded.note;
    std::unique_ptr<PictureRows> rows = std::move(loaded.rows);
    // Still zero when the callback was not used, so the size of the rows as opened serves instead.
    // This must come before the rows are replaced by a fitted or prepared picture.
    if (own.width <= 0 || own.height <= 0) own = {rows->Width(), rows->Height()};

    // The column count that fits --max-length is this picture's own.
    CliOptions options = given;
    ConversionSettings settings;
    settings.fillChar = options.fillChar;
    settings.tintThreshold = options.tintThreshold;
    // Text to be split is gathered even when there is a sink, and is written to it in one piece
    // after the run.
    const bool streamed = sink && !options.split;
    // Through the run's own view of the font: the font's model itself lives
    // in a module this program opens only when it is asked for. Its spacing
    // is the prepared picture's, set below.
    if (options.run.font) result.textSetting = options.run.font->Setting();
    // Points into the result, so the preview sees the setting that preparation assigns there
    // later.
    const TextSetting* setting = options.run.font ? &result.textSetting : nullptr;
    try {
        try {
            if (options.maxLength > 0) {
                Picture whole = ReadAllRows(*rows);
                LengthLimit length(options);
                SiteLimit site(options);
                // The cast gives both branches one base type, so the reference binds to the chosen
                // limit itself and not to a copy. A site's limit takes precedence over the plain
                // length.
                TextLimit& limit = options.site.site ? static_cast<TextLimit&>(site) : length;
                std::string why;
                result.status = FitColumnsToLength(whole, options, limit, why);
                if (result.status != kOk) {
                    result.error = why;
                    return result;
                }
                // Reading the whole picture used up the rows, so the picture is wrapped as a new
                // source for the steps below.
                rows.reset(new WholePictureRows(std::move(whole)));
            }
            // Checked after the fitting, which may have changed the columns in this picture's copy
            // of the options.
            const std::string tooLarge = PreparedSizeError(rows->Width(), rows->Height(), options);
            if (!tooLarge.empty()) {
                result.error = tooLarge;
                result.status = kUsage;
                return result;
            }
            // With a font the picture is always prepared: its height is
            // scaled to the font's cells.
            if (!options.prepare.IsIdentity() || options.run.font) {
                Picture prepared = PreparePicture(*rows, options.prepare, options.run);
                if (options.run.font)
                    result.textSetting = RunTextSetting(own.width, own.height, {prepared.width, prepared.height},
                                                        *options.run.font);
                // The old source must be asked about damage before it is replaced, or the error
                // would be lost with it. The throw passes the inner handler for memory and lands
                // in the outer one.
                const std::string damage = rows->FinishReading();
                if (!damage.empty()) throw PictureReadError(damage);
                rows.reset(new WholePictureRows(std::move(prepared)));
            } else if (rows->HasMask()) {
                // Only pictures read whole have a mask.
                Picture shown = static_cast<WholePictureRows&>(*rows).TakePicture();
                PaintHiddenAsShown(shown);
                rows.reset(new WholePictureRows(std::move(shown)));
            }
        } catch (const std::bad_alloc&) {
            result.status = kBadImage;
            result.error = "not enough memory to prepare this image";
            return result;
        }

        try {
            // The host must have the sink before the run starts. It gets a bare pointer to rows
            // still owned here and freed after the run, so it must not use that pointer from
            // FlushText on.
            if (streamed) host.StreamTo(sink, withPreview, rows.get());
            RunConversion(*rows, options.run, settings, host);
            // Damage may show only at the end of the picture. Throwing here, before result.text is
            // set, means a damaged picture leaves no text in the result, though a streamed one may
            // already have put rows in the sink.
            const std::string damage = rows->FinishReading();
            if (!damage.empty()) throw PictureReadError(damage);
            rows.reset();
            if (streamed) {
                host.FlushText();
                if (withPreview)
                    result.preview = BuildPreviewDocumentUtf8(host.KeptBody(), settings.previewFontSize, setting);
            } else {
                result.text = ToUtf8(FinishedText(settings.text, options));
                // The page shows the text as the window does, whatever line
                // breaks the text file has.
                if (withPreview) result.preview = BuildPreviewDocument(settings.text, settings.previewFontSize, setting);
                settings.text.clear();
                if (sink && !sink->Write(result.text)) result.sinkFailed = true;
                // The swap releases the string's memory, which clear() need not do. With a sink
                // the result's text is therefore empty.
                if (sink) std::string().swap(result.text);
            }
        } catch (const std::bad_alloc&) {
            result.status = kBadImage;
            result.error = "not enough memory to convert this image";
            return result;
        }
    } catch (const PictureReadError& damage) {
        result.status = kBadImage;
        result.error = damage.what();
        return result;
    }
    if (streamed && host.SinkFailed()) result.sinkFailed = true;
    result.markTotal = settings.markTotal;
    result.charTotal = settings.charTotal;
    // A split error is set last, over an otherwise good status, so the text and preview made so
    // far stay in the result.
    if (!host.SplitErrorText().empty()) {
        result.status = kSplitError;
        result.splitError = host.SplitErrorText();
    }
    return result;
}

std::string MessagePath(const std::string& textPath, std::size_t number)
{
    // The size is tested first: for a shorter path size() - 4 would wrap and compare would throw.
    // The match is case-sensitive, so "cat.TXT" gives "cat.TXT.2.txt".
    const bool endsTxt = textPath.size() >= 4 && textPath.compare(textPath.size() - 4, 4, ".txt") == 0;
    const std::string stem = endsTxt ? textPath.substr(0, textPath.size() - 4) : textPath;
    return stem + "." + std::to_string(number) + ".txt";
}

// Needs options.site.site to be set, since its label is used in the error. With no messages no
// file is written; otherwise a failed write does not stop the later ones, so some numbers may be
// absent from the files.
int WriteMessages(const std::string& text, const CliOptions& options, const std::string& textPath,
                  std::vector<std::string>& errors, AtPath at)
{
    const std::vector<std::string> messages = SplitIntoMessages(text, options.site);
    if (messages.empty()) {
        errors.push_back(std::string("a row is longer than one message on ") + options.site.site->label);
        return kTooLong;
    }
    int status = kOk;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::string path = MessagePath(textPath, i + 1);
        std::string why;
        if (!ReplaceFile(path, messages[i].data(), messages[i].size(), &why, at)) {
            errors.push_back("cannot write " + path + ": " + why);
            status = kWriteError;
        }
    }
    return status;
}

// Not for the text of a run that had a sink: result.text is empty then, so textPath should be
// empty too. The preview is still tried when the text fails.
int WritePictureOutputs(const PictureResult& result, const std::string& textPath, const std::string& previewPath,
                        std::vector<std::string>& errors, AtPath at)
{
    int status = kOk;
    std::string why;
    if (!textPath.empty() && !ReplaceFile(textPath, result.text.data(), result.text.size(), &why, at)) {
        errors.push_back("cannot write " + textPath + ": " + why);
        status = kWriteError;
    }
    if (!previewPath.empty() && !ReplaceFile(previewPath, result.preview.data(), result.preview.size(), &why, at)) {
        errors.push_back("cannot write " + previewPath + ": " + why);
        status = kWriteError;
    }
    return status;
}
