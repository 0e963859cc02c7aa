/*
 * Turns a program's arguments into options and parameters, judged against a table of declared
 * options, and builds the usage text from the same table. ReadCommandLine walks a copy of the
 * arguments and hands each option to the short or the long name reader, which returns its index in
 * the table, or -1 with the mistake worded. That index also picks the slot in the result, so table
 * and result keep one order. Reading stops at the first mistake or help switch, leaving what was
 * read before it in place.
 */
#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool IsNameChar(char c, bool isLong)
{
    // std::isalnum is undefined for negative values, so a char that may be signed is made unsigned
    // first. The bound of 0x80 keeps the bytes of UTF-8 letters out of names whatever the locale.
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x80 && std::isalnum(u)) || c == '_' || c == '?' || (isLong && c == '-');
}

// The name at the start of `text`: letters, digits, '_' and '?', and '-' in
// a long name.
std::string NameAt(const std::string& text, std::size_t from, bool isLong)
{
    std::size_t end = from;
    while (end < text.size() && IsNameChar(text[end], isLong)) ++end;
    return text.substr(from, end - from);
}

int FindShort(const std::vector<CommandOption>& options, const std::string& name)
{
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].shortName && name == options[i].shortName) return static_cast<int>(i);
    return -1;
}

int FindLong(const std::vector<CommandOption>& options, const std::string& name)
{
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].longName && name == options[i].longName) return static_cast<int>(i);
    return -1;
}

// The option an argument of one dash names, found as the longest short name
// it starts with; the letters after a switch are switches of their own, and
// go back in as the next argument.
int ReadShortName(const std::vector<CommandOption>& options, std::vector<std::string>& args, std::size_t n,
                  std::string& name, std::string& mistake)
{
    std::string& arg = args[n];
    name = NameAt(arg, 1, false);
    // Tries ever shorter beginnings of the name. For "-qh" with a switch q, "qh" fails and "q"
    // matches; the loop still takes one off len after the match, leaving 0, which the ++len below
    // puts back to 1.
    int found = -1;
    std::size_t len = name.size();
    for (; len > 0 && found < 0; --len) found = FindShort(options, name.substr(0, len));
    if (found < 0) {
        mistake = "Unknown option '" + name + "'";
        return -1;
    }
    ++len;
    if (len != name.size()) {
        name.resize(len);
        // A switch hands its leftover letters on: "-qh" becomes "-q" with "-h" inserted after it.
        // For an option with a value the argument stays whole, so "-x5" is read as x with the
        // value "5".
        if (options[found].value == CommandOption::None) {
            // The insertion may move the vector's strings, so the reference arg must not be used
            // after it; that is why args[n] is indexed afresh.
            args.insert(args.begin() + static_cast<std::ptrdiff_t>(n) + 1, "-" + args[n].substr(len + 1));
            args[n].resize(len + 1);
        }
    }
    return found;
}

int ReadLongName(const std::vector<CommandOption>& options, const std::string& arg, std::string& name,
                 std::string& mistake)
{
    name = NameAt(arg, 2, true);
    int found = FindLong(options, name);
    if (found >= 0) return found;
    // A name ending in '-' would turn a switch off, which none of ours can be.
    if (!name.empty() && name.back() == '-') {
        name.pop_back();
        if (FindLong(options, name) >= 0) {
            mistake = "Option '" + name + "' can't be negated";
            return -1;
        }
    }
    // A trailing '-' has been taken off by now, so "--foo-" is reported as 'foo'.
    mistake = "Unknown long option '" + name + "'";
    return -1;
}

const char* ValueName(CommandOption::Value value)
{
    return value == CommandOption::Number ? "<num>" : "<str>";
}

}  // namespace

// Leaves number untouched on failure. Empty text fails because strtol moves nowhere, and a value
// beyond a long is known only by errno, which must therefore be cleared first. The comparison with
// the text's size catches a NUL byte inside the string, where strtol would stop as if at the end.
bool ToWholeNumber(const std::string& text, long& number)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (end == start || *end != '\0' || errno == ERANGE || end != start + text.size()) return false;
    number = value;
    return true;
}

CommandLine ReadCommandLine(const std::vector<CommandOption>& options, const std::vector<std::string>& given)
{
    CommandLine line;
    line.options.resize(options.size());
    // A copy, since ReadShortName splits joined switches by inserting arguments, which this loop
    // then meets in turn.
    std::vector<std::string> args = given;
    bool optionsEnded = false;
    for (std::size_t n = 1; n < args.size(); ++n) {
        // Every "--" is dropped: the first ends the options, the others are
        // no parameters either.
        if (args[n] == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is shorter than two characters and so counts as a parameter, as does an empty
        // argument.
        if (optionsEnded || args[n].size() < 2 || args[n][0] != '-') {
            line.params.push_back(args[n]);
            continue;
        }
        const bool isLong = args[n].size() >= 3 && args[n][1] == '-';
        std::string name;
        const int found = isLong ? ReadLongName(options, args[n], name, line.mistake)
                                 : ReadShortName(options, args, n, name, line.mistake);
        if (found < 0) {
            line.outcome = CommandLine::Mistake;
            return line;
        }
        const CommandOption& option = options[found];
        CommandLine::Given& out = line.options[found];
        // Copied only after the name is read, because ReadShortName may have shortened args[n].
        // The name is cut to the matched option too, so `at` is the first character past it: 2 for
        // "-x5".
        const std::string arg = args[n];
        std::size_t at = (isLong ? 2 : 1) + name.size();
        if (option.value == CommandOption::None) {
            if (at != arg.size()) {
                line.mistake = "Unexpected characters following option '" + name + "'.";
                line.outcome = CommandLine::Mistake;
                return line;
            }
            out.found = true;
            if (option.isHelp) {
                line.outcome = CommandLine::Help;
                return line;
            }
            continue;
        }
        std::string value;
        if (at < arg.size() && (arg[at] == '=' || arg[at] == ':')) {
            value = arg.substr(at + 1);
        } else if (at < arg.size()) {
            // Reached mostly by short options, as in "-x5". A long name takes in letters and
            // digits, so "--tint5" has already failed as an unknown name.
            value = arg.substr(at);
        } else if (++n == args.size()) {
            line.mistake = "Option '" + name + "' requires a value.";
            line.outcome = CommandLine::Mistake;
            return line;
        } else {
            // The next argument is taken whatever it looks like, so a value may begin with '-',
            // and a "--" here is a value that does not end the options. The ++n above keeps it
            // from being read again.
            value = args[n];
        }
        if (option.value == CommandOption::Number && !ToWholeNumber(value, out.number)) {
            line.mistake = "'" + value + "' is not a correct numeric value for option '" + name + "'.";
            line.outcome = CommandLine::Mistake;
            return line;
        }
        out.found = true;
        out.text = value;
    }
    return line;
}

// Needs a help text for each option, in the same order, and at least one name for each option,
// since a null longName is used when shortName is null.
std::string UsageText(const std::string& program, const std::vector<CommandOption>& options,
                      const std::vector<std::string>& helps, const std::string& param)
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name. The test dot > 0 below keeps a name such as ".tool" from becoming empty.
    std::string name = program.substr(program.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);

    std::string usage = "Usage: " + name;
    std::vector<std::string> names;
    std::size_t widest = 0;
    for (const CommandOption& option : options) {
        usage += " [";
        usage += option.shortName ? std::string("-") + option.shortName : std::string("--") + option.longName;
        std::string listed = option.shortName ? std::string("  -") + option.shortName : std::string();
        if (option.longName) listed += (listed.empty() ? "  --" : ", --") + std::string(option.longName);
        if (option.value != CommandOption::None) {
            usage += std::string(" ") + ValueName(option.value);
            // The listed form joins the value with '=' when there is a long name and with ':' when
            // there is only a short one.
            listed += (option.longName ? "=" : ":") + std::string(ValueName(option.value));
        }
        usage += "]";
        widest = std::max(widest, listed.size());
        names.push_back(std::move(listed));
    }
    usage += " [" + param + "...]\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        usage += names[i] + std::string(widest - names[i].size(), ' ') + '\t' + helps[i] + '\n';
    return usage;
}
