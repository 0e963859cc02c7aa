// Writing a result file so that a failed or interrupted write never leaves a
// truncated file where a good one was, nor a temporary file beside it.
#pragma once

#include <cstddef>
#include <string>

/// What becomes of whatever already stands at the path written.
enum class AtPath {
    /// The path the user named: a symbolic link is followed and its file
    /// replaced, and what is not a regular file (a device such as
    /// /dev/null, a pipe) is written in place.
    Followed,
    /// A name the program chose inside a folder others may write to: the
    /// name itself is replaced, a link as a link, and nothing is written
    /// through it.
    Replaced,
};

/// Writes `size` bytes to a new file beside `path` (the file name's own bytes) and renames it into place.
/// On failure nothing at `path` changes, the new file is removed, and
/// `error` (when given) says why.
bool ReplaceFile(const std::string& path, const char* data, std::size_t size, std::string* error,
                 AtPath at = AtPath::Followed);

/// The same written piece by piece: the new file is made by Open, filled
/// by Write and renamed into place by Commit. Until Commit succeeds,
/// nothing at the path changes; a file not committed is removed, also when
/// the program is stopped by a signal (see RemoveTemporaryFileOnSignals).
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open(const std::string& path, AtPath at = AtPath::Followed);
    bool Write(const char* data, std::size_t size);
    bool Commit();
    /// Why the last step failed.
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& why);
    void Abandon();

    std::string target_;
    bool exists_ = false;
    bool inPlace_ = false;  // a device or a pipe, written as it is
    unsigned mode_ = 0;
    int fd_ = -1;
    int slot_ = -1;
    std::string error_;
};

/// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE (a closed standard output or
/// error) remove the temporary files being written before they end the
/// program as they would have. Signals that are ignored (as for a job
/// started with nohup) stay ignored.
void RemoveTemporaryFileOnSignals();
