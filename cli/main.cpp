// murgleimg-cli: the window's conversion without the window, for scripts,
// batch work and tests. Prints exactly the text the window would show.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "batch.h"
#include "cli_host.h"
#include "cli_options.h"
#include "file_sink.h"
#include "convert_picture.h"
#include "input_file.h"
#include "output_file.h"
#include "parallel_bands.h"
#include "picture_input.h"
#include "png_file.h"
#include "sandboxed_decode.h"
#include "site_count_on_demand.h"
#include "text_picture.h"
#include "run_status.h"
#include "text_sink.h"

namespace {

class StdoutSink : public TextSink {
public:
    bool Write(const std::string& bytes) override
    {
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    }
};

// The text drawn in its font to options.png, whole or not at all.
int WriteTextPicture(const PictureResult& result, const CliOptions& options, std::vector<std::string>& errors)
{
    GreyPicture picture;
    std::string why;
    std::string writeError;
    if (!DrawText(*options.font, result.textSetting, TextLines(result.text), picture, why)) {
        errors.push_back("cannot draw " + options.png + ": " + why);
        return kWriteError;
    }
    if (!WriteGreyPng(options.png, picture.pixels.data(), picture.width, picture.height, &writeError)) {
        errors.push_back("cannot write " + options.png + ": " + writeError);
        return kWriteError;
    }
    return kOk;
}

int FinishText(const PictureResult& result, bool keepText, bool toStdout, TextSink& sink, FileSink& toFile);
int Finish(const PictureResult& result, const CliOptions& options, int status, bool showProgress,
           std::vector<std::string>& errors);

int Convert(const CliOptions& options)
{
    RemoveTemporaryFileOnSignals();
    const std::string input = options.inputs.front();
    const bool showProgress = !options.quiet && (options.progress || isatty(fileno(stderr)));
    CliHost host(options, showProgress);
    // One picture's cell rows are converted on every core.
    host.SetWorkers(CoreCount());

    // The text goes out as it is made: to standard output, or to a new file
    // that takes the output's place only once the whole text is in it.
    const bool toStdout = options.output.empty() || options.output == "-";
    StdoutSink toTerminal;
    FileSink toFile(options.output);
    // On a terminal that also shows the progress bar, the text waits for
    // the bar to finish rather than running through it.
    const bool textAfterBar = toStdout && showProgress && isatty(fileno(stdout));
    // The picture of the text needs the whole text: it is written after.
    // So do the messages of --parts.
    const bool keepText = textAfterBar || !options.png.empty() || options.parts > 0;
    TextSink& sink = toStdout ? static_cast<TextSink&>(toTerminal) : toFile;
    const PictureResult result =
        ConvertPicture(input, options, host, !options.preview.empty(), keepText ? nullptr : &sink);
    if (!result.HasText()) {
        PrintError(InputDisplayName(input) + ": " + result.error);
        return result.status;
    }
    if (!result.note.empty() && !options.quiet) PrintError(InputDisplayName(input) + ": " + result.note);

    std::vector<std::string> errors;
    const int status = options.parts > 0
                           ? WriteMessages(result.text, options, options.output, errors, AtPath::Followed)
                           : FinishText(result, keepText, toStdout, sink, toFile);
    return Finish(result, options, status, showProgress, errors);
}

// The text kept or streamed to its sink ends there: kOk or kWriteError.
int FinishText(const PictureResult& result, bool keepText, bool toStdout, TextSink& sink, FileSink& toFile)
{
    int status = kOk;
    const bool keptTextLost = keepText && !sink.Write(result.text);
    if (toStdout && (keptTextLost || result.sinkFailed || std::fflush(stdout) != 0)) {
        PrintError("cannot write standard output");
        status = kWriteError;
    }
    if (!toStdout && (keptTextLost || result.sinkFailed || !toFile.Commit())) {
        PrintError("cannot write " + toFile.Path() + ": " + toFile.Error());
        status = kWriteError;
    }
    return status;
}

// The other outputs, the messages and the status after the text.
int Finish(const PictureResult& result, const CliOptions& options, int status, bool showProgress,
           std::vector<std::string>& errors)
{
    status = WorseStatus(status, WritePictureOutputs(result, std::string(), options.preview, errors, AtPath::Followed));
    if (!options.png.empty()) status = WorseStatus(status, WriteTextPicture(result, options, errors));
    for (const std::string& e : errors) PrintError(e);
    if (status != kOk) return status;

    if (result.status == kSplitError) {
        std::fprintf(stderr, "%s\n%s\n", kConversionErrorCaption,
                     result.splitError.c_str());
        return kSplitError;
    }
    if (showProgress) std::fprintf(stderr, "%s\n", FinishedStatusText(result.markTotal, result.charTotal).c_str());
    return kOk;
}

}  // namespace

int main(int argc, char** argv)
{
    const ParseOutcome parsed = ParseCliArguments(argc, argv);
    switch (parsed.kind) {
    case ParseOutcome::Help:
        std::fputs(parsed.message.c_str(), stdout);
        return kOk;
    case ParseOutcome::Version:
        std::fputs(parsed.message.c_str(), stdout);
        return kOk;
    case ParseOutcome::UsageError:
        PrintError(parsed.message);
        std::fprintf(stderr, "%s\n", ShortUsage().c_str());
        return kUsage;
    case ParseOutcome::Run:
        break;
    }
    // --for counts as the site does with the Unicode module.
    if (parsed.options.site.site) {
        std::string why;
        if (!OpenSiteCount(why)) {
            PrintError(why);
            return kUsage;
        }
    }
    // Before anything starts a thread (see decoder_server.h), and only when
    // a picture may need a decoder's process: PNG and JPEG files are read
    // here, and the fork would cost their runs its copied pages for nothing.
    // A picture found to need one after all is decoded in a process forked
    // from this one.
    const std::vector<std::string>& inputs = parsed.options.inputs;
    if (!std::all_of(inputs.begin(), inputs.end(), ReadByRowsHere)) StartDecoderServer();
    if (!parsed.options.outputDir.empty()) return ConvertBatch(parsed.options);
    return Convert(parsed.options);
}
