/*
 * Holds the command line's options as data, one row each with its names, help text, accepted
 * values and a setter that stores the value in CliOptions. Small builders make the rows by kind,
 * MakeTable lists them, and OptionTable builds that list once and shares it. The help line and the
 * message for a bad value are both made from a row's own range and words, so a changed limit shows
 * in both. The setters check little themselves: whoever calls a number setter must have held the
 * value to the row's range.
 */
#include "option_table.h"

#include <string>

#include "cell_geometry.h"
#include "cli_options.h"
#include "input_file.h"
#include "preparation_options.h"
#include "site_presets.h"

namespace {

// A tint of N is stored as the threshold 55 - N, so 25 to 35 gives thresholds from 30 down to 20;
// more marks mean a lower threshold.
constexpr int kTintMin = 25, kTintMax = 35, kTintBase = 55;
// Must stay within an int, since the setter of --split narrows the long it is given.
constexpr long kSplitMax = 999999999;
constexpr long kMaxLengthMax = 999999999;
constexpr int kThresholdMin = 1, kThresholdMax = 255;
constexpr int kPartsMax = 999;

// The fill characters by the words that name them.
struct FillWord {
    // Words looks for a member of exactly this name in the entries of any table it is given.
    const char* word;
    char32_t fill;
};
// The first entry is the one Words marks as the default in the help. That mark sets nothing, so it
// has to agree with the value CliOptions starts with.
const FillWord kFills[] = {{"dot", U'.'}, {"nbsp", U'\u00A0'}, {"minus", U'-'}, {"comma", U','}};

// How --max-length counts, by the words that name each way.
struct CountWord {
    const char* word;
    LengthUnit unit;
};
// Here too the first entry is shown as the default, so the order matters.
const CountWord kCounts[] = {
    {"code-points", LengthUnit::CodePoints}, {"utf16", LengthUnit::Utf16}, {"clusters", LengthUnit::Clusters}};

// "a, b or c" with each word's gloss and the default marked.
std::string Listed(const std::vector<OptionWord>& words)
{
    // For the fill words this gives "dot (default), nbsp, minus or comma". A word with a form is
    // shown by that form, and a gloss and the default mark share one pair of brackets. No words
    // give an empty string.
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
        out += words[i].form.empty() ? words[i].word : words[i].form;
        std::string note = words[i].gloss;
        if (words[i].isDefault) note += note.empty() ? "default" : ", default";
        if (!note.empty()) out += " (" + note + ")";
    }
    return out;
}

// Changes the first occurrence only, and leaves the text alone when there is none, so it can be
// run on help texts without a placeholder.
void Replace(std::string& text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

// What every row has: its kind, names and help line.
OptionRow Row(OptionKind kind, const char* shortName, const char* longName, std::string help)
{
    // `shortName` may be null for an option with no one-letter name, but `longName` may not:
    // FindOption and BadValue both make use of it as a string. Names are kept without their
    // dashes.
    OptionRow row;
    row.kind = kind;
    row.shortName = shortName;
    row.longName = longName;
    row.help = std::move(help);
    return row;
}

OptionRow Switch(const char* shortName, const char* longName, std::string help,
                 std::function<void(CliOptions&)> set = nullptr)
{
    OptionRow row = Row(OptionKind::Switch, shortName, longName, std::move(help));
    // Without a setter, as for help and version, this stays empty, and calling an empty
    // std::function throws. Such rows have to be recognised before any call.
    row.setSwitch = std::move(set);
    return row;
}

OptionRow Number(const char* shortName, const char* longName, std::string help, long min, long max,
                 std::function<void(CliOptions&, long)> set)
{
    OptionRow row = Row(OptionKind::Number, shortName, longName, std::move(help));
    // A flag apart from the kind, because a text option can take numbers as well; --threshold
    // does.
    row.takesNumber = true;
    row.min = min;
    // A maximum of 0 stands for no upper limit, which is how BadValue words it.
    row.max = max;
    row.setNumber = std::move(set);
    return row;
}

OptionRow Text(const char* shortName, const char* longName, std::string help,
               std::function<bool(CliOptions&, const std::string&)> set)
{
    OptionRow row = Row(OptionKind::Text, shortName, longName, std::move(help));
    // The setter returns false for a value it does not take, and true once it has stored it.
    row.setText = std::move(set);
    return row;
}

// A text option that takes one word of `table`, each setting what it names.
template <typename Entry, std::size_t N, typename Set>
OptionRow Words(const char* longName, std::string help, const Entry (&table)[N], std::vector<std::string> glosses,
                Set set)
{
    // The table is captured by reference and read each time the option is set, so it must live as
    // long as the row, which means static storage. `set` is copied into the row.
    OptionRow row = Text(nullptr, longName, std::move(help), [&table, set](CliOptions& o, const std::string& value) {
        for (const Entry& e : table)
            if (value == e.word) {
                set(o, e);
                return true;
            }
        return false;
    });
    // Glosses are matched to entries by position and may be fewer; the rest get none. Only the
    // first entry is marked as the default.
    for (std::size_t i = 0; i < N; ++i)
        row.words.push_back({table[i].word, i < glosses.size() ? glosses[i] : std::string(), i == 0, std::string()});
    return row;
}

std::vector<OptionRow> MakeTable()
{
    // Rows keep the order in which they are added here, and anything that walks the table meets
    // them in that order.
    std::vector<OptionRow> t;
    t.push_back(Switch("h", "help", "show this help and exit"));
    t.push_back(Switch(nullptr, "version", "show the version and exit"));
    t.push_back(Text("o", "output", "write the text to FILE instead of standard output",
                     [](CliOptions& o, const std::string& v) { o.output = v; return true; }));
    t.push_back(Text(nullptr, "preview", "also write the XHTML preview document to FILE",
                     [](CliOptions& o, const std::string& v) { o.preview = v; return true; }));
    t.push_back(Words("fill", "fill character: {words}", kFills, {},
                      [](CliOptions& o, const FillWord& w) { o.fillChar = w.fill; }));
    // The default threshold in the help is read from a fresh CliOptions, so the text follows if
    // that default changes.
    t.push_back(Number(nullptr, "tint",
                       "number of marks, {range} (threshold " + std::to_string(kTintBase) +
                           " - N); default threshold " + std::to_string(CliOptions().tintThreshold),
                       kTintMin, kTintMax, [](CliOptions& o, long n) {
                           // Kept apart from the threshold, so that a tint giving the default
                           // threshold can still be told from no tint at all.
                           o.tintGiven = true;
                           o.tintThreshold = kTintBase - static_cast<int>(n);
                       }));
    t.push_back(Number(nullptr, "width", "width slider, {range} (default 180: a cell every 6 pixels)", kSizeSliderMin,
                       kSizeSliderMax, [](CliOptions& o, long n) { o.run.widthSlider = static_cast<int>(n); }));
    t.push_back(Number(nullptr, "height", "height slider, {range} (default 180: a row every 20 pixels)",
                       kSizeSliderMin, kSizeSliderMax,
                       [](CliOptions& o, long n) { o.run.heightSlider = static_cast<int>(n); }));
    t.push_back(Switch(nullptr, "no-border", "do not add the 10 pixel white border",
                       [](CliOptions& o) { o.run.prepare.border = false; }));
    t.push_back(Switch(nullptr, "blur", "blur the image first (for very thin lines)",
                       [](CliOptions& o) { o.run.prepare.blur = true; }));
    t.push_back(Switch(nullptr, "no-speed", "stack every cell (no blank/solid shortcut)",
                       [](CliOptions& o) { o.speed = false; }));
    t.push_back(Switch(nullptr, "block", "block mode: keep trailing fill characters",
                       [](CliOptions& o) { o.block = true; }));
    t.push_back(Number(nullptr, "split", "split into input boxes of fewer than N chars, {range}", 0, kSplitMax,
                       [](CliOptions& o, long n) {
                           // Since 0 is within the range, the size alone could not tell whether
                           // the option was given.
                           o.split = true;
                           o.splitSize = static_cast<int>(n);
                       }));
    t.push_back(Text(nullptr, "font",
                     "make the text for this font (a fontconfig name such as \"DejaVu Sans\", or a font file): marks "
                     "chosen from its own ink, for grey pictures",
                     [](CliOptions& o, const std::string& v) { o.fontName = v; return true; }));
    t.push_back(Text(nullptr, "png", "with --font: also draw the text as that font draws it into FILE (PNG)",
                     [](CliOptions& o, const std::string& v) { o.png = v; return true; }));
    // Columns, rows, tone and inversion go into `o.prepare`, whereas border and blur above go into
    // `o.run.prepare`. A new option has to pick the right one.
    t.push_back(Number(nullptr, "columns", "scale the picture so that every row has N clusters, border included, {range}",
                       1, kColumnsMax, [](CliOptions& o, long n) { o.prepare.columns = static_cast<int>(n); }));
    t.push_back(Number(nullptr, "rows", "scale the picture so that the text has at most N rows, {range}", 1, kRowsMax,
                       [](CliOptions& o, long n) { o.prepare.rows = static_cast<int>(n); }));
    // A text row that takes numbers too: the word goes through setText and the numbers through
    // setNumber, which is filled in below.
    OptionRow threshold = Text(nullptr, "threshold",
                               "black and white: grey below N ({range}) is black; auto: Otsu's level for the picture",
                               [](CliOptions& o, const std::string& v) {
                                   if (v != "auto") return false;
                                   o.prepare.tone = ToneMode::Automatic;
                                   return true;
                               });
    // Listed for BadValue, which then says "--threshold must be auto or a whole number from 1 to
    // 255"; the help text names the word itself.
    threshold.words = {{"auto", "", false, ""}};
    threshold.takesNumber = true;
    threshold.min = kThresholdMin;
    threshold.max = kThresholdMax;
    threshold.setNumber = [](CliOptions& o, long n) {
        o.prepare.tone = ToneMode::Threshold;
        o.prepare.threshold = static_cast<int>(n);
    };
    t.push_back(threshold);
    // Shares the tone field with both forms of --threshold, so the setter that runs last decides.
    // Inversion has its own field and combines with any of them.
    t.push_back(Switch(nullptr, "dither", "black and white by Floyd-Steinberg dithering",
                       [](CliOptions& o) { o.prepare.tone = ToneMode::Dither; }));
    t.push_back(Switch(nullptr, "invert", "swap black and white (without them: invert the colours)",
                       [](CliOptions& o) { o.prepare.invert = true; }));
    // Static because the row keeps a reference to this array after MakeTable has returned; an
    // ordinary local would leave the setter reading a dead one.
    static const struct BreakWord {
        const char* word;
        bool plain;
    } kBreaks[] = {{"br", false}, {"newline", true}};
    t.push_back(Words("line-breaks", "end rows with {words}", kBreaks, {"<br/>", "a line feed"},
                      [](CliOptions& o, const BreakWord& w) { o.plainLineBreaks = w.plain; }));
    t.push_back(Number(nullptr, "max-length", "the most columns whose text is at most N long, {range} (see --count)", 1,
                       kMaxLengthMax, [](CliOptions& o, long n) { o.maxLength = n; }));
    t.push_back(Words("count", "how --max-length counts: {words}", kCounts, {},
                      [](CliOptions& o, const CountWord& w) { o.lengthUnit = w.unit; }));
    OptionRow site = Text(nullptr, "for",
                          "fit the text to one message on SITE: {words}; sets the limit, how it is counted and "
                          "the line breaks as the site has them (see --parts)",
                          [](CliOptions& o, const std::string& v) { return ParseSiteTarget(v, o.site); });
    // The two lists are read by the same index, so SiteWords has to give them in the same order
    // and number.
    const std::vector<std::string> names = SiteWords(false), forms = SiteWords(true);
    // A form is stored only where it differs from the name; an empty one makes the listings fall
    // back to the word.
    for (std::size_t i = 0; i < names.size(); ++i)
        site.words.push_back({names[i], "", false, forms[i] != names[i] ? forms[i] : std::string()});
    t.push_back(site);
    t.push_back(Number(nullptr, "parts",
                       "with --for: fit the text to at most N messages, {range}, written as NAME.1.txt, "
                       "NAME.2.txt, ... beside -o NAME.txt or in --output-dir",
                       1, kPartsMax, [](CliOptions& o, long n) { o.parts = static_cast<int>(n); }));
    // The 0 here means no upper limit, so the help text leaves out the range placeholder, which
    // would read "1..0". The minimum of 1 keeps the cast to unsigned from seeing a negative
    // number.
    t.push_back(Number(nullptr, "max-pixels",
                       "refuse images of more pixels than this (default " + std::to_string(kDefaultMaxPixels) + ")", 1,
                       0, [](CliOptions& o, long n) { o.maxPixels = static_cast<std::uint64_t>(n); }));
    t.push_back(Switch(nullptr, "no-orient",
                       "keep the stored orientation of a photograph (its Exif tag) or a HEIF, AVIF or JPEG XL picture",
                       [](CliOptions& o) { o.orientation = Orientation::AsStored; }));
    t.push_back(Switch(nullptr, "progress", "show a progress bar even when standard error is no terminal",
                       [](CliOptions& o) { o.progress = true; }));
    t.push_back(Switch("q", "quiet", "print nothing but errors", [](CliOptions& o) { o.quiet = true; }));
    t.push_back(Text(nullptr, "output-dir", "convert every IMAGE, writing DIR/NAME.txt (made if missing)",
                     [](CliOptions& o, const std::string& v) { o.outputDir = v; return true; }));
    t.push_back(Switch(nullptr, "previews", "with --output-dir: also write DIR/NAME.xhtml, the preview document",
                       [](CliOptions& o) { o.previews = true; }));
    t.push_back(Number("j", "jobs", "with --output-dir: convert N pictures at once, {range} (default: one a core)", 1,
                       kMaxJobs, [](CliOptions& o, long n) { o.jobs = static_cast<int>(n); }));
    return t;
}

}  // namespace

std::string OptionRow::HelpLine() const
{
    // Works on a copy, so the placeholders stay in the row. The range is filled in for rows that
    // take a number, --threshold among them, and the words for rows whose text asks for them.
    std::string line = help;
    if (takesNumber) Replace(line, "{range}", std::to_string(min) + ".." + std::to_string(max));
    Replace(line, "{words}", Listed(words));
    return line;
}

std::string OptionRow::BadValue(const std::string& given) const
{
    // Builds the accepted values in two parts, the number range and the words, and joins them when
    // a row has both. With neither, the message would have nothing to name, so a plain text option
    // needs a setter that takes every value.
    std::string what;
    if (takesNumber)
        what = max > 0 ? "a whole number from " + std::to_string(min) + " to " + std::to_string(max)
                       : "a whole number of at least " + std::to_string(min);
    std::string listed;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Two words are joined by "or", as in "br or newline". Longer lists use commas throughout
        // and get "one of" in front below, as in "one of code-points, utf16, clusters".
        if (i > 0) listed += words.size() == 2 || (takesNumber && i + 1 == words.size()) ? " or " : ", ";
        listed += words[i].form.empty() ? words[i].word : words[i].form;
    }
    if (words.size() > 2 && !takesNumber) listed = "one of " + listed;
    if (!listed.empty() && !what.empty()) what = listed + " or " + what;
    else if (!listed.empty()) what = listed;
    // Only rows of the number kind show the value bare; --threshold is a text row, so a wrong
    // value there is quoted.
    const std::string got = kind == OptionKind::Number ? given : "'" + given + "'";
    return "--" + std::string(longName) + " must be " + what + " (got " + got + ")";
}

// Built on the first call and never changed afterwards, so references and pointers to its rows
// hold until the program ends.
const std::vector<OptionRow>& OptionTable()
{
    static const std::vector<OptionRow> table = MakeTable();
    return table;
}

// Takes the whole long name without dashes, as in "max-length"; an abbreviation finds nothing. The
// result is null for an unknown name and otherwise points into the shared table, so the caller
// must not free it.
const OptionRow* FindOption(const std::string& longName)
{
    for (const OptionRow& row : OptionTable())
        if (longName == row.longName) return &row;
    return nullptr;
}
