#include "cli_options.h"

#include <cstring>
#include <vector>

#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "cell_geometry.h"
#include "murgle_version.h"

namespace {

const char kProgram[] = "murgleimg-cli";
const char kVersion[] = MURGLE_VERSION;

constexpr int kTintMin = 25, kTintMax = 35, kTintBase = 55;
constexpr long kSplitMax = 999999999;

constexpr int kNoFlags = 0;
const wxCmdLineEntryDesc kEntries[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "show this help and exit", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, nullptr, "version", "show the version and exit", wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_OPTION, "o", "output", "write the text to FILE instead of standard output", wxCMD_LINE_VAL_STRING,
     kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "preview", "also write the XHTML preview document to FILE", wxCMD_LINE_VAL_STRING,
     kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "fill", "fill character: dot (default), nbsp, minus or comma", wxCMD_LINE_VAL_STRING,
     kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "tint", "number of marks, 25..35 (threshold 55 - N); default threshold 20",
     wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "width", "width slider, 90..180 (default 180: a cell every 6 pixels)",
     wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "height", "height slider, 90..180 (default 180: a row every 20 pixels)",
     wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "no-border", "do not add the 10 pixel white border", wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "blur", "blur the image first (for very thin lines)", wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "no-speed", "stack every cell (no blank/solid shortcut)", wxCMD_LINE_VAL_NONE,
     kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "block", "block mode: keep trailing fill characters", wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "split", "split into input boxes of fewer than N chars, 0..999999999",
     wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "max-pixels", "refuse images of more pixels than this (default 200000000)",
     wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "no-orient",
     "keep the stored orientation of a photograph (its Exif tag) or a HEIF or AVIF picture", wxCMD_LINE_VAL_NONE,
     kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "progress", "show a progress bar even when standard error is no terminal",
     wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_SWITCH, "q", "quiet", "print nothing but errors", wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "IMAGE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, kNoFlags},
};

// The parser writes its complaints through the message output; keep them
// so they can be shown our way.
class CollectingOutput : public wxMessageOutput {
public:
    void Output(const wxString& text) override { collected += text; }
    wxString collected;
};

class ScopedMessageOutput {
public:
    explicit ScopedMessageOutput(wxMessageOutput* output) : previous_(wxMessageOutput::Set(output)) {}
    ~ScopedMessageOutput() { wxMessageOutput::Set(previous_); }

private:
    wxMessageOutput* previous_;
};

bool ReadRanged(const wxCmdLineParser& parser, const char* name, long min, long max, int& value,
                wxString& error)
{
    long v;
    if (!parser.Found(name, &v)) return false;
    if (v < min || v > max) {
        error = wxString::Format("--%s must be a whole number from %ld to %ld (got %ld)", name, min, max, v);
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Options whose value is the next argument.
bool TakesValue(const wxString& arg)
{
    for (const auto& e : kEntries) {
        if (e.kind != wxCMD_LINE_OPTION) continue;
        if ((e.shortName && arg == wxString("-") + e.shortName) || (e.longName && arg == wxString("--") + e.longName))
            return true;
    }
    return false;
}

wxString HelpText(wxCmdLineParser& parser)
{
    return parser.GetUsageString() +
           "\nConverts IMAGE (any format the toolkit reads, WebP, AVIF, HEIF or SVG; - for standard\n"
           "input) into text art of stacked combining marks, rows joined with <br/>, written as\n"
           "UTF-8. A photograph is turned upright as its orientation tag says (see --no-orient).\n"
           "\nExit status:\n"
           "  0  success\n"
           "  1  the image cannot be read (missing, not an image, damaged, too large)\n"
           "  2  usage error\n"
           "  3  a row is longer than the split size; the text so far is still written\n"
           "  4  an output file cannot be written\n";
}

}  // namespace

wxString ShortUsage()
{
    return wxString::Format("Usage: %s [OPTIONS] IMAGE (see %s --help)", kProgram, kProgram);
}

ParseOutcome ParseCliArguments(int argc, char** argv)
{
    ParseOutcome outcome;
    // A lone "-" names standard input, but the parser would take it for an
    // option: it is passed after "--", where the parser takes it as IMAGE.
    std::vector<char*> args;
    bool stdinGiven = false, optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const bool isValue = i > 0 && TakesValue(wxString(argv[i - 1]));
        if (i > 0 && !optionsEnded && std::strcmp(argv[i], "-") == 0 && !isValue) {
            stdinGiven = true;
            continue;
        }
        if (i > 0 && std::strcmp(argv[i], "--") == 0) optionsEnded = true;
        args.push_back(argv[i]);
    }
    char endOfOptions[] = "--", standardInput[] = "-";
    if (stdinGiven) {
        if (!optionsEnded) args.push_back(endOfOptions);
        args.push_back(standardInput);
    }
    wxCmdLineParser parser(kEntries);
    parser.SetCmdLine(static_cast<int>(args.size()), args.data());
    parser.SetLogo(wxString::Format("%s %s: turns an image into text art of combining marks.", kProgram, kVersion));

    CollectingOutput collected;
    int result;
    {
        ScopedMessageOutput scoped(&collected);
        result = parser.Parse(false);
    }
    if (result == -1) {
        outcome.kind = ParseOutcome::Help;
        outcome.message = HelpText(parser);
        return outcome;
    }
    if (result != 0) {
        outcome.message = collected.collected.Strip(wxString::both);
        if (outcome.message.empty()) outcome.message = "invalid command line";
        return outcome;
    }
    if (parser.Found("version")) {
        outcome.kind = ParseOutcome::Version;
        outcome.message = wxString::Format("%s %s\n", kProgram, kVersion);
        return outcome;
    }

    CliOptions& o = outcome.options;
    wxString& error = outcome.message;
    if (parser.GetParamCount() != 1) {
        error = "IMAGE is missing: name an image file, or - for standard input";
        return outcome;
    }
    o.input = parser.GetParam(0);
    parser.Found("output", &o.output);
    parser.Found("preview", &o.preview);
    wxString fill;
    if (parser.Found("fill", &fill)) {
        if (fill == "dot") o.fillChar = wxT('.');
        else if (fill == "nbsp") o.fillChar = wxChar(0x00A0);
        else if (fill == "minus") o.fillChar = wxT('-');
        else if (fill == "comma") o.fillChar = wxT(',');
        else {
            error = wxString::Format("--fill must be one of dot, nbsp, minus, comma (got '%s')", fill);
            return outcome;
        }
    }
    int tint;
    if (ReadRanged(parser, "tint", kTintMin, kTintMax, tint, error)) {
        o.tintGiven = true;
        o.tintThreshold = kTintBase - tint;
    }
    ReadRanged(parser, "width", kSizeSliderMin, kSizeSliderMax, o.run.widthSlider, error);
    ReadRanged(parser, "height", kSizeSliderMin, kSizeSliderMax, o.run.heightSlider, error);
    if (ReadRanged(parser, "split", 0, kSplitMax, o.splitSize, error)) o.split = true;
    long maxPixels;
    if (parser.Found("max-pixels", &maxPixels)) {
        if (maxPixels < 1) error = wxString::Format("--max-pixels must be a whole number of at least 1 (got %ld)", maxPixels);
        else o.maxPixels = static_cast<std::uint64_t>(maxPixels);
    }
    if (!error.empty()) return outcome;

    o.run.prepare.border = !parser.Found("no-border");
    o.run.prepare.blur = parser.Found("blur");
    o.speed = !parser.Found("no-speed");
    o.block = parser.Found("block");
    o.orientation = parser.Found("no-orient") ? Orientation::AsStored : Orientation::Upright;
    o.progress = parser.Found("progress");
    o.quiet = parser.Found("quiet");
    outcome.kind = ParseOutcome::Run;
    return outcome;
}
