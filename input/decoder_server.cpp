#include "decoder_server.h"

#include <atomic>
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

bool SendWithFds(int socket, const void* data, std::size_t size, const int* fds, int count)
{
    struct iovec part = {const_cast<void*>(data), size};
    union {
        char buffer[CMSG_SPACE(sizeof(int) * kRequestFds)];
        struct cmsghdr align;
    } control = {};
    struct msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (count > 0) {
        message.msg_control = control.buffer;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
        struct cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * count);
        std::memcpy(CMSG_DATA(header), fds, sizeof(int) * count);
    }
    for (;;) {
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        return sent == static_cast<ssize_t>(size);
    }
}

// One message; the descriptors that came with it go to `fds` (up to
// `most`, the rest closed). Returns its size, 0 at the end, -1 on error.
ssize_t ReceiveWithFds(int socket, void* data, std::size_t size, int* fds, int most, int& count)
{
    struct iovec part = {data, size};
    union {
        char buffer[CMSG_SPACE(sizeof(int) * kRequestFds)];
        struct cmsghdr align;
    } control;
    struct msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.buffer;
    message.msg_controllen = sizeof control.buffer;
    count = 0;
    ssize_t got;
    do got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    if (got < 0) return -1;
    for (struct cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        const int n = static_cast<int>((header->cmsg_len - CMSG_LEN(0)) / sizeof(int));
        for (int i = 0; i < n; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            if (count < most) fds[count++] = fd;
            else ::close(fd);
        }
    }
    if (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) return -1;
    return got;
}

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

struct Running {
    pid_t pid;
    int pidfd;
    int reply;
};

void Refuse(int reply, const std::string& why)
{
    StartReply answer = {};
    answer.started = 0;
    std::snprintf(answer.why, sizeof answer.why, "%s", why.c_str());
    SendWithFds(reply, &answer, sizeof answer, nullptr, 0);
}

// Starts one decoder for the request in `message`; the descriptors are
// closed here whatever happens.
void Serve(const char* message, std::size_t size, int* fds, int count, std::vector<Running>& running, int control)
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
    void* bytes = nullptr;
    if (why.empty() && request.size > 0) {
        bytes = ::mmap(nullptr, request.size, PROT_READ, MAP_PRIVATE, fds[kBytesFd], 0);
        if (bytes == MAP_FAILED) {
            bytes = nullptr;
            why = std::string("the picture cannot be handed to its decoder: ") + std::strerror(errno);
        }
    }
    pid_t pid = -1;
    if (why.empty()) {
        pid = ::fork();
        if (pid < 0) why = std::string("the decoder cannot be started: ") + std::strerror(errno);
    }
    if (pid == 0) {
        ::close(control);
        RunDecoder(fds[kResultFd], fds[kOutputFd], *job, params, static_cast<const unsigned char*>(bytes),
                   static_cast<std::size_t>(request.size), request.limits);
    }
    if (bytes) ::munmap(bytes, request.size);
    const int pidfd = pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (pid > 0 && pidfd >= 0) {
        StartReply answer = {};
        answer.started = 1;
        SendWithFds(reply, &answer, sizeof answer, &pidfd, 1);
        running.push_back({pid, pidfd, reply});
        fds[kReplyFd] = -1;
    } else {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            why = "the decoder cannot be watched";
        }
        Refuse(reply, why);
    }
    CloseAll(fds, count);
}

[[noreturn]] void RunServer(int control)
{
    std::vector<Running> running;
    std::vector<char> message(sizeof(Request) + kMostPath + kMostParams);
    for (;;) {
        std::vector<struct pollfd> waits = {{control, POLLIN, 0}};
        for (const Running& r : running) waits.push_back({r.pidfd, POLLIN, 0});
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Children that ended: the program hears how.
        for (std::size_t i = running.size(); i-- > 0;) {
            if (!waits[i + 1].revents) continue;
            int status = 0;
            if (::waitpid(running[i].pid, &status, WNOHANG) == 0) continue;
            const EndReply answer = {status};
            SendWithFds(running[i].reply, &answer, sizeof answer, nullptr, 0);
            ::close(running[i].reply);
            ::close(running[i].pidfd);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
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
            Serve(message.data(), static_cast<std::size_t>(got), fds, count, running, control);
        }
    }
    for (const Running& r : running) ::kill(r.pid, SIGKILL);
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

int EndServedDecoder(ServedDecoder& decoder, bool wanted)
{
    ::syscall(SYS_pidfd_send_signal, decoder.pidfd, SIGKILL, nullptr, 0);
    ::close(decoder.pidfd);
    EndReply answer = {-1};
    int none = -1, count = 0;
    if (wanted && ReceiveWithFds(decoder.reply, &answer, sizeof answer, &none, 1, count) != sizeof answer)
        answer.status = -1;
    if (count == 1) ::close(none);
    ::close(decoder.reply);
    decoder = ServedDecoder();
    return answer.status;
}
