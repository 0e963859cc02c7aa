#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>


namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The temporary files being written, for the signal handler. Several
// pictures of a batch are written at once, so each writer takes a slot of
// its own. A slot's name is written and its file created inside a
// "creating" section; the handler first closes the door to new sections,
// waits for those under way, and only then reads the names, so it never
// reads a name half written nor misses a file just made. Each thread holds
// the signals off during its own section, so the handler never waits for
// the thread it runs on.
constexpr int kTempSlots = 256;  // above the most jobs of a batch, each writing one file at a time
enum SlotState : int { kFree, kTaken, kPublished };
char pendingTemp[kTempSlots][PATH_MAX];
std::atomic<int> slotState[kTempSlots];
std::atomic<int> creating{0};
std::atomic<bool> closing{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

void RemovePendingTempsAndStop(int signal)
{
    closing = true;
    while (creating.load() != 0) {
    }
    for (int i = 0; i < kTempSlots; ++i)
        if (slotState[i].load() == kPublished) ::unlink(pendingTemp[i]);
    // The handler was reset on entry: the signal now ends the program as usual.
    ::raise(signal);
}

// Blocks the cleanup signals for its lifetime, in this thread.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int s : kCleanupSignals) sigaddset(&held, s);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

// Creates a temporary file from the mkstemp pattern `pattern` in a slot the
// handler watches. Returns the descriptor (negative with errno set on
// failure) and the slot.
int CreateWatchedTemp(const std::string& pattern, int& slot)
{
    SignalsHeld held;
    creating.fetch_add(1);
    int fd = -1;
    errno = EINTR;  // the program is being stopped
    slot = -1;
    if (!closing.load()) {
        for (int i = 0; i < kTempSlots && slot < 0; ++i) {
            int expected = kFree;
            if (slotState[i].compare_exchange_strong(expected, kTaken)) slot = i;
        }
        if (slot < 0) {
            errno = EMFILE;
        } else {
            std::strcpy(pendingTemp[slot], pattern.c_str());
            fd = ::mkstemp(pendingTemp[slot]);
            slotState[slot] = fd >= 0 ? kPublished : kFree;
        }
    }
    const int savedErrno = errno;
    creating.fetch_sub(1);
    errno = savedErrno;
    return fd;
}

// The mode a new file would get: what already stands at `path`, or
// read/write for all less the umask (the temporary file starts as 0600).
mode_t TargetMode(const struct stat* existing)
{
    if (existing) return existing->st_mode & 07777;
    // umask can only be read by setting it; done once, before writers run
    // side by side, as another thread would briefly see the mask cleared.
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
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
        cleanup.sa_handler = RemovePendingTempsAndStop;
        cleanup.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&cleanup.sa_mask);
        ::sigaction(s, &cleanup, nullptr);
    }
}

ReplacingFile::~ReplacingFile()
{
    Abandon();
}

void ReplacingFile::Abandon()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (slot_ >= 0) {
        SignalsHeld held;
        ::unlink(pendingTemp[slot_]);
        slotState[slot_] = kFree;
        slot_ = -1;
    }
}

bool ReplacingFile::Fail(const std::string& why)
{
    if (error_.empty()) error_ = why;
    Abandon();
    return false;
}

bool ReplacingFile::Open(const std::string& path, AtPath at)
{
    target_ = path;
    struct stat existing;
    const bool followed = at == AtPath::Followed;
    exists_ = (followed ? ::stat(target_.c_str(), &existing) : ::lstat(target_.c_str(), &existing)) == 0;
    if (exists_ && S_ISDIR(existing.st_mode)) return Fail("is a directory");
    if (!followed && exists_ && !S_ISREG(existing.st_mode)) {
        // A link, a pipe or a device planted under the name: the new file
        // takes its place with the mode a new file gets.
        exists_ = false;
    }
    if (exists_ && !S_ISREG(existing.st_mode)) {
        // A device or a pipe: renaming over it would put a plain file in its place.
        inPlace_ = true;
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0 ? true : Fail(std::strerror(errno));
    }
    if (exists_) {
        mode_ = TargetMode(&existing);
        // Replace the file a symbolic link points to, not the link.
        char real[PATH_MAX];
        if (::realpath(target_.c_str(), real)) target_ = real;
    } else {
        mode_ = TargetMode(nullptr);
    }
    // The new file is made beside the target, in its folder.
    const std::size_t slash = target_.find_last_of('/');
    const std::string file = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string dir = slash == std::string::npos ? std::string(".") : target_.substr(0, slash);
    if (slash == 0) dir = "/";
    struct stat folder;
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return Fail("no such directory");
    const std::string temp = (dir == "/" ? std::string() : dir) + "/." + file + ".tmp-XXXXXX";
    if (temp.size() >= PATH_MAX) return Fail(std::strerror(ENAMETOOLONG));
    fd_ = CreateWatchedTemp(temp, slot_);
    return fd_ >= 0 ? true : Fail(std::strerror(errno));
}

bool ReplacingFile::Write(const char* data, std::size_t size)
{
    if (fd_ < 0) return false;
    return WriteAll(fd_, data, size) ? true : Fail(std::strerror(errno));
}

bool ReplacingFile::Commit()
{
    if (fd_ < 0) return false;
    if (inPlace_) {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? true : Fail(std::strerror(errno));
    }
    if (::fsync(fd_) != 0 || ::fchmod(fd_, mode_) != 0) return Fail(std::strerror(errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(std::strerror(errno));
    SignalsHeld held;
    if (::rename(pendingTemp[slot_], target_.c_str()) != 0) return Fail(std::strerror(errno));
    slotState[slot_] = kFree;
    slot_ = -1;
    return true;
}

bool ReplaceFile(const std::string& path, const char* data, std::size_t size, std::string* error, AtPath at)
{
    ReplacingFile file;
    const bool done = file.Open(path, at) && file.Write(data, size) && file.Commit();
    if (!done && error) *error = file.Error();
    return done;
}
