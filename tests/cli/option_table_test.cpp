// The option table against the shell completion and --help: every option
// that takes a value has a case in the completion, the words it offers are
// the words the option takes, and the numbers within the option's range.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "exit_status.h"
#include "option_table.h"

namespace {

// Each option named in a case pattern of the completion, with what that
// case does.
std::map<std::string, std::string> CompletionCases()
{
    // A file that can't be opened yields no lines and so an empty map, which the completion test
    // reports before it looks at any option.
    std::ifstream in(MURGLE_SOURCE_DIR "/dist/murgleimg-cli.bash-completion");
    std::map<std::string, std::string> cases;
    // Group 1 holds the names up to the closing bracket, group 2 the rest of the same line. A line
    // "-o|--output) return" thus stores "return" under both "-o" and "--output". An action written
    // on the following lines is not picked up, so the completion has to keep each one beside its
    // pattern.
    const std::regex pattern(R"(^\s*((?:-[-\w]+\s*\|\s*)*-[-\w]+)\)\s*(.*)$)");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, pattern)) continue;
        std::istringstream names(m[1].str());
        for (std::string name; std::getline(names, name, '|');) {
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            cases[name] = m[2].str();
        }
    }
    return cases;
}

// The words of `compgen -W '...'` in a case, brace ranges expanded.
std::vector<std::string> OfferedWords(const std::string& action)
{
    std::vector<std::string> words;
    std::smatch m;
    // Only a single-quoted list without a "$" is read. Any other action gives no words, which
    // suits an option that has no fixed words but fails the comparison for one that has.
    if (!std::regex_search(action, m, std::regex(R"(compgen -W '([^'$]*)')"))) return words;
    std::istringstream in(m[1].str());
    // The third number is the step, 1 if absent: "{25..35}" gives 11 words, and "{0..100..25}"
    // gives 0, 25, 50, 75 and 100.
    const std::regex range(R"(\{(-?\d+)\.\.(-?\d+)(?:\.\.(\d+))?\})");
    for (std::string word; in >> word;) {
        std::smatch r;
        if (std::regex_match(word, r, range)) {
            const long step = r[3].matched ? std::stol(r[3].str()) : 1;
            for (long n = std::stol(r[1].str()); n <= std::stol(r[2].str()); n += step)
                words.push_back(std::to_string(n));
        } else {
            words.push_back(word);
        }
    }
    return words;
}

// The comma operator stores the number and yields true, so n is set only when the word matches. A
// word such as "+5" or "1.5" is not a number here.
bool IsNumber(const std::string& word, long& n)
{
    return std::regex_match(word, std::regex(R"(-?\d+)")) && (n = std::stol(word), true);
}

TEST(OptionTable, CompletionOffersWhatEachOptionTakes)
{
    const std::map<std::string, std::string> cases = CompletionCases();
    ASSERT_FALSE(cases.empty()) << "no case patterns read from the completion";
    // Each row is checked against the completion; the loop at the end goes the other way, so an
    // option missing on either side shows up.
    for (const OptionRow& row : OptionTable()) {
        const std::string name = std::string("--") + row.longName;
        SCOPED_TRACE(name);
        const auto found = cases.find(name);
        if (row.kind == OptionKind::Switch) {
            // A switch takes no value: the completion must not wait for one.
            if (found != cases.end()) {
                EXPECT_NE(found->second.find("return"), std::string::npos);
            }
            continue;
        }
        ASSERT_NE(found, cases.end()) << "the completion has no case for an option that takes a value";
        if (row.shortName) {
            EXPECT_EQ(cases.count(std::string("-") + row.shortName), 1u);
        }
        const std::vector<std::string> offered = OfferedWords(found->second);
        std::set<std::string> words;
        for (const std::string& word : offered) {
            long n;
            // Numbers are held against the range and kept out of the word set. For an option that
            // takes no number, "5" would be an ordinary word and would have to be in the row's
            // list.
            if (row.takesNumber && IsNumber(word, n)) {
                EXPECT_GE(n, row.min) << word;
                // A max of 0 stands for no upper limit, so only min is checked then.
                if (row.max > 0) {
                    EXPECT_LE(n, row.max) << word;
                }
            } else {
                words.insert(word);
            }
        }
        std::set<std::string> taken;
        // Comparing sets ignores order and repeats, but a word found on one side only fails the
        // test.
        for (const OptionWord& w : row.words) taken.insert(w.word);
        EXPECT_EQ(words, taken) << "the completion's words differ from the option's";
    }
    // Every option the completion names is one the program has.
    for (const auto& c : cases) {
        // True only when the name begins with "--". Short names are skipped here, as the loop
        // above looks them up from the table's side.
        if (c.first.rfind("--", 0) != 0) continue;
        EXPECT_NE(FindOption(c.first.substr(2)), nullptr) << c.first << " is in the completion only";
    }
}

// The messages quote a bad value when the option takes words and leave it bare when it takes
// numbers alone: (got 'star') but (got 24). An option taking both, such as threshold, quotes even
// '0'.
TEST(OptionTable, HelpLinesShowRangesAndWords)
{
    struct Case {
        const char* option;
        const char* inHelp;
        const char* badValue;
        const char* message;
    } cases[] = {
        {"tint", "25..35", "24", "--tint must be a whole number from 25 to 35 (got 24)"},
        {"fill", "dot (default), nbsp, minus or comma", "star",
         "--fill must be one of dot, nbsp, minus, comma (got 'star')"},
        {"line-breaks", "br (<br/>, default) or newline (a line feed)", "lf",
         "--line-breaks must be br or newline (got 'lf')"},
        {"threshold", "(1..255)", "0", "--threshold must be auto or a whole number from 1 to 255 (got '0')"},
        {"max-pixels", "(default 200000000)", "0", "--max-pixels must be a whole number of at least 1 (got 0)"},
        {"jobs", "1..128", "0", "--jobs must be a whole number from 1 to 128 (got 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const OptionRow* row = FindOption(c.option);
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->HelpLine().find(c.inHelp), std::string::npos) << row->HelpLine();
        EXPECT_EQ(row->HelpLine().find('{'), std::string::npos) << "a placeholder left: " << row->HelpLine();
        EXPECT_EQ(row->BadValue(c.badValue), c.message);
    }
}

// The usage status and kTooLong do not outrank each other: in either order the first argument
// stays, so the result depends on which comes first. The loop over the help text needs the
// statuses from kOk to kTooLong to be consecutive numbers.
TEST(ExitStatus, BatchEndsWithTheWorst)
{
    struct Case {
        int a, b, worse;
    } cases[] = {
        {kOk, kBadImage, kBadImage},       {kBadImage, kTooLong, kTooLong},    {kTooLong, kSplitError, kSplitError},
        {kSplitError, kWriteError, kWriteError}, {kWriteError, kBadImage, kWriteError}, {kUsage, kTooLong, kUsage},
        {kTooLong, kUsage, kTooLong},       {kOk, kOk, kOk},
    };
    for (const Case& c : cases) EXPECT_EQ(WorseStatus(c.a, c.b), c.worse) << c.a << " and " << c.b;
    const std::string help = ExitStatusHelp();
    EXPECT_NE(help.find("the worst that occurred, 4 before 3 before 5 before 1,"), std::string::npos) << help;
    for (int status = kOk; status <= kTooLong; ++status)
        EXPECT_NE(help.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
}

}  // namespace
