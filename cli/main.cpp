// murgleimg-cli: the window's conversion without the window, for scripts,
// batch work and tests. Prints exactly the text the window would show.
#include <cstdio>
#include <new>
#include <unistd.h>

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "cli_host.h"
#include "cli_options.h"
#include "conversion_run.h"
#include "image_input.h"
#include "preview_file.h"
#include "run_status.h"

namespace {

enum ExitStatus { kOk = 0, kBadImage = 1, kUsage = 2, kSplitError = 3, kWriteError = 4 };

const char kProgram[] = "murgleimg-cli";

void Error(const wxString& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, static_cast<const char*>(message.utf8_str()));
}

// Errors the toolkit logs while writing a file, kept for our one-line message.
class LastErrorLog : public wxLog {
public:
    wxString lastError;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        if (level <= wxLOG_Error) lastError = msg;
    }
};

bool WriteTextFile(const wxString& path, const wxScopedCharBuffer& bytes)
{
    wxTempFile out;
    return out.Open(path) && out.Write(bytes.data(), bytes.length()) && out.Commit();
}

bool WriteStdout(const wxScopedCharBuffer& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.length(), stdout) == bytes.length() && std::fflush(stdout) == 0;
}

int Convert(const CliOptions& options)
{
    const wxString inputName = InputDisplayName(options.input);
    LoadedImage loaded = LoadInputImage(options.input);
    if (!loaded.image.IsOk()) {
        Error(inputName + ": " + loaded.error);
        return kBadImage;
    }

    ConversionSettings settings;
    settings.fillChar = options.fillChar;
    settings.tintThreshold = options.tintThreshold;
    const bool showProgress = !options.quiet && (options.progress || isatty(fileno(stderr)));
    CliHost host(options, showProgress);
    try {
        RunConversion(loaded.image, options.run, settings, host);
    } catch (const std::bad_alloc&) {
        Error(inputName + ": not enough memory to convert this image");
        return kBadImage;
    }
    loaded.image.Destroy();

    LastErrorLog log;
    wxLog* previous = wxLog::SetActiveTarget(&log);
    int status = kOk;
    const wxScopedCharBuffer text = settings.runText.utf8_str();
    if (options.output.empty() || options.output == "-") {
        if (!WriteStdout(text)) {
            Error("cannot write standard output");
            status = kWriteError;
        }
    } else if (!WriteTextFile(options.output, text)) {
        Error("cannot write " + options.output + (log.lastError.empty() ? wxString() : ": " + log.lastError));
        status = kWriteError;
    }
    log.lastError.clear();
    if (!options.preview.empty() && !SavePreviewDocument(options.preview, settings.runText, settings.previewFontSize)) {
        Error("cannot write " + options.preview + (log.lastError.empty() ? wxString() : ": " + log.lastError));
        status = kWriteError;
    }
    wxLog::SetActiveTarget(previous);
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
