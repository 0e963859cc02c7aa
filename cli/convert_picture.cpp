#include "convert_picture.h"

#include <new>

#include "conversion_run.h"
#include "image_input.h"
#include "output_file.h"
#include "picture_to_convert.h"
#include "prepare_picture.h"
#include "preview_document.h"
#include "shown_image.h"
#include "utf8_text.h"

namespace {

int Severity(int status)
{
    switch (status) {
    case kOk: return 0;
    case kBadImage: return 1;
    case kSplitError: return 3;
    case kWriteError: return 4;
    default: return 2;  // the options gave this picture no text (kUsage, kTooLong)
    }
}

}  // namespace

int WorseStatus(int a, int b)
{
    return Severity(b) > Severity(a) ? b : a;
}

PictureResult ConvertPicture(const wxString& input, const CliOptions& given, CliHost& host, bool withPreview)
{
    PictureResult result;
    LoadedImage loaded = LoadInputImage(input, given.maxPixels, given.orientation);
    if (!loaded.image.IsOk()) {
        result.status = kBadImage;
        result.error = loaded.error;
        return result;
    }
    result.note = loaded.note;

    // The column count that fits --max-length is this picture's own.
    CliOptions options = given;
    try {
        if (options.maxLength > 0) {
            result.status = FitColumnsToLength(loaded.image, options, result.error);
            if (result.status != kOk) return result;
        }
        result.error = PreparedSizeError(loaded.image, options);
        if (!result.error.empty()) {
            result.status = kUsage;
            return result;
        }
        if (!options.prepare.IsIdentity()) loaded.image = PreparePicture(loaded.image, options.prepare, options.run);
    } catch (const std::bad_alloc&) {
        result.status = kBadImage;
        result.error = "not enough memory to prepare this image";
        return result;
    }

    ConversionSettings settings;
    settings.fillChar = options.fillChar;
    settings.tintThreshold = options.tintThreshold;
    try {
        RunConversion(AsShownInWindow(loaded.image), options.run, settings, host);
        loaded.image.Destroy();
        result.text = ToUtf8(FinishedText(settings.runText, options));
        // The page shows the text as the window does, whatever line breaks
        // the text file has.
        if (withPreview) result.preview = BuildPreviewDocument(settings.runText, settings.previewFontSize);
    } catch (const std::bad_alloc&) {
        result.status = kBadImage;
        result.error = "not enough memory to convert this image";
        return result;
    }
    result.markTotal = settings.markTotal;
    result.charTotal = settings.charTotal;
    if (!host.SplitErrorText().empty()) {
        result.status = kSplitError;
        result.splitError = host.SplitErrorText();
    }
    return result;
}

int WritePictureOutputs(const PictureResult& result, const wxString& textPath, const wxString& previewPath,
                        std::vector<wxString>& errors)
{
    int status = kOk;
    wxString why;
    if (!textPath.empty() && !ReplaceFile(textPath, result.text.data(), result.text.size(), &why)) {
        errors.push_back("cannot write " + textPath + ": " + why);
        status = kWriteError;
    }
    if (!previewPath.empty() && !ReplaceFile(previewPath, result.preview.data(), result.preview.size(), &why)) {
        errors.push_back("cannot write " + previewPath + ": " + why);
        status = kWriteError;
    }
    return status;
}
