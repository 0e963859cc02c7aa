// The converter's options, each declared once: its name, its help, the
// numbers or words it takes, and what it sets. The parser's entries, the
// ranges and word lists in --help, the messages for a bad value and the
// words the shell completion offers all come from these rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CliOptions;

enum class OptionKind {
    Switch,  ///< present or not
    Number,  ///< a whole number within min..max
    Text,    ///< a word of `words`, a number within min..max, or free text when neither is given
};

/// A word an option takes, as --help lists it: "br (<br/>, default)".
struct OptionWord {
    std::string word;
    std::string gloss;  ///< said in brackets after the word, or empty
    bool isDefault;
    std::string form;   ///< how help and messages write it when not as the word ("mastodon[=N]"), or empty
};

struct OptionRow {
    OptionKind kind = OptionKind::Switch;
    const char* shortName = nullptr;
    const char* longName = nullptr;
    /// The help line; "{range}" stands for "min..max" and "{words}" for the
    /// words as "a (default), b or c".
    std::string help;
    bool takesNumber = false;  ///< Number rows, and Text rows that also take a number
    long min = 0;
    long max = 0;  ///< 0: no upper end
    std::vector<OptionWord> words;
    /// Number rows: the number, within the range. Text rows that take a
    /// number: the number, when the value is one.
    std::function<void(CliOptions&, long)> setNumber;
    /// Text rows: the value when it is a word (or any text for rows without
    /// words). Returns false when the value is not one it takes.
    std::function<bool(CliOptions&, const std::string&)> setText;
    /// Switch rows, when the switch is given.
    std::function<void(CliOptions&)> setSwitch;

    /// The help line as --help shows it.
    std::string HelpLine() const;
    /// "--tint must be a whole number from 25 to 35 (got 24)" for a number,
    /// "--fill must be one of dot, nbsp, minus, comma (got 'star')" for text.
    std::string BadValue(const std::string& given) const;
};

/// Every option in the order --help lists them.
const std::vector<OptionRow>& OptionTable();

/// The row of the option named `longName`, or null.
const OptionRow* FindOption(const std::string& longName);
