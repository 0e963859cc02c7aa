#include "output_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file being written, for the signal handler; set and cleared
// only while those signals are blocked.
char pendingTemp[PATH_MAX];
volatile sig_atomic_t havePendingTemp = 0;

void RemovePendingTempAndStop(int signal)
{
    if (havePendingTemp) ::unlink(pendingTemp);
    // The handler was reset on entry: the signal now ends the program as usual.
    ::raise(signal);
}

// Blocks the cleanup signals for its lifetime.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int s : kCleanupSignals) sigaddset(&held, s);
        ::sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

// The mode a new file would get: what already stands at `path`, or
// read/write for all less the umask (the temporary file starts as 0600).
mode_t TargetMode(const struct stat* existing)
{
    if (existing) return existing->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void RemoveTemporaryFileOnSignals()
{
    for (int s : kCleanupSignals) {
        struct sigaction current;
        if (::sigaction(s, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction cleanup = {};
        cleanup.sa_handler = RemovePendingTempAndStop;
        cleanup.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&cleanup.sa_mask);
        ::sigaction(s, &cleanup, nullptr);
    }
}

bool ReplaceFile(const wxString& path, const char* data, std::size_t size, wxString* error)
{
    auto fail = [&](const wxString& why) {
        if (error) *error = why;
        return false;
    };
    std::string target(path.fn_str());
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return fail("is a directory");
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe: renaming over it would put a plain file in its place.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return fail(std::strerror(errno));
        const bool written = WriteAll(fd, data, size);
        const int savedErrno = errno;
        ::close(fd);
        return written ? true : fail(std::strerror(savedErrno));
    }
    if (exists) {
        // Replace the file a symbolic link points to, not the link.
        char real[PATH_MAX];
        if (::realpath(target.c_str(), real)) target = real;
    }
    const wxFileName name(wxString(target.c_str(), wxConvFile));
    const wxString dir = name.GetPath().empty() ? wxString(".") : name.GetPath();
    if (!wxFileName::DirExists(dir)) return fail("no such directory");
    const std::string temp = std::string(dir.fn_str()) + "/." + std::string(name.GetFullName().fn_str()) + ".tmp-XXXXXX";
    if (temp.size() >= sizeof pendingTemp) return fail(std::strerror(ENAMETOOLONG));

    int fd;
    {
        SignalsHeld held;
        std::strcpy(pendingTemp, temp.c_str());
        fd = ::mkstemp(pendingTemp);
        havePendingTemp = fd >= 0;
    }
    if (fd < 0) return fail(std::strerror(errno));
    bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0 && ::fchmod(fd, TargetMode(exists ? &existing : nullptr)) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }

    SignalsHeld held;
    if (written && ::rename(pendingTemp, target.c_str()) == 0) {
        havePendingTemp = 0;
        return true;
    }
    if (written) savedErrno = errno;
    ::unlink(pendingTemp);
    havePendingTemp = 0;
    return fail(std::strerror(savedErrno));
}
