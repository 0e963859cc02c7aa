// murgleimg-cli: the window's conversion without the window, for scripts,
// batch work and tests. Prints exactly the text the window would show.
#include <cstdio>
#include <new>
#include <unistd.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "cli_host.h"
#include "cli_options.h"
#include "conversion_run.h"
#include "image_input.h"
#include "output_file.h"
#include "preview_document.h"
#include "run_status.h"
#include "shown_image.h"
#include "utf8_text.h"

namespace {

enum ExitStatus { kOk = 0, kBadImage = 1, kUsage = 2, kSplitError = 3, kWriteError = 4 };

const char kProgram[] = "murgleimg-cli";

void Error(const wxString& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, static_cast<const char*>(message.utf8_str()));
}

bool WriteStdout(const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

int Convert(const CliOptions& options)
{
    RemoveTemporaryFileOnSignals();
    const wxString inputName = InputDisplayName(options.input);
    LoadedImage loaded = LoadInputImage(options.input, options.maxPixels, options.orientation);
    if (!loaded.image.IsOk()) {
        Error(inputName + ": " + loaded.error);
        return kBadImage;
    }
    if (!loaded.note.empty() && !options.quiet) Error(inputName + ": " + loaded.note);

    ConversionSettings settings;
    settings.fillChar = options.fillChar;
    settings.tintThreshold = options.tintThreshold;
    const bool showProgress = !options.quiet && (options.progress || isatty(fileno(stderr)));
    CliHost host(options, showProgress);
    try {
        RunConversion(AsShownInWindow(loaded.image), options.run, settings, host);
    } catch (const std::bad_alloc&) {
        Error(inputName + ": not enough memory to convert this image");
        return kBadImage;
    }
    loaded.image.Destroy();

    int status = kOk;
    wxString why;
    const std::string text = ToUtf8(settings.runText);
    if (options.output.empty() || options.output == "-") {
        if (!WriteStdout(text)) {
            Error("cannot write standard output");
            status = kWriteError;
        }
    } else if (!ReplaceFile(options.output, text.data(), text.size(), &why)) {
        Error("cannot write " + options.output + ": " + why);
        status = kWriteError;
    }
    if (!options.preview.empty()) {
        const std::string document = BuildPreviewDocument(settings.runText, settings.previewFontSize);
        if (!ReplaceFile(options.preview, document.data(), document.size(), &why)) {
            Error("cannot write " + options.preview + ": " + why);
            status = kWriteError;
        }
    }
    if (status != kOk) return status;

    if (!host.SplitErrorText().empty()) {
        std::fprintf(stderr, "%s\n%s\n", static_cast<const char*>(kConversionErrorCaption.utf8_str()),
                     static_cast<const char*>(host.SplitErrorText().utf8_str()));
        return kSplitError;
    }
    if (showProgress) std::fprintf(stderr, "%s\n", static_cast<const char*>(FinishedStatusText(settings.markTotal, settings.charTotal).utf8_str()));
    return kOk;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        Error("cannot initialise the toolkit");
        return kBadImage;
    }
    wxInitAllImageHandlers();

    const ParseOutcome parsed = ParseCliArguments(argc, argv);
    switch (parsed.kind) {
    case ParseOutcome::Help:
        std::fputs(parsed.message.utf8_str(), stdout);
        return kOk;
    case ParseOutcome::Version:
        std::fputs(parsed.message.utf8_str(), stdout);
        return kOk;
    case ParseOutcome::UsageError:
        Error(parsed.message);
        std::fprintf(stderr, "%s\n", static_cast<const char*>(ShortUsage().utf8_str()));
        return kUsage;
    case ParseOutcome::Run:
        break;
    }
    return Convert(parsed.options);
}
