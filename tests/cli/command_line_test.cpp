// The command line reader on its own, over a small table of options: the
// ways a value is written, switches run together, "--", the first mistake
// and its wording, and the usage text's alignment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace {

// Told matches these rows to the reader's results by index, and the usage test pairs its help
// texts with them in the same order, so a new row needs a help text at the same place there.
const std::vector<CommandOption> kOptions = {
    {"h", "help", CommandOption::None, true},
    {"q", "quiet", CommandOption::None, false},
    {nullptr, "tint", CommandOption::Number, false},
    {"o", "output", CommandOption::Text, false},
    {"j", "jobs", CommandOption::Number, false},
};

// Puts a program name first, as in argv. No expected string contains it, so the reader has to
// leave element 0 out of the parameters.
std::vector<std::string> Args(std::vector<std::string> rest)
{
    rest.insert(rest.begin(), "/usr/bin/prog");
    return rest;
}

// What a read gave, written out so that a case states it in one string:
// "help", the mistake, or each option found as "name=value" and the
// parameters as "[param]".
std::string Told(const CommandLine& line)
{
    // Help and a mistake are told alone, so options read before them go unchecked: "-qh" gives
    // "help" with no "quiet".
    if (line.outcome == CommandLine::Help) return "help";
    if (line.outcome == CommandLine::Mistake) return line.mistake;
    std::string told;
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        const CommandLine::Given& given = line.options[i];
        if (!given.found) continue;
        told += std::string(kOptions[i].longName);
        if (kOptions[i].value == CommandOption::Number) told += "=" + std::to_string(given.number);
        else if (kOptions[i].value == CommandOption::Text) told += "=" + given.text;
        // The space follows each option, so an expected string without parameters ends in one, as
        // in "jobs=5 ".
        told += " ";
    }
    for (const std::string& param : line.params) told += "[" + param + "]";
    return told;
}

struct Case {
    std::vector<std::string> args;
    std::string told;
};

// Options are told in table order whatever their place on the line, so "a -q b" gives "quiet
// [a][b]". The "-j" case writes one option in four ways, and the 5 that comes last is what
// remains.
TEST(CommandLine, ReadsValuesSwitchesAndParametersAsUsersWriteThem)
{
    const Case cases[] = {
        {{"--tint", "30", "a"}, "tint=30 [a]"},
        {{"--tint=30", "a"}, "tint=30 [a]"},
        {{"--tint:30", "a"}, "tint=30 [a]"},
        {{"--tint.5"}, "'.5' is not a correct numeric value for option 'tint'."},
        {{"-j2", "-j=3", "-j:4", "-j", "5"}, "jobs=5 "},
        {{"-ofile", "a"}, "output=file [a]"},
        {{"-o", "--quiet"}, "output=--quiet "},  // a value is taken whatever it looks like
        {{"-qo", "x"}, "quiet output=x "},
        {{"--tint", "26", "--tint", "27"}, "tint=27 "},  // the last one counts
        {{"--tint", " +30"}, "tint=30 "},
        {{"--tint", "-0"}, "tint=0 "},
        {{"--", "-q", "--", "--tint"}, "[-q][--tint]"},  // every "--" is dropped
        {{"-", "", "b"}, "[-][][b]"},
        {{"a", "-q", "b"}, "quiet [a][b]"},
    };
    // The first argument labels a failure, so a case needs at least one: front() on an empty
    // vector is undefined.
    for (const Case& c : cases) EXPECT_EQ(Told(ReadCommandLine(kOptions, Args(c.args))), c.told) << c.args.front();
}

// Reading goes from left to right, and whichever comes first, a mistake or help, decides the
// outcome. A number may have blanks and a plus sign before it, as " +30" shows above, but nothing
// after it: "30 " is refused. An unknown letter is reported with the rest of its argument, so
// "-xq" names 'xq' while "-qx" names only 'x'.
TEST(CommandLine, StopsAtTheFirstMistakeOrAtHelp)
{
    const Case cases[] = {
        {{"--bogus", "--tint", "x"}, "Unknown long option 'bogus'"},
        {{"--tint", "x", "--bogus"}, "'x' is not a correct numeric value for option 'tint'."},
        {{"--tint", "30abc"}, "'30abc' is not a correct numeric value for option 'tint'."},
        {{"--tint", "30 "}, "'30 ' is not a correct numeric value for option 'tint'."},
        {{"--tint", ""}, "'' is not a correct numeric value for option 'tint'."},
        {{"--tint", "99999999999999999999"}, "'99999999999999999999' is not a correct numeric value for option 'tint'."},
        {{"--tint"}, "Option 'tint' requires a value."},
        {{"-j"}, "Option 'j' requires a value."},
        {{"-x"}, "Unknown option 'x'"},
        {{"-qx"}, "Unknown option 'x'"},  // the letters after a switch are switches
        {{"-xq"}, "Unknown option 'xq'"},
        {{"-tint"}, "Unknown option 'tint'"},  // one dash names short options only
        {{"-\xc3\xa9"}, "Unknown option ''"},
        {{"--a.b"}, "Unknown long option 'a'"},
        {{"---"}, "Unknown long option ''"},
        {{"--quiet-"}, "Option 'quiet' can't be negated"},
        {{"--quiet=1"}, "Unexpected characters following option 'quiet'."},
        {{"-q.x"}, "Unexpected characters following option 'q'."},
        {{"--help", "--bogus"}, "help"},
        {{"-qh"}, "help"},
        {{"-hx"}, "help"},
        {{"--bogus", "--help"}, "Unknown long option 'bogus'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Told(ReadCommandLine(kOptions, Args(c.args))), c.told) << c.args.front();
}

// The program's name loses its directory and its extension. The left column is padded to its
// longest entry, the 18 characters of "-o, --output=<str>", and the tab comes after the padding.
TEST(CommandLine, UsageNamesTheProgramAndAlignsTheHelpAfterATab)
{
    const std::vector<std::string> helps = {"show help", "say less", "how much", "where", "how many"};
    EXPECT_EQ(UsageText("/opt/bin/prog.sh", kOptions, helps, "FILE"),
              "Usage: prog [-h] [-q] [--tint <num>] [-o <str>] [-j <num>] [FILE...]\n"
              "  -h, --help        \tshow help\n"
              "  -q, --quiet       \tsay less\n"
              "  --tint=<num>      \thow much\n"
              "  -o, --output=<str>\twhere\n"
              "  -j, --jobs=<num>  \thow many\n");
}

// A leading zero does not mean octal: "010" is 10. The limits are those of a 64-bit long, and the
// lowest is written as a subtraction because 9223372036854775808 does not fit a long literal.
TEST(CommandLine, WholeNumbersAreDecimalAndWithinALong)
{
    const struct {
        const char* text;
        bool ok;
        long number;
    } cases[] = {{"0", true, 0},         {"010", true, 10}, {"-7", true, -7}, {" 5", true, 5},
                 {"0x10", false, 0},     {"1e3", false, 0}, {"", false, 0},   {"9223372036854775808", false, 0},
                 {"-9223372036854775808", true, -9223372036854775807L - 1}};
    for (const auto& c : cases) {
        long n = 0;
        EXPECT_EQ(ToWholeNumber(c.text, n), c.ok) << c.text;
        // After a refusal only the return value counts; what n then holds is left open.
        if (c.ok) {
            EXPECT_EQ(n, c.number) << c.text;
        }
    }
}

}  // namespace
