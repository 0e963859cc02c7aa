/*
 * Puts a finished buffer at a path by way of a temporary file in the same directory. The bytes are
 * written, flushed and synced, the old file's mode is copied over, and only then does a rename put
 * the new file in place. A failure on the way removes the temporary file and reports the text of
 * the saved errno.
 */
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

namespace {

// The mode a new file would get: what already stands at `path`, or
// read/write for all less the umask (the temporary file starts as 0600).
mode_t TargetMode(const wxString& path)
{
    struct stat existing;
    if (::stat(path.fn_str(), &existing) == 0) return existing.st_mode & 07777;
    // The umask can only be read by setting it, so it is put back at once; 0666 under a mask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool ReplaceFile(const wxString& path, const char* data, std::size_t size, wxString* error)
{
    auto fail = [&](const wxString& why) {
        if (error) *error = why;
        return false;
    };
    const wxFileName target(path);
    if (target.DirExists(path)) return fail("is a directory");
    const wxString dir = target.GetPath().empty() ? wxString(".") : target.GetPath();
    if (!wxFileName::DirExists(dir)) return fail("no such directory");

    // Staying in the target's directory keeps the rename within one file system, which rename
    // cannot leave.
    const wxString temp = dir + "/." + target.GetFullName() + ".tmp-";
    const wxString tempPath = wxFileName::CreateTempFileName(temp);
    if (tempPath.empty()) return fail(std::strerror(errno));
    std::FILE* file = std::fopen(tempPath.fn_str(), "wb");
    bool written = file && std::fwrite(data, 1, size, file) == size;
    int savedErrno = errno;
    if (file) {
        // The flush comes first because fsync does not see bytes still in stdio's buffer.
        written = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0 && written;
        if (!written) savedErrno = errno;
        written = std::fclose(file) == 0 && written;
    }
    if (written && ::chmod(tempPath.fn_str(), TargetMode(path)) == 0 &&
        std::rename(tempPath.fn_str(), path.fn_str()) == 0)
        return true;
    if (written) savedErrno = errno;
    std::remove(tempPath.fn_str());
    return fail(std::strerror(savedErrno));
}
