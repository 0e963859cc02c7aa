#include "sandboxed_decode.h"

#include "decoder_channel.h"
#include "decoder_server.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::size_t kKeptDecoderOutput = 8192;
constexpr int kResultFd = 3;  // the result pipe, in the child
constexpr int kRulesFd = 4;   // the file rules, in the child until applied

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

std::string Amount(std::uint64_t bytes)
{
    const std::uint64_t gib = 1024 * kMiB;
    if (bytes % gib == 0) return std::to_string(bytes / gib) + " GiB";
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

// ---- The child's side ----------------------------------------------------

// The address space the process already has, which the limit comes on top
// of: the child starts as a copy of its parent (its threads' stacks, the
// libraries, whatever the parent holds), which is not the decoder's doing.
std::uint64_t AddressSpaceNow()
{
    // Read without the C library's buffered files, whose buffer the child
    // would allocate for this alone.
    char text[128] = {};
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm >= 0) {
        if (::read(statm, text, sizeof text - 1) < 0) text[0] = '\0';
        ::close(statm);
    }
    const unsigned long long pages = std::strtoull(text, nullptr, 10);
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

void SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    const struct rlimit limit = {soft, hard};
    ::setrlimit(resource, &limit);
}

// Files the decoders may read: fonts and their configuration (an SVG
// drawing's text), and the libraries and data that the decoders' own
// libraries load on first use. Nothing else can be opened, written, made
// or removed. The rules are put together once, in the process that forks
// the decoders, so that a child only applies them; without Landlock in the
// kernel there are none (-1), and the system-call filter's wall (no file
// opened for writing) is the only one.
int MakeFileRules()
{
#ifdef LANDLOCK_ACCESS_FS_MAKE_SYM
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return -1;
    std::uint64_t handled = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
    if (kSanitizerBuild) handled &= ~static_cast<std::uint64_t>(LANDLOCK_ACCESS_FS_EXECUTE);
    if (abi >= 2) handled |= 1ULL << 13;  // refer
    if (abi >= 3) handled |= 1ULL << 14;  // truncate
    struct landlock_ruleset_attr attributes = {};
    attributes.handled_access_fs = handled;
    // Made closed on exec, as Landlock makes its descriptors.
    const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0) return -1;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string readable[] = {
        "/usr/share/fonts", "/usr/local/share/fonts", "/usr/share/fontconfig", "/etc/fonts",
        "/var/cache/fontconfig", home + "/.fonts", home + "/.local/share/fonts", home + "/.cache/fontconfig",
        cache ? std::string(cache) + "/fontconfig" : std::string(), "/usr/lib", "/lib", "/usr/share/mime",
        "/sys/devices/system/cpu", "/proc/self",
    };
    for (const std::string& dir : readable) {
        if (dir.empty() || dir[0] != '/') continue;
        struct landlock_path_beneath_attr beneath = {};
        beneath.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
        beneath.parent_fd = ::open(dir.c_str(), O_PATH | O_CLOEXEC);
        if (beneath.parent_fd < 0) continue;
        ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0);
        ::close(beneath.parent_fd);
    }
    return ruleset;
#else
    return -1;
#endif
}

void ApplyFileRules(int ruleset)
{
    if (ruleset < 0) return;
    ::syscall(SYS_landlock_restrict_self, ruleset, 0);
    ::close(ruleset);
}

// What the decoders never need: sockets, starting programs or processes,
// reaching other processes, and changing the file system. A call refused
// fails with an error, as it would for a user without the right, so a
// library that tries gets its error and goes on without. The filter is
// put together once, in the parent, as the program the kernel runs, so
// that a child only installs it.
std::vector<sock_filter> CompileFilter()
{
    std::vector<sock_filter> program;
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter) return program;
    const int refused[] = {
        SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(connect), SCMP_SYS(bind), SCMP_SYS(listen),
        SCMP_SYS(accept), SCMP_SYS(accept4), SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(fork),
        SCMP_SYS(vfork), SCMP_SYS(ptrace), SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev),
        SCMP_SYS(creat), SCMP_SYS(unlink), SCMP_SYS(unlinkat), SCMP_SYS(rename), SCMP_SYS(renameat),
        SCMP_SYS(renameat2), SCMP_SYS(mkdir), SCMP_SYS(mkdirat), SCMP_SYS(rmdir), SCMP_SYS(link),
        SCMP_SYS(linkat), SCMP_SYS(symlink), SCMP_SYS(symlinkat), SCMP_SYS(chmod), SCMP_SYS(fchmodat),
        SCMP_SYS(chown), SCMP_SYS(lchown), SCMP_SYS(fchownat), SCMP_SYS(truncate), SCMP_SYS(mknod),
        SCMP_SYS(mknodat), SCMP_SYS(open_by_handle_at), SCMP_SYS(mount), SCMP_SYS(umount2),
        SCMP_SYS(chroot), SCMP_SYS(pivot_root), SCMP_SYS(setns), SCMP_SYS(unshare), SCMP_SYS(bpf),
        SCMP_SYS(perf_event_open), SCMP_SYS(io_uring_setup), SCMP_SYS(userfaultfd), SCMP_SYS(keyctl),
        SCMP_SYS(add_key), SCMP_SYS(request_key),
    };
    for (int call : refused) {
        const bool startsSomething = call == SCMP_SYS(execve) || call == SCMP_SYS(execveat) ||
                                     call == SCMP_SYS(fork) || call == SCMP_SYS(vfork);
        if (!(kSanitizerBuild && startsSomething)) seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), call, 0);
    }
    // Calls whose arguments cannot be looked at: refused as unknown, so
    // that the C library falls back on the ones that can.
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), 0);
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    // Files are opened for reading only.
    for (const scmp_datum_t flag : {scmp_datum_t(O_WRONLY), scmp_datum_t(O_RDWR)}) {
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, O_ACCMODE, flag));
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, O_ACCMODE, flag));
    }
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, O_CREAT, O_CREAT));
    seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, O_CREAT, O_CREAT));
    // Threads, but no new process.
    if (!kSanitizerBuild)
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    // No signal for the program that started it (a decoder raises its own
    // signals with tgkill, as abort does).
    // Nor for the decoder server and the program it serves.
    for (const int call : {SCMP_SYS(kill), SCMP_SYS(rt_sigqueueinfo), SCMP_SYS(pidfd_open), SCMP_SYS(pidfd_send_signal)})
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), call, 0);
    for (const pid_t pid : {::getpid(), ::getppid()}) {
        const scmp_datum_t parent = static_cast<scmp_datum_t>(pid);
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, parent));
        seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(rt_tgsigqueueinfo), 1, SCMP_A0(SCMP_CMP_EQ, parent));
    }
    // The kernel's program, read back from a file in memory.
    const int file = ::memfd_create("decoder-filter", MFD_CLOEXEC);
    if (file >= 0 && seccomp_export_bpf(filter, file) == 0) {
        const off_t size = ::lseek(file, 0, SEEK_END);
        program.resize(static_cast<std::size_t>(size) / sizeof(sock_filter));
        if (::pread(file, program.data(), program.size() * sizeof(sock_filter), 0) !=
            static_cast<ssize_t>(program.size() * sizeof(sock_filter)))
            program.clear();
    }
    if (file >= 0) ::close(file);
    seccomp_release(filter);
    return program;
}

// The filter and the file rules, made by the process that forks the
// decoders before it forks; a child reads them without the lock, which
// another thread of its parent may have held at the fork.
std::vector<sock_filter> compiledFilter;
int fileRules = -1;

void CompileDecoderFilter()
{
    static std::mutex lock;
    static pid_t compiledFor = 0;
    const std::lock_guard<std::mutex> hold(lock);
    if (compiledFor != ::getpid()) {
        compiledFilter = CompileFilter();
        fileRules = MakeFileRules();
        compiledFor = ::getpid();
    }
}

// The signals whose handling the decoders' parent changed from the
// default, which a child must set back; -1: any may have been.
int changedSignals[8];
int changedCount = -1;

void DefaultSignalHandling()
{
    if (changedCount < 0) {
        for (int s = 1; s < NSIG; ++s) std::signal(s, SIG_DFL);
    } else {
        for (int i = 0; i < changedCount; ++i) std::signal(changedSignals[i], SIG_DFL);
    }
}

void InstallFilter(const std::vector<sock_filter>& program)
{
    if (program.empty()) return;
    struct sock_fprog filter = {static_cast<unsigned short>(program.size()), const_cast<sock_filter*>(program.data())};
    ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0);
}

// Only the result pipe and the standard output and error (both the pipe
// whose text the parent keeps to itself) stay open, and the file rules
// until they are applied: a pipe of another picture's decoder, written
// side by side, must see its end when that decoder ends, whichever
// children are still running. Returns where the rules are now.
int KeepOnlyPipes(int result, int output, int rules)
{
    // Out of the way first: any may have been given another's place.
    result = ::fcntl(result, F_DUPFD, 10);
    output = ::fcntl(output, F_DUPFD, 10);
    if (rules >= 0) rules = ::fcntl(rules, F_DUPFD, 10);
    ::dup2(result, kResultFd);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    ::close(STDIN_FILENO);
    if (rules >= 0) rules = ::dup2(rules, kRulesFd);
    ::close_range(rules >= 0 ? kRulesFd + 1 : kResultFd + 1, ~0U, 0);
    return rules;
}

}  // namespace

void PrepareDecoderFilter() { CompileDecoderFilter(); }

void HandleSignalsForDecoders(std::initializer_list<int> ignored)
{
    // A sanitizer's handlers stay where it put them, and the children undo
    // them all, as they would under any parent.
    if (!kSanitizerBuild) {
        for (int s = 1; s < NSIG; ++s) std::signal(s, SIG_DFL);
        changedCount = 0;
    }
    for (const int s : ignored) {
        std::signal(s, SIG_IGN);
        if (changedCount >= 0 && changedCount < static_cast<int>(std::size(changedSignals)))
            changedSignals[changedCount++] = s;
        else
            changedCount = -1;
    }
}

// Decodes one picture in a decoder's process. Nothing may unwind past here:
// above is the parent's code, which the process must never go on to run.
static void DecodeOrEnd(const DecoderJob& job, const std::string& params, const unsigned char* bytes, std::size_t size,
                        ResultWriter& writer)
{
    try {
        job.decode(params, bytes, size, writer);
    } catch (const std::bad_alloc&) {
        std::fputs("std::bad_alloc\n", stderr);
        std::fflush(nullptr);
        ::_exit(1);
    } catch (...) {
        ::_exit(1);
    }
    std::fflush(nullptr);
}

[[noreturn]] void RunDecoder(int result, int output, const DecoderJob& job, const std::string& params,
                             const unsigned char* bytes, std::size_t size, const DecoderLimits& limits)
{
    // The parent's handlers (such as the one that removes its temporary
    // files) are not the child's.
    DefaultSignalHandling();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ended with whoever started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int rules = KeepOnlyPipes(result, output, fileRules);
    const std::uint64_t space = AddressSpaceNow() + limits.memoryBytes;
    SetLimit(RLIMIT_AS, space, space);
    SetLimit(RLIMIT_CPU, limits.seconds, limits.seconds + 1);
    SetLimit(RLIMIT_CORE, 0, 0);
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ApplyFileRules(rules);
    InstallFilter(compiledFilter);
    ResultWriter writer(kResultFd);
    DecodeOrEnd(job, params, bytes, size, writer);
    ::_exit(0);
}

[[noreturn]] void RunDecoderWorker(int channel, const DecoderJob& job)
{
    DefaultSignalHandling();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::prctl(PR_SET_NAME, "murgle-decoder");
    // Its orders come on its standard input. Between pictures its output
    // and result point there too, so that the numbers of the pipes are
    // never a library's: a file opened meanwhile gets a higher one.
    channel = ::fcntl(channel, F_DUPFD, 10);
    int rules = fileRules >= 0 ? ::fcntl(fileRules, F_DUPFD, 10) : -1;
    for (int fd = STDIN_FILENO; fd <= kResultFd; ++fd) ::dup2(channel, fd);
    if (rules >= 0) rules = ::dup2(rules, kRulesFd);
    ::close_range(rules >= 0 ? kRulesFd + 1 : kResultFd + 1, ~0U, 0);
    SetLimit(RLIMIT_CORE, 0, 0);
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ApplyFileRules(rules);
    InstallFilter(compiledFilter);
    std::vector<char> message(sizeof(WorkOrder) + kMostOrderParams);
    std::string params;
    for (;;) {
        int fds[kOrderFds];
        int count = 0;
        WorkOrder order;
        const ssize_t got = ReceiveWithFds(STDIN_FILENO, message.data(), message.size(), fds, kOrderFds, count);
        if (got < static_cast<ssize_t>(sizeof order) || count != kOrderFds) ::_exit(0);
        std::memcpy(&order, message.data(), sizeof order);
        if (static_cast<std::size_t>(got) != sizeof order + order.paramsSize) ::_exit(0);
        params.assign(message.data() + sizeof order, order.paramsSize);
        void* bytes = nullptr;
        if (order.size > 0) {
            bytes = ::mmap(nullptr, order.size, PROT_READ, MAP_PRIVATE, fds[kOrderBytesFd], 0);
            if (bytes == MAP_FAILED) ::_exit(1);
        }
        ::close(fds[kOrderBytesFd]);
        ::dup2(fds[kOrderResultFd], kResultFd);
        ::dup2(fds[kOrderOutputFd], STDOUT_FILENO);
        ::dup2(fds[kOrderOutputFd], STDERR_FILENO);
        ::close(fds[kOrderResultFd]);
        ::close(fds[kOrderOutputFd]);
        ResultWriter writer(kResultFd);
        DecodeOrEnd(job, params, static_cast<const unsigned char*>(bytes), static_cast<std::size_t>(order.size),
                    writer);
        if (bytes) ::munmap(bytes, order.size);
        // The pipes go: their readers see their end.
        for (int fd = STDOUT_FILENO; fd <= kResultFd; ++fd) ::dup2(STDIN_FILENO, fd);
        const WorkDone done = {writer.HasFailed() ? 1u : 0u, 0};
        if (!SendWithFds(STDIN_FILENO, &done, sizeof done, nullptr, 0) || writer.HasFailed()) ::_exit(0);
    }
}

namespace {

// ---- The parent's side ---------------------------------------------------

class PipeReader final : public ResultReader {
public:
    PipeReader(int result, int output, Clock::time_point deadline)
        : result_(result), output_(output), deadline_(deadline) {}

    bool Bytes(void* data, std::size_t size) override
    {
        char* at = static_cast<char*>(data);
        while (size > 0) {
            if (!Wait()) return false;
            const ssize_t n = ::read(result_, at, size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) continue;
            if (n <= 0) return false;
            at += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    /// Reads what is left of the decoder's own output, once it has ended.
    void DrainOutput()
    {
        while (output_ >= 0) {
            struct pollfd p = {output_, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) return;
            KeepOutput();
        }
    }

    bool TimedOut() const { return timedOut_; }
    const std::string& Output() const { return kept_; }

private:
    // Waits until the result pipe has something, keeping the decoder's
    // output meanwhile; false at the deadline.
    bool Wait()
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
            if (left <= 0) {
                timedOut_ = true;
                return false;
            }
            struct pollfd p[2] = {{result_, POLLIN, 0}, {output_, POLLIN, 0}};
            const int n = ::poll(p, output_ >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 1000)));
            if (n < 0 && errno != EINTR) return false;
            if (n <= 0) continue;
            if (output_ >= 0 && p[1].revents) KeepOutput();
            if (p[0].revents) return true;
        }
    }

    void KeepOutput()
    {
        char chunk[4096];
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) return;
        if (n <= 0) {
            output_ = -1;  // closed by the caller
            return;
        }
        const std::size_t room = kKeptDecoderOutput - std::min(kKeptDecoderOutput, kept_.size());
        kept_.append(chunk, std::min(static_cast<std::size_t>(n), room));
    }

    int result_;
    int output_;
    Clock::time_point deadline_;
    bool timedOut_ = false;
    std::string kept_;
};

struct Pipe {
    int fd[2] = {-1, -1};
    bool Open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    void Close(int end)
    {
        if (fd[end] >= 0) ::close(fd[end]);
        fd[end] = -1;
    }
    ~Pipe()
    {
        Close(0);
        Close(1);
    }
};

}  // namespace

bool ResultWriter::Bytes(const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ResultReader::Text(std::string& text, std::size_t most)
{
    std::uint64_t size = 0;
    if (!Number(size) || size > most) return false;
    text.resize(static_cast<std::size_t>(size));
    return Bytes(&text[0], text.size());
}

DecoderLimits DefaultDecoderLimits()
{
    static const DecoderLimits limits = {FromEnvironment("MURGLE_DECODER_MEMORY_MIB", 1024) * kMiB,
                                         static_cast<unsigned>(FromEnvironment("MURGLE_DECODER_SECONDS", 10))};
    return limits;
}

bool SaysOutOfMemory(const std::string& text)
{
    // What the decoders' allocators print before they end the process, and
    // what their libraries report.
    for (const char* words : {"memory allocation of", "out of memory", "failed to allocate", "bad_alloc",
                              "Cannot allocate memory", "allocation-size-too-big", "NoMemory", "not enough memory"})
        if (text.find(words) != std::string::npos) return true;
    return false;
}

std::string OverMemoryMessage(const char* decoder, const DecoderLimits& limits)
{
    return std::string(decoder) + " needed more than " + Amount(limits.memoryBytes);
}

std::string DecodeInChild(const char* decoder, const DecoderJob& job, const std::string& params,
                          const unsigned char* bytes, std::size_t size,
                          const std::function<bool(ResultReader&)>& receive, const DecoderLimits& limits)
{
    Pipe result, output;
    if (!result.Open() || !output.Open()) return std::string(decoder) + " cannot be started: " + std::strerror(errno);
    // A large picture comes back faster through a larger pipe.
    ::fcntl(result.fd[0], F_SETPIPE_SZ, 1 << 20);
    ServedDecoder served;
    std::string refused;
    pid_t child = -1;
    switch (StartServedDecoder(job, params, bytes, size, limits, result.fd[1], output.fd[1], served, refused)) {
    case ServerAnswer::Started: break;
    case ServerAnswer::Refused: return refused;
    case ServerAnswer::NoServer:
        refused = job.prepare ? job.prepare(params, false) : std::string();
        if (!refused.empty()) return refused;
        // The filter is compiled here, before the fork, which then only
        // installs it.
        CompileDecoderFilter();
        child = ::fork();
        if (child < 0) return std::string(decoder) + " cannot be started: " + std::strerror(errno);
        if (child == 0) RunDecoder(result.fd[1], output.fd[1], job, params, bytes, size, limits);
        break;
    }
    result.Close(1);
    output.Close(1);

    // Processor time is limited in the child; time on the clock (a decoder
    // that waits for ever, or a machine busy with other work) gets two
    // seconds more before the decoder is stopped.
    const auto clockLimit = std::chrono::milliseconds(limits.seconds * 1000ULL + 2000);
    PipeReader reader(result.fd[0], output.fd[0], Clock::now() + clockLimit);
    const bool received = receive(reader);
    // The child has nothing more to say once its result is read, or never
    // will: either way it is not waited for.
    int status = 0;
    if (child < 0) {
        status = EndServedDecoder(served, received, output.fd[0]);
    } else {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (received) return std::string();
    reader.DrainOutput();

    const std::string tookTooLong = std::string(decoder) + " took longer than " + std::to_string(limits.seconds) + " s";
    if (reader.TimedOut()) return tookTooLong;
    if (status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return tookTooLong;
    if (SaysOutOfMemory(reader.Output())) return OverMemoryMessage(decoder, limits);
    return std::string(decoder) + " failed";
}
