// Reading a command line into options and parameters, and the usage text
// that lists the options. The converter's users and scripts have long seen
// its wording, so the rules are fixed here: "--name=value", "--name:value"
// and "--name value"; "-xvalue", "-x=value", "-x value"; short switches
// run together ("-qh"); "--" ends the options (and is never a parameter); the last of an option given
// twice counts; the first mistake ends the reading with one message.
#pragma once

#include <string>
#include <vector>

struct CommandOption {
    const char* shortName = nullptr;  ///< one letter or null
    const char* longName = nullptr;
    enum Value { None, Number, Text } value = None;
    bool isHelp = false;  ///< ends the reading: the caller shows its help
};

struct CommandLine {
    enum Outcome { Read, Help, Mistake } outcome = Read;
    std::string mistake;  ///< Mistake: what was wrong, one line
    std::vector<std::string> params;
    /// One for each option, in the order they were declared.
    struct Given {
        bool found = false;
        std::string text;  ///< the value as given
        long number = 0;   ///< Number options: the value
    };
    std::vector<Given> options;
};

/// Reads `args` (the program's name first) against `options`.
CommandLine ReadCommandLine(const std::vector<CommandOption>& options, const std::vector<std::string>& args);

/// The usage line and a line for each option with its help, aligned:
/// "Usage: NAME [-h] [--tint <num>] ... [PARAM...]". `program` is the
/// program's path (argv[0]), named by its file name less its extension.
std::string UsageText(const std::string& program, const std::vector<CommandOption>& options,
                      const std::vector<std::string>& helps, const std::string& param);

/// A whole number in decimal, as a number option takes it: leading spaces
/// and a sign allowed, nothing after the digits, within a long.
bool ToWholeNumber(const std::string& text, long& number);
