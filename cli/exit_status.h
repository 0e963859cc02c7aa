// The converter's exit statuses, one place for the list that --help, the
// manual page and the README describe.
#pragma once

enum ExitStatus {
    kOk = 0,
    kBadImage = 1,    ///< the picture cannot be read
    kUsage = 2,       ///< a bad command line, or a preparation the options cannot make
    kSplitError = 3,  ///< a row longer than the split size; the text so far is written
    kWriteError = 4,  ///< an output file cannot be written
    kTooLong = 5,     ///< even the fewest columns give a text longer than --max-length
};
