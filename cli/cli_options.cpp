#include "cli_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "cell_geometry.h"
#include "font_list.h"
#include "glyph_stamps.h"
#include "prepared_size.h"
#include "murgle_version.h"

namespace {

const char kProgram[] = "murgleimg-cli";
const char kVersion[] = MURGLE_VERSION;

constexpr int kTintMin = 25, kTintMax = 35, kTintBase = 55;
constexpr long kSplitMax = 999999999;
constexpr long kMaxLengthMax = 999999999;
constexpr int kThresholdMin = 1, kThresholdMax = 255;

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
    {wxCMD_LINE_OPTION, nullptr, "font",
     "make the text for this font (a fontconfig name such as \"DejaVu Sans\", or a font file): marks chosen "
     "from its own ink, for grey pictures",
     wxCMD_LINE_VAL_STRING, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "png", "with --font: also draw the text as that font draws it into FILE (PNG)",
     wxCMD_LINE_VAL_STRING, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "columns",
     "scale the picture so that every row has N clusters, border included, 1..4000", wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "rows", "scale the picture so that the text has at most N rows, 1..4000",
     wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "threshold",
     "black and white: grey below N (1..255) is black; auto: Otsu's level for the picture", wxCMD_LINE_VAL_STRING,
     kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "dither", "black and white by Floyd-Steinberg dithering", wxCMD_LINE_VAL_NONE,
     kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "invert", "swap black and white (without them: invert the colours)",
     wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "line-breaks", "end rows with br (<br/>, default) or newline (a line feed)",
     wxCMD_LINE_VAL_STRING, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "max-length",
     "the most columns whose text is at most N long, 1..999999999 (see --count)", wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "count",
     "how --max-length counts: code-points (default), utf16 or clusters", wxCMD_LINE_VAL_STRING, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "max-pixels", "refuse images of more pixels than this (default 200000000)",
     wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "no-orient",
     "keep the stored orientation of a photograph (its Exif tag) or a HEIF or AVIF picture", wxCMD_LINE_VAL_NONE,
     kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "progress", "show a progress bar even when standard error is no terminal",
     wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_SWITCH, "q", "quiet", "print nothing but errors", wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_OPTION, nullptr, "output-dir", "convert every IMAGE, writing DIR/NAME.txt (made if missing)",
     wxCMD_LINE_VAL_STRING, kNoFlags},
    {wxCMD_LINE_SWITCH, nullptr, "previews", "with --output-dir: also write DIR/NAME.xhtml, the preview document",
     wxCMD_LINE_VAL_NONE, kNoFlags},
    {wxCMD_LINE_OPTION, "j", "jobs", "with --output-dir: convert N pictures at once, 1..128 (default: one a core)",
     wxCMD_LINE_VAL_NUMBER, kNoFlags},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "IMAGE", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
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

// Options of many pictures in one call, and what cannot go with them.
bool ReadBatchOptions(const wxCmdLineParser& parser, CliOptions& o, wxString& error)
{
    parser.Found("output-dir", &o.outputDir);
    o.previews = parser.Found("previews");
    ReadRanged(parser, "jobs", 1, kMaxJobs, o.jobs, error);
    if (!error.empty()) return false;
    const bool batch = parser.Found("output-dir");
    const bool stdinGiven = std::find(o.inputs.begin(), o.inputs.end(), "-") != o.inputs.end();
    if (batch && o.outputDir.empty()) error = "--output-dir needs a directory name";
    else if (stdinGiven && o.inputs.size() > 1)
        error = "standard input (-) can only be converted alone: save it to a file to convert it with others";
    else if (!batch && o.inputs.size() > 1)
        error = "several images need --output-dir DIR, where each is written as NAME.txt";
    else if (!batch && o.previews) error = "--previews needs --output-dir DIR (for one image, use --preview FILE)";
    else if (batch && parser.Found("output")) error = "-o names one file: with --output-dir, texts are written as DIR/NAME.txt";
    else if (batch && parser.Found("preview"))
        error = "--preview names one file: with --output-dir, use --previews to write DIR/NAME.xhtml";
    else if (batch && stdinGiven)
        error = "standard input (-) has no name to write under in --output-dir: convert it with -o FILE instead";
    return error.empty();
}

// The preparation, line-break and length options; the grid (sliders and
// border) must be read already, as the fewest columns depend on it.
void ReadPreparation(const wxCmdLineParser& parser, CliOptions& o, wxString& error)
{
    PreparationOptions& p = o.prepare;
    if (ReadRanged(parser, "columns", 1, kColumnsMax, p.columns, error) && p.columns < FewestColumns(o.run)) {
        error = wxString::Format("--columns %d is too few: at --width %d the border alone makes %d columns "
                                 "(give at least %d, or --no-border)",
                                 p.columns, o.run.widthSlider, FewestColumns(o.run), FewestColumns(o.run));
        return;
    }
    ReadRanged(parser, "rows", 1, kRowsMax, p.rows, error);
    if (!error.empty()) return;
    wxString threshold;
    if (parser.Found("threshold", &threshold)) {
        long level;
        if (threshold == "auto") p.tone = ToneMode::Automatic;
        else if (threshold.ToLong(&level) && level >= kThresholdMin && level <= kThresholdMax) {
            p.tone = ToneMode::Threshold;
            p.threshold = static_cast<int>(level);
        } else {
            error = wxString::Format("--threshold must be auto or a whole number from %d to %d (got '%s')",
                                     kThresholdMin, kThresholdMax, threshold);
            return;
        }
    }
    if (parser.Found("dither")) {
        if (p.tone != ToneMode::Colour) {
            error = "--threshold and --dither both make the picture black and white: give one of them";
            return;
        }
        p.tone = ToneMode::Dither;
    }
    p.invert = parser.Found("invert");
    wxString breaks;
    if (parser.Found("line-breaks", &breaks)) {
        if (breaks == "newline") o.plainLineBreaks = true;
        else if (breaks != "br") {
            error = wxString::Format("--line-breaks must be br or newline (got '%s')", breaks);
            return;
        }
    }
    int maxLength;
    if (ReadRanged(parser, "max-length", 1, kMaxLengthMax, maxLength, error)) o.maxLength = maxLength;
    if (!error.empty()) return;
    wxString count;
    if (parser.Found("count", &count)) {
        if (count == "code-points") o.lengthUnit = LengthUnit::CodePoints;
        else if (count == "utf16") o.lengthUnit = LengthUnit::Utf16;
        else if (count == "clusters") o.lengthUnit = LengthUnit::Clusters;
        else {
            error = wxString::Format("--count must be one of code-points, utf16, clusters (got '%s')", count);
            return;
        }
        if (o.maxLength == 0) error = "--count says how --max-length counts: give --max-length too";
    }
}

// --font and --png. The font is measured here, once for every picture.
void ReadFont(const wxCmdLineParser& parser, CliOptions& o, wxString& error)
{
    wxString name;
    const bool pngGiven = parser.Found("png", &o.png);
    if (!parser.Found("font", &name)) {
        if (pngGiven) error = "--png draws the text in the font it was made for: give --font too";
        return;
    }
    if (pngGiven && !o.outputDir.empty()) {
        error = "--png names one file: it cannot be used with --output-dir";
        return;
    }
    FontFile file;
    std::string why;
    if (!FindFontFile(name.utf8_string(), file, why)) {
        error = wxString::FromUTF8(why) + " (" + wxString(kFontListHint) + ")";
        return;
    }
    o.font = CachedFontModel(file, static_cast<char32_t>(o.fillChar), kTextSizePx, GlyphStampTable::SortedMarks(), why);
    if (!o.font) error = wxString::FromUTF8(why);
    o.run.font = o.font.get();
}

wxString HelpText(wxCmdLineParser& parser)
{
    return parser.GetUsageString() +
           "\nConverts IMAGE (any format the toolkit reads, WebP, AVIF, HEIF or SVG; - for standard\n"
           "input) into text art of stacked combining marks, rows joined with <br/>, written as\n"
           "UTF-8. A photograph is turned upright as its orientation tag says (see --no-orient).\n"
           "\nMany pictures in one call: --output-dir DIR IMAGE... converts each IMAGE with the\n"
           "same options into DIR/NAME.txt (NAME: the file name less its last extension), and\n"
           "with --previews also DIR/NAME.xhtml. A picture that fails does not stop the others;\n"
           "messages come in the order of the inputs.\n"
           "\nExit status (of a batch: the worst that occurred, 4 before 3 before 5 before 1, as a\n"
           "lost output is worse than one cut short, that worse than one the options could not\n"
           "make, and that worse than a picture that cannot be read):\n"
           "  0  success\n"
           "  1  the image cannot be read (missing, not an image, damaged, too large)\n"
           "  2  usage error (nothing is converted)\n"
           "  3  a row is longer than the split size; the text so far is still written\n"
           "  4  an output file cannot be written\n"
           "  5  even the fewest columns give a text longer than --max-length\n";
}

}  // namespace

void PrintError(const wxString& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, static_cast<const char*>(message.utf8_str()));
}

wxString ShortUsage()
{
    return wxString::Format("Usage: %s [OPTIONS] IMAGE, or %s [OPTIONS] --output-dir DIR IMAGE... (see %s --help)",
                            kProgram, kProgram, kProgram);
}

ParseOutcome ParseCliArguments(int argc, char** argv)
{
    ParseOutcome outcome;
    // A lone "-" names standard input, but the parser would take it for an
    // option: it is passed after "--", where the parser takes it as IMAGE.
    std::vector<char*> args;
    int stdinGiven = 0;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const bool isValue = i > 0 && TakesValue(wxString(argv[i - 1]));
        if (i > 0 && !optionsEnded && std::strcmp(argv[i], "-") == 0 && !isValue) {
            ++stdinGiven;
            continue;
        }
        if (i > 0 && std::strcmp(argv[i], "--") == 0) optionsEnded = true;
        args.push_back(argv[i]);
    }
    char endOfOptions[] = "--", standardInput[] = "-";
    if (stdinGiven) {
        if (!optionsEnded) args.push_back(endOfOptions);
        args.insert(args.end(), stdinGiven, standardInput);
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
    if (parser.GetParamCount() == 0) {
        error = "IMAGE is missing: name an image file, or - for standard input";
        return outcome;
    }
    for (std::size_t i = 0; i < parser.GetParamCount(); ++i) o.inputs.push_back(parser.GetParam(i));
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
    if (!error.empty() || !ReadBatchOptions(parser, o, error)) return outcome;
    o.run.prepare.border = !parser.Found("no-border");
    ReadFont(parser, o, error);
    if (!error.empty()) return outcome;
    ReadPreparation(parser, o, error);
    if (!error.empty()) return outcome;

    o.run.prepare.blur = parser.Found("blur");
    o.speed = !parser.Found("no-speed");
    o.block = parser.Found("block");
    o.orientation = parser.Found("no-orient") ? Orientation::AsStored : Orientation::Upright;
    o.progress = parser.Found("progress");
    o.quiet = parser.Found("quiet");
    outcome.kind = ParseOutcome::Run;
    return outcome;
}
