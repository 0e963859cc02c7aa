/*
 * Turns the program's arguments into a ParseOutcome: help, version, a run with its options, or a
 * message saying what is wrong. The arguments are first reordered so that a lone "-" comes last,
 * then parsed against a list built from OptionTable, and the values are stored through each table
 * row's setters. Checks across several options follow, and the first to write an error ends the
 * parsing. The parsed options are matched to table rows by index, so both lists must keep the same
 * order. Fonts are also found and measured here, before a picture is opened.
 */
#include "cli_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>


#include "cell_geometry.h"
#include "command_line.h"
#include "font_list.h"
#include "glyph_stamps.h"
#include "prepared_size.h"
#include "exit_status.h"
#include "murgle_version.h"
#include "option_table.h"
#include "printf_text.h"

namespace {

const char kProgram[] = "murgleimg-cli";
// The macro has to be a string literal, as it initialises an array.
const char kVersion[] = MURGLE_VERSION;

// The parser's view of the option table, made once.
const std::vector<CommandOption>& Options()
{
    // Keeps the rows in OptionTable's order, which Found and ReadTable rely on when they use a
    // row's index in line.options.
    static const std::vector<CommandOption> options = [] {
        std::vector<CommandOption> list;
        for (const OptionRow& row : OptionTable()) {
            CommandOption option;
            option.shortName = row.shortName;
            option.longName = row.longName;
            // A row that is neither a switch nor a number goes to the parser as text, even if it
            // also takes numbers; ReadTable sorts that out.
            option.value = row.kind == OptionKind::Switch   ? CommandOption::None
                           : row.kind == OptionKind::Number ? CommandOption::Number
                                                            : CommandOption::Text;
            // The help row is recognised by its long name, so renaming it in the table means
            // changing this line too.
            option.isHelp = std::strcmp(row.longName, "help") == 0;
            list.push_back(option);
        }
        return list;
    }();
    return options;
}

// Whether the option `longName` was given.
bool Found(const CommandLine& line, const char* longName)
{
    // A name that is not in the table gives false without complaint, so the names passed here must
    // follow the table's spelling.
    const std::vector<OptionRow>& table = OptionTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].longName, longName) == 0) return line.options[i].found;
    return false;
}

// Every option given, read through its row: a value out of its row's range
// or not among its words is the first error.
void ReadTable(const CommandLine& line, CliOptions& o, std::string& error)
{
    // Goes through the table, not the command line: of two bad values, the one whose row comes
    // first is reported. On an error `o` is left partly filled.
    const std::vector<OptionRow>& table = OptionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const OptionRow& row = table[i];
        const CommandLine::Given& given = line.options[i];
        if (!given.found) continue;
        switch (row.kind) {
        case OptionKind::Switch:
            // A switch without a setter changes nothing here and has to be asked for through
            // Found.
            if (row.setSwitch) row.setSwitch(o);
            break;
        case OptionKind::Number: {
            const long v = given.number;
            // A max of 0 means no upper limit, while min always applies: with min 1 and max 0,
            // 5000 passes and 0 is refused.
            if (v < row.min || (row.max > 0 && v > row.max)) {
                error = row.BadValue(std::to_string(v));
                return;
            }
            row.setNumber(o, v);
            break;
        }
        case OptionKind::Text: {
            long n;
            // A number within the row's range goes to setNumber. Everything else, a number out of
            // range included, is offered to setText as a word and is an error if that refuses it.
            if (row.takesNumber && ToWholeNumber(given.text, n) && n >= row.min && (row.max == 0 || n <= row.max))
                row.setNumber(o, n);
            else if (!row.setText(o, given.text)) {
                error = row.BadValue(given.text);
                return;
            }
            break;
        }
        }
    }
}

// Options whose value is the next argument.
bool TakesValue(const char* arg)
{
    // Tells WithStandardInputLast whether the argument after `arg` is already spoken for. Only a
    // whole name matches: after "--name=5" the value is already given, so the next argument is
    // free.
    if (arg[0] != '-') return false;
    for (const OptionRow& row : OptionTable()) {
        if (row.kind == OptionKind::Switch) continue;
        // Testing arg[1] first keeps arg + 2 within the string when `arg` is a lone "-".
        if ((row.shortName && std::strcmp(arg + 1, row.shortName) == 0) ||
            (arg[1] == '-' && std::strcmp(arg + 2, row.longName) == 0))
            return true;
    }
    return false;
}

// Options of many pictures in one call, and what cannot go with them.
bool CheckBatchOptions(const CommandLine& parser, const CliOptions& o, std::string& error)
{
    // Needs o.inputs filled and `error` empty on entry, since an empty `error` is the result for
    // success. The first rule that applies gives the message.
    const bool batch = Found(parser, "output-dir");
    const bool stdinGiven = std::find(o.inputs.begin(), o.inputs.end(), "-") != o.inputs.end();
    // Standard input among several images is tested before the missing --output-dir, since
    // advising that option would lead the user straight into another refusal.
    if (batch && o.outputDir.empty()) error = "--output-dir needs a directory name";
    else if (stdinGiven && o.inputs.size() > 1)
        error = "standard input (-) can only be converted alone: save it to a file to convert it with others";
    else if (!batch && o.inputs.size() > 1)
        error = "several images need --output-dir DIR, where each is written as NAME.txt";
    else if (!batch && o.previews) error = "--previews needs --output-dir DIR (for one image, use --preview FILE)";
    else if (batch && Found(parser, "output")) error = "-o names one file: with --output-dir, texts are written as DIR/NAME.txt";
    else if (batch && Found(parser, "preview"))
        error = "--preview names one file: with --output-dir, use --previews to write DIR/NAME.xhtml";
    else if (batch && stdinGiven)
        error = "standard input (-) has no name to write under in --output-dir: convert it with -o FILE instead";
    return error.empty();
}

// --for and --parts: the site sets the limit, its count and the line
// breaks; messages are written as files of their own.
void ApplySite(const CommandLine& parser, CliOptions& o, std::string& error)
{
    // Without a site the user's own length options stand, and --parts has no limit to cut by.
    if (!o.site.site) {
        if (o.parts > 0) error = "--parts cuts the text into messages for --for SITE: give --for too";
        return;
    }
    // Giving one of these together with --for is refused instead of silently overridden.
    if (Found(parser, "max-length") || Found(parser, "count") || Found(parser, "line-breaks")) {
        error = "--for sets --max-length, --count and --line-breaks as the site needs them: give --for without them";
        return;
    }
    if (o.parts > 0 && o.split) {
        error = "--split and --parts both cut the text: give one of them";
        return;
    }
    // The messages' file names are made from the output's name, which standard output does not
    // have.
    if (o.parts > 0 && o.outputDir.empty() && (o.output.empty() || o.output == "-")) {
        error = "--parts writes NAME.1.txt, NAME.2.txt, ...: give -o NAME.txt or --output-dir DIR";
        return;
    }
    // Set after all refusals. plainLineBreaks also makes CliHost take the rows as characters and
    // pass them through FinishedText, instead of accepting ready UTF-8.
    o.maxLength = o.site.limit;
    o.plainLineBreaks = true;
}

// What the preparation and length options ask of each other; the grid
// (sliders and border) decides the fewest columns.
void CheckPreparation(const CommandLine& parser, const CliOptions& o, std::string& error)
{
    // Comes after ReadFont because FewestColumns is given o.run, the font included. A column count
    // of 0 skips the check; if the fewest were 6, 5 would be refused and 6 accepted.
    const PreparationOptions& p = o.prepare;
    if (p.columns > 0 && p.columns < FewestColumns(o.run))
        error = PrintfText("--columns %d is too few: at --width %d the border alone makes %d columns "
                           "(give at least %d, or --no-border)",
                           p.columns, o.run.widthSlider, FewestColumns(o.run), FewestColumns(o.run));
    else if (Found(parser, "threshold") && Found(parser, "dither"))
        error = "--threshold and --dither both make the picture black and white: give one of them";
    else if (Found(parser, "count") && o.maxLength == 0)
        error = "--count says how --max-length counts: give --max-length too";
}

// --font and --png. The font is measured here, once for every picture.
void ReadFont(CliOptions& o, std::string& error)
{
    // Without a font name o.run.font is left as it was, and --png has no font to draw in.
    if (o.fontName.empty()) {
        if (!o.png.empty()) error = "--png draws the text in the font it was made for: give --font too";
        return;
    }
    if (!o.png.empty() && !o.outputDir.empty()) {
        error = "--png names one file: it cannot be used with --output-dir";
        return;
    }
    FontFile file;
    std::string why;
    if (!FindFontFile(o.fontName, file, why)) {
        error = why + " (" + kFontListHint + ")";
        return;
    }
    // Depends on ReadTable having stored the fill character, which the font is measured with.
    o.font = CachedFontModel(file, static_cast<char32_t>(o.fillChar), kTextSizePx, GlyphStampTable::SortedMarks(), why);
    // A null model is an error explained by `why`. o.run.font is a plain pointer into o.font, so
    // o.font has to keep the model for as long as o.run is used.
    if (!o.font) error = why;
    o.run.font = o.font.get();
}

// `helps` and Options() are both made by walking OptionTable, so a help line and its option share
// an index. The usage part shows the name the program was called by, the heading its fixed name.
std::string HelpText(const std::string& program)
{
    std::vector<std::string> helps;
    for (const OptionRow& row : OptionTable()) helps.push_back(row.HelpLine());
    const std::string usage = std::string(kProgram) + " " + kVersion +
                              ": turns an image into text art of combining marks.\n" +
                              UsageText(program, Options(), helps, "IMAGE");
    return usage +
           "\nConverts IMAGE (any format the toolkit reads, WebP, AVIF, HEIF, JPEG XL or SVG; - for\n"
           "standard input) into text art of stacked combining marks, rows joined with <br/>,\n"
           "written as UTF-8. A photograph is turned upright as its orientation tag says\n"
           "(see --no-orient).\n"
           "\nMany pictures in one call: --output-dir DIR IMAGE... converts each IMAGE with the\n"
           "same options into DIR/NAME.txt (NAME: the file name less its last extension), and\n"
           "with --previews also DIR/NAME.xhtml. A picture that fails does not stop the others;\n"
           "messages come in the order of the inputs.\n"
           "\n" + ExitStatusHelp();
}

// The arguments as the parser takes them. A lone "-" names standard input,
// and is passed after "--", last, where nothing can take it for an option
// or an option's value.
std::vector<char*> WithStandardInputLast(int argc, char** argv)
{
    // Static, because the returned vector holds pointers to them after the function has ended.
    static char endOfOptions[] = "--", standardInput[] = "-";
    std::vector<char*> args;
    int stdinGiven = 0;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        // In "-o - cat.png" the dash is the value of -o and stays where it is.
        const bool isValue = i > 0 && TakesValue(argv[i - 1]);
        // "- -o out.txt" becomes "-o out.txt -- -". After a "--" from the user, a dash is already
        // a plain parameter and needs no moving.
        if (i > 0 && !optionsEnded && std::strcmp(argv[i], "-") == 0 && !isValue) {
            ++stdinGiven;
            continue;
        }
        if (i > 0 && std::strcmp(argv[i], "--") == 0) optionsEnded = true;
        args.push_back(argv[i]);
    }
    if (stdinGiven) {
        // If the user gave "--", the dashes go after it and a second one is not added.
        if (!optionsEnded) args.push_back(endOfOptions);
        // Puts back as many dashes as were taken out, so that "- -" still counts as two inputs and
        // CheckBatchOptions can refuse it.
        args.insert(args.end(), stdinGiven, standardInput);
    }
    return args;
}

}  // namespace

void PrintError(const std::string& message)
{
    // The message is an argument and not the format, so a percent sign in a file name is printed
    // as it is.
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

std::string ShortUsage()
{
    return PrintfText("Usage: %s [OPTIONS] IMAGE, or %s [OPTIONS] --output-dir DIR IMAGE... (see %s --help)",
                            kProgram, kProgram, kProgram);
}

// The order of the steps matters: each check reads what the ones before it have stored, and
// returns at the first message.
ParseOutcome ParseCliArguments(int argc, char** argv)
{
    ParseOutcome outcome;
    const std::vector<char*> given = WithStandardInputLast(argc, argv);
    const CommandLine parser = ReadCommandLine(Options(), std::vector<std::string>(given.begin(), given.end()));
    if (parser.outcome == CommandLine::Help) {
        outcome.kind = ParseOutcome::Help;
        outcome.message = HelpText(argc > 0 ? argv[0] : kProgram);
        return outcome;
    }
    if (parser.outcome == CommandLine::Mistake) {
        outcome.message = parser.mistake;
        return outcome;
    }
    // Tested before the missing IMAGE, so that --version works alone.
    if (Found(parser, "version")) {
        outcome.kind = ParseOutcome::Version;
        outcome.message = std::string(kProgram) + " " + kVersion + "\n";
        return outcome;
    }

    // Both refer into `outcome`, so what the checks write is already in the value returned.
    CliOptions& o = outcome.options;
    std::string& error = outcome.message;
    if (parser.params.empty()) {
        error = "IMAGE is missing: name an image file, or - for standard input";
        return outcome;
    }
    for (const std::string& param : parser.params) o.inputs.push_back(param);
    ReadTable(parser, o, error);
    if (!error.empty() || !CheckBatchOptions(parser, o, error)) return outcome;
    ApplySite(parser, o, error);
    if (!error.empty()) return outcome;
    // Finding and measuring a font is more work than comparing options, so the cheaper checks come
    // first, apart from CheckPreparation, which needs the result.
    ReadFont(o, error);
    if (!error.empty()) return outcome;
    CheckPreparation(parser, o, error);
    if (!error.empty()) return outcome;
    // The one place that allows a run: each earlier return after a mistake leaves `kind` as
    // constructed, with the reason in `message`.
    outcome.kind = ParseOutcome::Run;
    return outcome;
}
