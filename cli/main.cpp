// murgleimg-cli: the window's conversion without the window, for scripts,
// batch work and tests. Prints exactly the text the window would show.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>

#include "batch.h"
#include "cli_host.h"
#include "cli_options.h"
#include "convert_picture.h"
#include "image_input.h"
#include "output_file.h"
#include "run_status.h"

namespace {

bool WriteStdout(const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

int Convert(const CliOptions& options)
{
    RemoveTemporaryFileOnSignals();
    const wxString input = options.inputs.front();
    const bool showProgress = !options.quiet && (options.progress || isatty(fileno(stderr)));
    CliHost host(options, showProgress);
    const PictureResult result = ConvertPicture(input, options, host, !options.preview.empty());
    if (!result.HasText()) {
        PrintError(InputDisplayName(input) + ": " + result.error);
        return result.status;
    }
    if (!result.note.empty() && !options.quiet) PrintError(InputDisplayName(input) + ": " + result.note);

    int status = kOk;
    const bool toStdout = options.output.empty() || options.output == "-";
    if (toStdout && !WriteStdout(result.text)) {
        PrintError("cannot write standard output");
        status = kWriteError;
    }
    std::vector<wxString> errors;
    status = WorseStatus(status, WritePictureOutputs(result, toStdout ? wxString() : options.output, options.preview, errors));
    for (const wxString& e : errors) PrintError(e);
    if (status != kOk) return status;

    if (result.status == kSplitError) {
        std::fprintf(stderr, "%s\n%s\n", static_cast<const char*>(kConversionErrorCaption.utf8_str()),
                     static_cast<const char*>(result.splitError.utf8_str()));
        return kSplitError;
    }
    if (showProgress) std::fprintf(stderr, "%s\n", static_cast<const char*>(FinishedStatusText(result.markTotal, result.charTotal).utf8_str()));
    return kOk;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        PrintError("cannot initialise the toolkit");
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
        PrintError(parsed.message);
        std::fprintf(stderr, "%s\n", static_cast<const char*>(ShortUsage().utf8_str()));
        return kUsage;
    case ParseOutcome::Run:
        break;
    }
    if (!parsed.options.outputDir.empty()) return ConvertBatch(parsed.options);
    return Convert(parsed.options);
}
