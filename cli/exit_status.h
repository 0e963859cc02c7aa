// The converter's exit statuses: their numbers, what each means in --help,
// and which a batch ends with when its pictures end differently.
#pragma once

#include <string>

enum ExitStatus {
    kOk = 0,
    kBadImage = 1,    ///< the picture cannot be read
    kUsage = 2,       ///< a bad command line, or a preparation the options cannot make
    kSplitError = 3,  ///< a row longer than the split size; the text so far is written
    kWriteError = 4,  ///< an output file cannot be written
    kTooLong = 5,     ///< even the fewest columns give a text longer than --max-length
};

/// Of two statuses of a batch, the one it ends with: an output that could not
/// be written is worse than one cut short by the split size, which is worse
/// than a picture that gave no text because of the options (too long, too
/// large to prepare), which is worse than one that cannot be read.
int WorseStatus(int a, int b);

/// The "Exit status" section of --help: the order a batch ranks them in,
/// and one line a status.
std::string ExitStatusHelp();
