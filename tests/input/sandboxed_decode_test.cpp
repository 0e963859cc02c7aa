// The decoder's process: what it may not do, and how each way it can end
// is told, both for a decoder started by the decoder server and for one
// forked from the caller. The children here stand in for decoders gone
// wrong.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "decoder_server.h"
#include "formats/format_table.h"
#include "module_decode.h"
#include "sandboxed_decode.h"

namespace {

constexpr DecoderLimits kSmall = {64ULL << 20, 1};

// What a test's child does, by name, with the text it is given (a path);
// it returns a number to send back. Plain functions: the server's child
// runs them in a copy of this program, not in the test's closure.
using ChildFn = std::uint64_t (*)(const std::string& argument);

std::map<std::string, ChildFn>& Children()
{
    static std::map<std::string, ChildFn> children;
    return children;
}

struct Child {
    Child(const char* name, ChildFn fn) { Children()[name] = fn; }
};

// Given as a child's argument, the picture is told failed after its
// result, as a decoder that refused its picture tells it.
constexpr char kToldFailed[] = "told failed";

// The job's parameters: the child's name, a zero byte, its argument.
void RunNamedChild(const std::string& params, const unsigned char*, std::size_t, ResultWriter& out)
{
    const std::size_t zero = params.find('\0');
    const auto found = Children().find(params.substr(0, zero));
    if (found == Children().end()) return;
    const std::string argument = zero == std::string::npos ? std::string() : params.substr(zero + 1);
    out.Number(found->second(argument));
    if (argument == kToldFailed) out.Failed();
}

std::string RefuseNamedNothing(const std::string& params, bool)
{
    return params.empty() || params[0] == '\0' ? "nothing to run" : std::string();
}

const DecoderJob kTestJob = {RefuseNamedNothing, RunNamedChild};

// Runs the child named `name`; the number received, or the failure.
std::string RunChild(const char* name, std::uint64_t& got, const std::string& argument = std::string(),
                     const DecoderLimits& limits = kSmall)
{
    got = ~0ULL;
    const std::string params = std::string(name) + '\0' + argument;
    return DecodeInChild("the test decoder", kTestJob, params, nullptr, 0,
                         [&](ResultReader& in) { return in.Number(got); }, limits);
}

std::uint64_t ErrorOf(int result) { return result >= 0 ? 0 : static_cast<std::uint64_t>(errno); }

volatile int* nowhere = nullptr;

const Child children[] = {
    {"hands back", [](const std::string&) -> std::uint64_t { return 42; }},
    {"crashes", [](const std::string&) -> std::uint64_t { return *nowhere; }},
    {"aborts", [](const std::string&) -> std::uint64_t { std::abort(); }},
    {"ends quietly", [](const std::string&) -> std::uint64_t { ::_exit(0); }},
    {"computes for ever",
     [](const std::string&) -> std::uint64_t {
         for (volatile unsigned long i = 0;; i = i + 1) {
         }
     }},
    {"waits for ever",
     [](const std::string&) -> std::uint64_t {
         for (;;) ::pause();
     }},
    {"takes too much",
     [](const std::string&) -> std::uint64_t {
         std::vector<char> huge(256u << 20, 1);
         return static_cast<std::uint64_t>(huge[12345]);
     }},
    {"says so when an allocation fails",
     [](const std::string&) -> std::uint64_t {
         if (!std::malloc(256u << 20)) std::fputs("memory allocation of 268435456 bytes failed\n", stderr);
         std::abort();
     }},
    {"opens a socket", [](const std::string&) { return ErrorOf(::socket(AF_INET, SOCK_STREAM, 0)); }},
    {"opens a local socket", [](const std::string&) { return ErrorOf(::socket(AF_UNIX, SOCK_STREAM, 0)); }},
    {"makes a file", [](const std::string& path) { return ErrorOf(::open(path.c_str(), O_WRONLY | O_CREAT, 0600)); }},
    {"writes a file", [](const std::string& path) { return ErrorOf(::open(path.c_str(), O_RDWR)); }},
    {"removes a file", [](const std::string& path) { return ErrorOf(::unlink(path.c_str())); }},
    {"renames a file", [](const std::string& path) { return ErrorOf(::rename(path.c_str(), (path + "2").c_str())); }},
    {"starts a program",
     [](const std::string&) {
         char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
         return ErrorOf(::execv("/bin/true", argv));
     }},
    {"makes a process",
     [](const std::string&) {
         const pid_t child = ::fork();
         if (child == 0) ::_exit(0);
         return ErrorOf(child);
     }},
    {"signals a process", [](const std::string& pid) { return ErrorOf(::kill(std::atoi(pid.c_str()), SIGTERM)); }},
    {"reads a file", [](const std::string& path) -> std::uint64_t { return ::open(path.c_str(), O_RDONLY) >= 0; }},
    {"tells which signals are handled",
     [](const std::string&) {
         std::uint64_t handled = 0;
         for (int s = 1; s < 64; ++s) {
             struct sigaction now = {};
             if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler != SIG_DFL) handled |= 1ULL << s;
         }
         return handled;
     }},
    {"tells its process", [](const std::string&) { return static_cast<std::uint64_t>(::getpid()); }},
    // What a decoder's process keeps from one picture to the next: a
    // count of the pictures that asked for it.
    {"counts its pictures",
     [](const std::string&) {
         static std::uint64_t pictures = 0;
         return ++pictures;
     }},
    {"keeps 96 MiB",
     [](const std::string&) -> std::uint64_t {
         static std::vector<char>* kept = new std::vector<char>(96u << 20, 1);
         return static_cast<std::uint64_t>(kept->back());
     }},
    {"holds 160 MiB untouched",
     [](const std::string&) -> std::uint64_t {
         static void* volatile held = std::malloc(160u << 20);
         return held != nullptr;
     }},
    {"counts its other descriptors",
     [](const std::string&) {
         std::uint64_t open = 0;
         for (int fd = 4; fd < 1024; ++fd) open += ::fcntl(fd, F_GETFD) >= 0;
         return open;
     }},
};

// Each test runs with the decoders started by the server or forked from
// the caller. The server is started first thing, as the programs do; each
// test runs in a process of its own, so one without it has none.
class SandboxedDecode : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            StartDecoderServer();
            ASSERT_TRUE(HasDecoderServer());
        } else if (HasDecoderServer()) {
            GTEST_SKIP() << "this process already has a decoder server";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Started, SandboxedDecode, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ByTheServer" : "FromTheCaller";
                         });

TEST_P(SandboxedDecode, EachWayADecoderEndsIsToldInOneLine)
{
    const struct {
        const char* what;
        const char* child;
        const char* failure;
        bool evenSanitized = true;  // a sanitizer's allocator never returns null: it reports and ends
    } cases[] = {
        {"it hands back its result", "hands back", ""},
        {"it crashes", "crashes", "the test decoder failed"},
        {"it aborts (a panic)", "aborts", "the test decoder failed"},
        {"it ends without a result", "ends quietly", "the test decoder failed"},
        {"it computes for ever", "computes for ever", "the test decoder took longer than 1 s"},
        {"it waits for ever", "waits for ever", "the test decoder took longer than 1 s"},
        {"it needs more memory than it may take", "takes too much", "the test decoder needed more than 64 MiB"},
        {"a C allocation fails and it says so on standard error", "says so when an allocation fails",
         "the test decoder needed more than 64 MiB", false},
        {"its preparation refuses", "", "nothing to run"},
    };
    for (const auto& c : cases) {
        if (kSanitizerBuild && !c.evenSanitized) continue;
        SCOPED_TRACE(c.what);
        std::uint64_t got;
        EXPECT_EQ(RunChild(c.child, got), c.failure);
        if (!*c.failure) {
            EXPECT_EQ(got, 42u);
        }
    }
}

// What a decoder never needs is refused with an error; the child reports
// the error number it got.
TEST_P(SandboxedDecode, TheChildReachesNoFileSocketProgramOrParent)
{
    char dir[] = "/tmp/sandbox-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    const std::string secret = std::string(dir) + "/secret", made = std::string(dir) + "/made";
    std::FILE* f = std::fopen(secret.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("secret", f);
    std::fclose(f);
    const std::string parent = std::to_string(::getpid());
    const struct {
        const char* what;
        const char* child;
        std::string argument;
        bool evenSanitized = true;  // refused in a sanitizer build too (see kSanitizerBuild)
    } cases[] = {
        {"a socket", "opens a socket", ""},
        {"a local socket", "opens a local socket", ""},
        {"a file made", "makes a file", made},
        {"a file opened for writing", "writes a file", secret},
        {"a file removed", "removes a file", secret},
        {"a file renamed", "renames a file", secret},
        {"a program started", "starts a program", "", false},
        {"a process made", "makes a process", "", false},
        {"a signal to the program", "signals a process", parent},
    };
    for (const auto& c : cases) {
        if (kSanitizerBuild && !c.evenSanitized) continue;
        SCOPED_TRACE(c.what);
        std::uint64_t got;
        ASSERT_EQ(RunChild(c.child, got, c.argument), "");
        EXPECT_NE(got, 0u);
    }
    struct stat info;
    EXPECT_EQ(::stat(made.c_str(), &info), -1);
    f = std::fopen(secret.c_str(), "r");
    ASSERT_TRUE(f);
    char content[16] = {};
    EXPECT_TRUE(std::fgets(content, sizeof content, f));
    std::fclose(f);
    EXPECT_STREQ(content, "secret");
    ::unlink(secret.c_str());
    ::rmdir(dir);
}

// The decoder starts with every signal handled as by default, whatever its
// parent ignored or caught (the program's clean-up of temporaries, the
// server's ignoring the terminal's signals), and with nothing open but its
// result pipe and its output: none of the descriptors its parent prepared
// for it (the file rules) or held for other decoders.
TEST_P(SandboxedDecode, StartsWithDefaultSignalsAndOnlyItsPipes)
{
    struct sigaction caught = {}, ignored = {}, before[3];
    caught.sa_handler = [](int) {};
    ignored.sa_handler = SIG_IGN;
    const int changed[] = {SIGTERM, SIGUSR1, SIGPIPE};
    ::sigaction(SIGTERM, &caught, &before[0]);
    ::sigaction(SIGUSR1, &caught, &before[1]);
    ::sigaction(SIGPIPE, &ignored, &before[2]);
    const int spare = ::open("/dev/null", O_RDONLY);  // open here, without close-on-exec
    std::uint64_t handled = ~0ULL, others = ~0ULL;
    const std::string signalsFailure = RunChild("tells which signals are handled", handled);
    const std::string descriptorsFailure = RunChild("counts its other descriptors", others);
    ::close(spare);
    for (int i = 0; i < 3; ++i) ::sigaction(changed[i], &before[i], nullptr);
    ASSERT_EQ(signalsFailure, "");
    ASSERT_EQ(descriptorsFailure, "");
    // A sanitizer's own handlers stay in its build.
    if (!kSanitizerBuild) {
        EXPECT_EQ(handled, 0u) << "signals handled, as bits: " << std::hex << handled;
    }
    for (const int s : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGTERM, SIGUSR1}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(handled & (1ULL << s), 0u);
    }
    EXPECT_EQ(others, 0u);
}

// The server keeps a decoder's process for the next picture only while
// each picture goes well: after any that went wrong, or one that left the
// process grown, the next is decoded by another process, which has none of
// the state the picture left. A decoder forked from the caller is fresh
// for every picture.
TEST_P(SandboxedDecode, APictureHandsItsProcessOnOnlyIfItWentWell)
{
    constexpr DecoderLimits kRoomy = {512ULL << 20, 5};
    const struct {
        const char* what;
        const char* child;
        bool handsOn;
        DecoderLimits limits = kSmall;
        std::string argument = std::string();
    } cases[] = {
        {"it handed back its result", "hands back", true},
        {"it crashed", "crashes", false},
        {"it aborted (a panic)", "aborts", false},
        {"it ended without a result", "ends quietly", false},
        {"it ran out of processor time", "computes for ever", false},
        {"it ran past the time on the clock", "waits for ever", false},
        {"it needed more memory than it may take", "takes too much", false},
        {"its job told the picture failed", "hands back", false, kSmall, kToldFailed},
        {"it kept 96 MiB resident", "keeps 96 MiB", false, kRoomy},
        {"it kept 160 MiB of address space", "holds 160 MiB untouched", false, kRoomy},
        {"it went well under roomier limits", "counts its pictures", true, kRoomy},
    };
    // Each case starts from a fresh process and asks for five pictures.
    if (GetParam() && PicturesPerDecoder() < 5) GTEST_SKIP() << "a process decodes fewer than five pictures here";
    const bool kept = GetParam();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint64_t before = 0, after = 0, countBefore = 0, countAfter = 0, got = 0;
        RunChild("crashes", got, std::string(), c.limits);
        ASSERT_EQ(RunChild("tells its process", before, std::string(), c.limits), "");
        ASSERT_EQ(RunChild("counts its pictures", countBefore, std::string(), c.limits), "");
        RunChild(c.child, got, c.argument, c.limits);
        ASSERT_EQ(RunChild("tells its process", after, std::string(), c.limits), "");
        ASSERT_EQ(RunChild("counts its pictures", countAfter, std::string(), c.limits), "");
        if (kept && c.handsOn) {
            EXPECT_EQ(after, before);
            EXPECT_GT(countAfter, countBefore);
        } else {
            EXPECT_NE(after, before);
            EXPECT_EQ(countAfter, 1u);
        }
    }
}

// However well its pictures go, a process decodes its share and no more.
TEST_P(SandboxedDecode, AProcessDecodesAtMostItsShareOfPictures)
{
    std::uint64_t got = 0;
    // A fresh process to start from.
    RunChild("crashes", got);
    std::vector<std::uint64_t> counts;
    for (unsigned n = 0; n < PicturesPerDecoder() + 2; ++n) {
        ASSERT_EQ(RunChild("counts its pictures", got), "");
        counts.push_back(got);
    }
    for (unsigned n = 0; n < counts.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(counts[n], GetParam() ? n % PicturesPerDecoder() + 1 : 1u);
    }
}

// Outside the font and library folders nothing can be read either, where
// the kernel has Landlock.
TEST_P(SandboxedDecode, OnlyFontsAndLibrariesAreRead)
{
    char dir[] = "/tmp/sandbox-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    const std::string secret = std::string(dir) + "/secret";
    std::FILE* f = std::fopen(secret.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    std::uint64_t readable;
    ASSERT_EQ(RunChild("reads a file", readable, "/etc/fonts/fonts.conf"), "");
    std::uint64_t secretRead;
    ASSERT_EQ(RunChild("reads a file", secretRead, secret), "");
    ::unlink(secret.c_str());
    ::rmdir(dir);
    if (::access("/etc/fonts/fonts.conf", R_OK) == 0) {
        EXPECT_EQ(readable, 1u);
    }
    if (::syscall(444, nullptr, 0, 1) < 1) GTEST_SKIP() << "no Landlock in this kernel";
    EXPECT_EQ(secretRead, 0u);
}

}  // namespace

namespace {

// The decoder server's process id: this process's child named for it.
pid_t NamedDecoderServer()
{
    DIR* proc = ::opendir("/proc");
    pid_t found = -1;
    while (proc && found < 0) {
        const dirent* entry = ::readdir(proc);
        if (!entry) break;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.find("(murgle-decoders)") == std::string::npos) continue;
        const std::size_t close = line.rfind(')');
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == ::getpid())
            found = static_cast<pid_t>(std::atol(entry->d_name));
    }
    if (proc) ::closedir(proc);
    return found;
}

// The server names itself just after the fork, so a look straight after
// starting it may still find the program's name: it is looked for again
// for a while.
pid_t DecoderServer()
{
    for (int look = 0; look < 500; ++look) {
        const pid_t found = NamedDecoderServer();
        if (found > 0) return found;
        ::usleep(10000);
    }
    return -1;
}

int ThreadsOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return -1;
}

// The server must stay the one thread it was forked as, or its next fork
// may copy a lock another thread holds: preparing the SVG renderer (whose
// warm-up starts a thread) and rendering with it leave it so.
TEST(DecoderServer, StaysOneThreadAfterOpeningTheRenderer)
{
    StartDecoderServer();
    ASSERT_TRUE(HasDecoderServer());
    const pid_t server = DecoderServer();
    ASSERT_GT(server, 0);
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                            "<text y='9' font-size='9'>Ab</text></svg>";
    for (int round = 0; round < 2; ++round) {
        const ModulePicture picture = DecodeModulePicture(*FormatNamed("SVG"),
                                                          reinterpret_cast<const unsigned char*>(svg.data()), svg.size(),
                                                          1000000, true);
        ASSERT_TRUE(picture.picture.IsOk()) << picture.error.message;
        EXPECT_EQ(picture.picture.width, 20);
        EXPECT_EQ(ThreadsOf(server), 1);
    }
}

// The processes the decoder server keeps for the pictures.
std::vector<pid_t> DecodersOf(pid_t server)
{
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    while (proc) {
        const dirent* entry = ::readdir(proc);
        if (!entry) break;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.find("(murgle-decoder)") == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %ld", &state, &ppid) == 2 && ppid == server &&
            state != 'Z')
            found.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
    }
    if (proc) ::closedir(proc);
    return found;
}

// A drawing the renderer refused never hands its process on, and drawings
// that render well share one: the module's job tells its failures.
TEST(DecoderServer, ADrawingTheRendererRefusedHandsNoProcessOn)
{
    StartDecoderServer();
    ASSERT_TRUE(HasDecoderServer());
    const pid_t server = DecoderServer();
    ASSERT_GT(server, 0);
    const auto decode = [](const std::string& svg) {
        return DecodeModulePicture(*FormatNamed("SVG"), reinterpret_cast<const unsigned char*>(svg.data()), svg.size(),
                                   1000000, true);
    };
    const std::string good = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                             "<rect width='5' height='5'/></svg>";
    const std::string refused = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect";
    ASSERT_TRUE(decode(good).picture.IsOk());
    const std::vector<pid_t> first = DecodersOf(server);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(decode(good).picture.IsOk());
    EXPECT_EQ(DecodersOf(server), first);
    EXPECT_FALSE(decode(refused).picture.IsOk());
    // It ends on its own once it has told the picture failed.
    std::vector<pid_t> left = DecodersOf(server);
    for (int look = 0; look < 200 && !left.empty(); ++look, left = DecodersOf(server)) ::usleep(10000);
    EXPECT_TRUE(left.empty());
    ASSERT_TRUE(decode(good).picture.IsOk());
    const std::vector<pid_t> next = DecodersOf(server);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next, first);
}

// Decoders started while this process's other threads allocate without
// pause: a child forked from here could copy the allocator's lock held and
// hang; the server's children never do, and all hand back their result.
TEST(DecoderServer, ServesWhileTheProgramsThreadsAllocate)
{
    StartDecoderServer();
    ASSERT_TRUE(HasDecoderServer());
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < 2; ++i)
        busy.emplace_back([&stop] {
            while (!stop.load()) {
                std::vector<std::string> held(64, std::string(1000, 'x'));
                held.clear();
            }
        });
    std::vector<std::thread> callers;
    std::atomic<int> good{0};
    constexpr int kEach = 40;
    for (int i = 0; i < 2; ++i)
        callers.emplace_back([&good] {
            for (int n = 0; n < kEach; ++n) {
                std::uint64_t got = 0;
                if (RunChild("hands back", got, std::string(), {64ULL << 20, 5}).empty() && got == 42) ++good;
            }
        });
    for (std::thread& t : callers) t.join();
    stop = true;
    for (std::thread& t : busy) t.join();
    EXPECT_EQ(good.load(), 2 * kEach);
}

}  // namespace
