// Prints the converter's options as JSON for the web page, which builds its
// controls, checks its values and words its messages from them: each
// option's name, kind, range, words and help line as --help gives them,
// its message for a bad value, and for the options the page hands the
// engine as numbers, what each of their values sets.
//
//     murgleimg-option-json > options.json
#include <cstdio>
#include <functional>
#include <string>

#include "cli_options.h"
#include "option_table.h"

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The field of the options an option's value ends up in, for the options
// whose values the page passes on as what they set.
struct Effect {
    const char* name;
    std::function<long(const CliOptions&)> field;
};
const Effect kEffects[] = {
    {"fill", [](const CliOptions& o) { return static_cast<long>(o.fillChar); }},
    {"tint", [](const CliOptions& o) { return static_cast<long>(o.tintThreshold); }},
    {"line-breaks", [](const CliOptions& o) { return o.plainLineBreaks ? 1L : 0L; }},
    {"count", [](const CliOptions& o) { return static_cast<long>(o.lengthUnit); }},
};

// "{"WORD": FIELD, ...}": what each word, or each number of a short range,
// sets.
std::string Sets(const OptionRow& row, const Effect& effect)
{
    std::string out = "{";
    auto add = [&](const std::string& value, const CliOptions& set) {
        if (out.size() > 1) out += ", ";
        out += Quoted(value) + ": " + std::to_string(effect.field(set));
    };
    for (const OptionWord& word : row.words) {
        CliOptions set;
        row.setText(set, word.word);
        add(word.word, set);
    }
    if (row.kind == OptionKind::Number)
        for (long n = row.min; n <= row.max; ++n) {
            CliOptions set;
            row.setNumber(set, n);
            add(std::to_string(n), set);
        }
    return out + "}";
}

const char* KindName(OptionKind kind)
{
    switch (kind) {
    case OptionKind::Switch: return "switch";
    case OptionKind::Number: return "number";
    case OptionKind::Text: return "text";
    }
    return "";
}

}  // namespace

int main()
{
    const CliOptions defaults;
    std::printf("{\n\"defaults\": {\"max-pixels\": %llu},\n\"options\": [\n",
                static_cast<unsigned long long>(defaults.maxPixels));
    bool first = true;
    for (const OptionRow& row : OptionTable()) {
        std::string line = first ? "  {" : ",\n  {";
        first = false;
        line += "\"name\": " + Quoted(row.longName) + ", \"kind\": " + Quoted(KindName(row.kind));
        line += ", \"help\": " + Quoted(row.HelpLine());
        if (row.takesNumber)
            line += ", \"min\": " + std::to_string(row.min) + ", \"max\": " + std::to_string(row.max);
        if (!row.words.empty()) {
            line += ", \"words\": [";
            for (std::size_t i = 0; i < row.words.size(); ++i)
                line += (i ? ", " : "") + Quoted(row.words[i].word);
            line += "]";
        }
        // The message for a bad value, with @VALUE@ where the value goes.
        if (row.kind != OptionKind::Switch)
            line += ", \"bad\": " + Quoted(row.BadValue("@VALUE@"));
        for (const Effect& effect : kEffects)
            if (row.longName == std::string(effect.name)) line += ", \"sets\": " + Sets(row, effect);
        std::fputs((line + "}").c_str(), stdout);
    }
    std::puts("\n]\n}");
    return 0;
}
