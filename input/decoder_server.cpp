#include "decoder_server.h"

#include "decoder_channel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How the program finds its server: the socket's descriptor, with the
// program's process id so that a program started from this one (which
// inherits the environment but not the descriptor) does not take it. A
// module of ours with its own copy of this code finds it so too.
constexpr char kServerVariable[] = "MURGLE_DECODER_SERVER";

constexpr std::size_t kMostPath = 4096;
constexpr std::size_t kMostParams = 4096;

// Where the job is: its file (the program or a module) as the program
// loaded it, where that was loaded, and the job's place inside it.
struct Request {
    std::uint64_t fileBase;
    std::uint64_t offset;
    DecoderLimits limits;
    std::uint64_t size;
    std::uint32_t pathSize;
    std::uint32_t paramsSize;
};

struct StartReply {
    std::int32_t started;
    char why[500];
};

struct EndReply {
    std::int32_t status;
};

// The descriptors that travel with a request, in this order.
enum { kBytesFd, kResultFd, kOutputFd, kReplyFd, kRequestFds };
static_assert(kRequestFds <= kMostPassedFds);

void CloseAll(const int* fds, int count)
{
    for (int i = 0; i < count; ++i)
        if (fds[i] >= 0) ::close(fds[i]);
}

int ThreadCount()
{
    // The task folder links to itself, its parent and each thread: one
    // call, where reading the status would take several and a text made
    // for it.
    struct stat task;
    if (::stat("/proc/self/task", &task) == 0 && task.st_nlink > 2) return static_cast<int>(task.st_nlink - 2);
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    int threads = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "Threads:", 8) == 0) threads = std::atoi(line + 8);
    std::fclose(status);
    return threads;
}

// ---- The server's side ---------------------------------------------------

// The job the program named, in this process: at the same place when its
// file was loaded before the server was forked (the program itself), else
// in the file opened here.
const DecoderJob* LocateJob(const Request& request, const std::string& path)
{
    const std::uintptr_t there = static_cast<std::uintptr_t>(request.fileBase + request.offset);
    Dl_info info;
    struct link_map* map = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(there), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) &&
        reinterpret_cast<std::uintptr_t>(info.dli_fbase) == request.fileBase && info.dli_fname &&
        path == info.dli_fname)
        return reinterpret_cast<const DecoderJob*>(there);
    void* file = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!file || ::dlinfo(file, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
    // The offset is from where the file's first part was put, which is
    // where its addresses count from.
    const void* anywhere = reinterpret_cast<const void*>(map->l_ld);
    if (!::dladdr(anywhere, &info)) return nullptr;
    return reinterpret_cast<const DecoderJob*>(reinterpret_cast<std::uintptr_t>(info.dli_fbase) + request.offset);
}

// ---- The decoders the server keeps ---------------------------------------

using Clock = std::chrono::steady_clock;

// What a picture may bring the decoder it shares with others, in bytes:
// a larger one gets a decoder of its own.
constexpr std::uint64_t kMostSharedPicture = 16ULL << 20;
// How far a kept decoder may grow past the server's size at its fork
// (address space, and memory resident) before it is let go.
constexpr std::uint64_t kMostGrowth = 128ULL << 20;
constexpr std::uint64_t kMostResidentGrowth = 64ULL << 20;
// Its address space may never pass the picture's own limit by more than
// this, whatever it does to its own limits.
constexpr std::uint64_t kSpareSpace = kMostGrowth + kMostSharedPicture + (16ULL << 20);
// A decoder with nothing to do ends after this long.
constexpr auto kIdleFor = std::chrono::seconds(10);

struct Memory {
    std::uint64_t space = 0, resident = 0;  // bytes
};

Memory MemoryOf(const char* statm)
{
    Memory memory;
    const int fd = ::open(statm, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return memory;
    char text[128] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    unsigned long long size = 0, resident = 0;
    if (n > 0 && std::sscanf(text, "%llu %llu", &size, &resident) == 2) {
        const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        memory = {size * page, resident * page};
    }
    return memory;
}

Memory MemoryOf(pid_t pid) { return MemoryOf(("/proc/" + std::to_string(pid) + "/statm").c_str()); }

// The processor time a process has used, in whole seconds, rounded up: a
// picture's limit counts from there, so it gets at least its seconds.
std::uint64_t SecondsUsed(pid_t pid)
{
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[1024] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    const char* after = n > 0 ? std::strrchr(text, ')') : nullptr;
    if (!after) return 0;
    unsigned long long user = 0, system = 0;
    // After the name: state, then eleven fields before the times.
    if (std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return 0;
    const unsigned long long tick = static_cast<unsigned long long>(::sysconf(_SC_CLK_TCK));
    return (user + system + tick - 1) / tick;
}

// How many times this process has loaded a library: a decoder forked
// before the last load lacks what a job's preparation opened since.
unsigned long long LibrariesLoaded()
{
    unsigned long long adds = 0;
    ::dl_iterate_phdr(
        [](struct dl_phdr_info* info, std::size_t size, void* data) {
            if (size >= offsetof(struct dl_phdr_info, dlpi_adds) + sizeof info->dlpi_adds)
                *static_cast<unsigned long long*>(data) = info->dlpi_adds;
            return 1;
        },
        &adds);
    return adds;
}

struct Worker {
    pid_t pid = -1;
    int pidfd = -1;
    int channel = -1;  // the server's end of its orders
    const DecoderJob* job = nullptr;
    unsigned long long libraries = 0;  // LibrariesLoaded() at its fork
    DecoderLimits limits = {};
    bool shared = true;   // may decode more than one picture
    bool ending = false;  // killed, to be waited for
    unsigned pictures = 0;
    Memory atFork;
    Clock::time_point idleSince;
    // The picture it decodes, if any: where the program hears how it went,
    // whether the decoder said it has done with it, whether it failed, and
    // whether the program took its whole result.
    int reply = -1;
    bool done = false, failed = false, handedBack = false;
    int waitAt[3] = {-1, -1, -1};  // its places in the server's poll
};

bool SameLimits(const DecoderLimits& a, const DecoderLimits& b)
{
    return a.memoryBytes == b.memoryBytes && a.seconds == b.seconds;
}

void End(Worker& worker)
{
    if (worker.ending) return;
    ::syscall(SYS_pidfd_send_signal, worker.pidfd, SIGKILL, nullptr, 0);
    worker.ending = true;
}

// Tells the program how its picture ended, once.
void Answer(Worker& worker, int status)
{
    if (worker.reply < 0) return;
    const EndReply answer = {status};
    SendWithFds(worker.reply, &answer, sizeof answer, nullptr, 0);
    ::close(worker.reply);
    worker.reply = -1;
}

// Once the decoder has done with its picture and the program has its whole
// result, the decoder waits for the next picture, unless the picture
// failed, the decoder has decoded its share, or it grew too much.
void Settle(Worker& worker)
{
    if (!worker.done || !worker.handedBack) return;
    Answer(worker, 0);
    const Memory now = MemoryOf(worker.pid);
    const bool fit = now.space > 0 && now.space <= worker.atFork.space + kMostGrowth &&
                     now.resident <= worker.atFork.resident + kMostResidentGrowth;
    if (worker.failed || !worker.shared || worker.pictures >= PicturesPerDecoder() || !fit) End(worker);
    worker.idleSince = Clock::now();
}

bool SetLimit(pid_t pid, int resource, rlim_t soft, rlim_t hard)
{
    const struct rlimit limit = {std::min(soft, hard), hard};
    return ::prlimit(pid, static_cast<__rlimit_resource>(resource), &limit, nullptr) == 0;
}

std::uint64_t PageRounded(std::uint64_t bytes)
{
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// A new decoder for `job`, its limits set for good: address space and
// processor time it can never pass, whatever becomes of it.
Worker* StartWorker(std::list<Worker>& workers, const DecoderJob& job, const DecoderLimits& limits, bool shared,
                    std::uint64_t pictureSize, std::string& why)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        why = std::string("the decoder cannot be started: ") + std::strerror(errno);
        return nullptr;
    }
    Worker worker;
    worker.atFork = MemoryOf("/proc/self/statm");
    const pid_t pid = ::fork();
    if (pid == 0) RunDecoderWorker(ends[1], job);
    ::close(ends[1]);
    if (pid < 0) {
        why = std::string("the decoder cannot be started: ") + std::strerror(errno);
        ::close(ends[0]);
        return nullptr;
    }
    worker.pid = pid;
    worker.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    worker.channel = ends[0];
    worker.job = &job;
    worker.libraries = LibrariesLoaded();
    worker.limits = limits;
    worker.shared = shared;
    const std::uint64_t space = worker.atFork.space + PageRounded(pictureSize) + limits.memoryBytes + kSpareSpace;
    const rlim_t seconds = (static_cast<rlim_t>(limits.seconds) + 1) * (PicturesPerDecoder() + 1);
    if (worker.pidfd < 0 || worker.atFork.space == 0 || !SetLimit(pid, RLIMIT_AS, space, space) ||
        !SetLimit(pid, RLIMIT_CPU, limits.seconds, seconds)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        if (worker.pidfd >= 0) ::close(worker.pidfd);
        ::close(worker.channel);
        why = "the decoder cannot be watched";
        return nullptr;
    }
    workers.push_back(worker);
    return &workers.back();
}

// Hands the picture to the decoder, with this picture's limits: the memory
// on top of what it holds now with the picture mapped, and the processor
// time on top of what it has used.
bool Order(Worker& worker, const Request& request, const std::string& params, const int* fds)
{
    const Memory now = MemoryOf(worker.pid);
    struct rlimit space = {}, seconds = {};
    if (now.space == 0 || ::prlimit(worker.pid, RLIMIT_AS, nullptr, &space) != 0 ||
        ::prlimit(worker.pid, RLIMIT_CPU, nullptr, &seconds) != 0 ||
        !SetLimit(worker.pid, RLIMIT_AS, now.space + PageRounded(request.size) + request.limits.memoryBytes,
                  space.rlim_max) ||
        !SetLimit(worker.pid, RLIMIT_CPU, SecondsUsed(worker.pid) + request.limits.seconds, seconds.rlim_max))
        return false;
    WorkOrder order = {};
    order.size = request.size;
    order.paramsSize = static_cast<std::uint32_t>(params.size());
    std::string message(reinterpret_cast<const char*>(&order), sizeof order);
    message += params;
    const int passed[kOrderFds] = {fds[kBytesFd], fds[kResultFd], fds[kOutputFd]};
    return SendWithFds(worker.channel, message.data(), message.size(), passed, kOrderFds);
}

void Refuse(int reply, const std::string& why)
{
    StartReply answer = {};
    answer.started = 0;
    std::snprintf(answer.why, sizeof answer.why, "%s", why.c_str());
    SendWithFds(reply, &answer, sizeof answer, nullptr, 0);
}

// Has one decoder decode the picture of the request in `message`: one kept
// for the same job, limits and libraries that has nothing to do, else a new
// one. The descriptors are closed here whatever happens.
void Serve(const char* message, std::size_t size, int* fds, int count, std::list<Worker>& workers)
{
    Request request;
    if (count != kRequestFds || size < sizeof request) {
        CloseAll(fds, count);
        return;
    }
    std::memcpy(&request, message, sizeof request);
    if (request.pathSize > kMostPath || request.paramsSize > kMostParams ||
        size != sizeof request + request.pathSize + request.paramsSize) {
        CloseAll(fds, count);
        return;
    }
    const std::string path(message + sizeof request, request.pathSize);
    const std::string params(message + sizeof request + request.pathSize, request.paramsSize);
    const int reply = fds[kReplyFd];
    const DecoderJob* job = LocateJob(request, path);
    std::string why = job ? std::string() : "the decoder's code cannot be found in " + path;
    if (job && job->prepare) why = job->prepare(params, true);
    // A preparation that left a thread running has made this process one
    // that cannot fork safely: the server ends unanswered, and the program
    // forks its decoders itself from then on.
    if (!WaitForOneThread()) ::_exit(0);
    Worker* worker = nullptr;
    if (why.empty()) {
        const unsigned long long libraries = LibrariesLoaded();
        for (Worker& w : workers)
            if (w.reply < 0 && w.libraries != libraries) End(w);
        const bool shared = request.size <= kMostSharedPicture;
        for (Worker& w : workers)
            if (shared && w.shared && !w.ending && w.reply < 0 && w.job == job && SameLimits(w.limits, request.limits)) {
                worker = &w;
                break;
            }
        // One that has gone since its last picture is replaced.
        if (worker && !Order(*worker, request, params, fds)) {
            End(*worker);
            worker = nullptr;
        }
        if (!worker) {
            worker = StartWorker(workers, *job, request.limits, shared, request.size, why);
            if (worker && !Order(*worker, request, params, fds)) {
                End(*worker);
                worker = nullptr;
                why = "the decoder cannot be started";
            }
        }
    }
    if (worker) {
        StartReply answer = {};
        answer.started = 1;
        SendWithFds(reply, &answer, sizeof answer, &worker->pidfd, 1);
        worker->reply = reply;
        worker->done = worker->failed = worker->handedBack = false;
        ++worker->pictures;
        fds[kReplyFd] = -1;
    } else {
        Refuse(reply, why);
    }
    CloseAll(fds, count);
}

// What a decoder said on its channel: that it has done with its picture.
// Anything else, or a word out of turn, ends it.
void HearWorker(Worker& worker)
{
    WorkDone done = {};
    int none[1];
    int count = 0;
    const ssize_t got = ReceiveWithFds(worker.channel, &done, sizeof done, none, 0, count);
    if (got != sizeof done || worker.reply < 0 || worker.done) {
        End(worker);
        return;
    }
    worker.done = true;
    worker.failed = done.failed != 0;
    Settle(worker);
}

// What the program said of its picture: that it took the whole result. An
// end without a word is a picture given up: its decoder ends.
void HearProgram(Worker& worker)
{
    char handedBack = 0;
    int none[1];
    int count = 0;
    if (ReceiveWithFds(worker.reply, &handedBack, sizeof handedBack, none, 0, count) != 1 || handedBack != 1) {
        End(worker);
        // Still told how it ended, if it waits for that.
        return;
    }
    worker.handedBack = true;
    Settle(worker);
}

[[noreturn]] void RunServer(int control)
{
    std::list<Worker> workers;
    std::vector<char> message(sizeof(Request) + kMostPath + kMostParams);
    std::vector<struct pollfd> waits;
    for (;;) {
        waits.assign(1, {control, POLLIN, 0});
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (Worker& w : workers) {
            w.waitAt[0] = static_cast<int>(waits.size());
            waits.push_back({w.pidfd, POLLIN, 0});
            w.waitAt[1] = -1;
            if (!w.ending) {
                w.waitAt[1] = static_cast<int>(waits.size());
                waits.push_back({w.channel, POLLIN, 0});
            }
            w.waitAt[2] = -1;
            if (w.reply >= 0 && !w.handedBack && !w.ending) {
                w.waitAt[2] = static_cast<int>(waits.size());
                waits.push_back({w.reply, POLLIN, 0});
            }
            if (w.reply < 0 && !w.ending) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(w.idleSince + kIdleFor - now);
                const int ms = static_cast<int>(std::max<long long>(0, left.count()) + 1);
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        if (::poll(waits.data(), waits.size(), timeout) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (auto w = workers.begin(); w != workers.end();) {
            if (w->waitAt[1] >= 0 && waits[w->waitAt[1]].revents) HearWorker(*w);
            if (w->waitAt[2] >= 0 && waits[w->waitAt[2]].revents && !w->ending) HearProgram(*w);
            if (w->reply < 0 && !w->ending && Clock::now() - w->idleSince >= kIdleFor) End(*w);
            int status = 0;
            if (waits[w->waitAt[0]].revents && ::waitpid(w->pid, &status, WNOHANG) == w->pid) {
                // It ended: the program hears how, if its picture was not over.
                Answer(*w, status);
                ::close(w->pidfd);
                ::close(w->channel);
                w = workers.erase(w);
                continue;
            }
            ++w;
        }
        if (waits[0].revents) {
            int fds[kRequestFds];
            int count = 0;
            const ssize_t got = ReceiveWithFds(control, message.data(), message.size(), fds, kRequestFds, count);
            if (got <= 0) {
                CloseAll(fds, count);
                if (got == 0 || (waits[0].revents & (POLLHUP | POLLERR))) break;  // the program has ended
                continue;
            }
            Serve(message.data(), static_cast<std::size_t>(got), fds, count, workers);
        }
    }
    for (Worker& w : workers) End(w);
    ::_exit(0);
}

// ---- The program's side --------------------------------------------------

std::atomic<int> serverSocket{-2};  // -2: not looked for yet; -1: none

int ServerSocket()
{
    int fd = serverSocket.load();
    if (fd != -2) return fd;
    // Started by the program this copy of the code is part of, if at all.
    fd = -1;
    if (const char* text = std::getenv(kServerVariable)) {
        long pid = 0;
        int socket = -1;
        if (std::sscanf(text, "%ld:%d", &pid, &socket) == 2 && pid == ::getpid() && socket >= 0 &&
            ::fcntl(socket, F_GETFD) >= 0)
            fd = socket;
    }
    int expected = -2;
    serverSocket.compare_exchange_strong(expected, fd);
    return serverSocket.load();
}

void WriteAll(int fd, const unsigned char* bytes, std::size_t size, bool& ok)
{
    while (ok && size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
    }
}

}  // namespace

unsigned PicturesPerDecoder()
{
    static const unsigned pictures = [] {
        const char* text = std::getenv("MURGLE_DECODER_PICTURES");
        char* end = nullptr;
        const unsigned long value = text && *text ? std::strtoul(text, &end, 10) : 0;
        return end && *end == '\0' && value > 0 && value <= 100000 ? static_cast<unsigned>(value) : 32u;
    }();
    return pictures;
}

bool WaitForOneThread()
{
    for (int wait = 0; wait < 200; ++wait) {
        if (ThreadCount() == 1) return true;
        ::usleep(10000);
    }
    return ThreadCount() == 1;
}

void StartDecoderServer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (ServerSocket() >= 0) return;
        // Forked only while this is the process's one thread.
        if (ThreadCount() != 1) return;
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
        const pid_t program = ::getpid();
        const pid_t server = ::fork();
        if (server < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            return;
        }
        if (server == 0) {
            ::close(ends[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != program) ::_exit(0);
            ::prctl(PR_SET_NAME, "murgle-decoders");
            // Signals from the terminal are for the program, which ends
            // the server by going. Its input and output go, so that nobody
            // waits on a pipe it only inherited; its standard error stays
            // for what the system has to say of it (the dynamic linker's
            // trace, a sanitizer's report), its children's never reaching it.
            HandleSignalsForDecoders({SIGINT, SIGQUIT, SIGHUP, SIGPIPE});
            const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            for (int fd = 0; fd < 2; ++fd) ::dup2(null, fd);
            const int control = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
            ::close_range(3, static_cast<unsigned>(control) - 1, 0);
            ::close_range(static_cast<unsigned>(control) + 1, ~0U, 0);
            PrepareDecoderFilter();
            RunServer(control);
        }
        ::close(ends[1]);
        char text[64];
        std::snprintf(text, sizeof text, "%ld:%d", static_cast<long>(program), ends[0]);
        ::setenv(kServerVariable, text, 1);
        serverSocket.store(ends[0]);
    });
}

bool HasDecoderServer() { return ServerSocket() >= 0; }

ServerAnswer StartServedDecoder(const DecoderJob& job, const std::string& params, const unsigned char* bytes,
                                std::size_t size, const DecoderLimits& limits, int result, int output,
                                ServedDecoder& started, std::string& why)
{
    const int control = ServerSocket();
    if (control < 0) return ServerAnswer::NoServer;
    Dl_info info;
    struct link_map* map = nullptr;
    if (!::dladdr1(&job, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !info.dli_fname ||
        params.size() > kMostParams)
        return ServerAnswer::NoServer;
    const std::string path = info.dli_fname;
    if (path.size() > kMostPath) return ServerAnswer::NoServer;

    // The picture goes as a file in memory, which the server maps.
    const int memory = ::memfd_create("picture", MFD_CLOEXEC);
    if (memory < 0) return ServerAnswer::NoServer;
    bool ok = true;
    WriteAll(memory, bytes, size, ok);
    int reply[2];
    if (!ok || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, reply) != 0) {
        ::close(memory);
        return ServerAnswer::NoServer;
    }
    Request request = {};
    request.fileBase = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    request.offset = reinterpret_cast<std::uintptr_t>(&job) - request.fileBase;
    request.limits = limits;
    request.size = size;
    request.pathSize = static_cast<std::uint32_t>(path.size());
    request.paramsSize = static_cast<std::uint32_t>(params.size());
    std::string message(reinterpret_cast<const char*>(&request), sizeof request);
    message += path;
    message += params;
    const int fds[kRequestFds] = {memory, result, output, reply[1]};
    const bool sent = SendWithFds(control, message.data(), message.size(), fds, kRequestFds);
    ::close(memory);
    ::close(reply[1]);
    StartReply answer = {};
    int pidfd = -1, count = 0;
    if (!sent || ReceiveWithFds(reply[0], &answer, sizeof answer, &pidfd, 1, count) != sizeof answer ||
        (answer.started && count != 1)) {
        if (count == 1) ::close(pidfd);
        ::close(reply[0]);
        // Gone: not asked again.
        int expected = control;
        if (serverSocket.compare_exchange_strong(expected, -1)) ::close(control);
        return ServerAnswer::NoServer;
    }
    if (!answer.started) {
        ::close(reply[0]);
        answer.why[sizeof answer.why - 1] = '\0';
        why = answer.why;
        return ServerAnswer::Refused;
    }
    started.pidfd = pidfd;
    started.reply = reply[0];
    return ServerAnswer::Started;
}

int EndServedDecoder(ServedDecoder& decoder, bool handedBack, int output)
{
    EndReply answer = {-1};
    int none = -1, count = 0;
    bool kept = false;
    if (handedBack) {
        // The server keeps it once it has done with the picture, which is
        // at once; one that takes longer is ended. What it still writes
        // meanwhile is dropped, so that it never waits on a full pipe.
        const char word = 1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        bool asked = SendWithFds(decoder.reply, &word, sizeof word, nullptr, 0);
        while (asked && !kept) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            struct pollfd p[2] = {{decoder.reply, POLLIN, 0}, {output, POLLIN, 0}};
            const int n = ::poll(p, output >= 0 ? 2 : 1, static_cast<int>(left.count()));
            if (n < 0 && errno != EINTR) break;
            if (n <= 0) continue;
            if (p[0].revents) {
                kept = ReceiveWithFds(decoder.reply, &answer, sizeof answer, &none, 1, count) == sizeof answer;
                asked = false;
            }
            if (output >= 0 && p[1].revents) {
                char dropped[4096];
                const ssize_t got = ::read(output, dropped, sizeof dropped);
                if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) output = -1;
            }
        }
    }
    if (!kept) ::syscall(SYS_pidfd_send_signal, decoder.pidfd, SIGKILL, nullptr, 0);
    ::close(decoder.pidfd);
    if (!handedBack && ReceiveWithFds(decoder.reply, &answer, sizeof answer, &none, 1, count) != sizeof answer)
        answer.status = -1;
    if (count == 1) ::close(none);
    ::close(decoder.reply);
    decoder = ServedDecoder();
    return handedBack ? -1 : answer.status;
}
