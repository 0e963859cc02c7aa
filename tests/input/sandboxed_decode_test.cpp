// The decoder's process: what it may not do, and how each way it can end
// is told. The children here stand in for decoders gone wrong.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "sandboxed_decode.h"

namespace {

constexpr DecoderLimits kSmall = {64ULL << 20, 1};

// Runs `child`, which returns a number to send back; the number received,
// or the failure.
std::string RunChild(const std::function<std::uint64_t()>& child, std::uint64_t& got, const DecoderLimits& limits = kSmall)
{
    got = ~0ULL;
    return DecodeInChild(
        "the test decoder", [&](ResultWriter& out) { out.Number(child()); },
        [&](ResultReader& in) { return in.Number(got); }, limits);
}

TEST(SandboxedDecode, EachWayADecoderEndsIsToldInOneLine)
{
    volatile int* nowhere = nullptr;
    const struct {
        const char* what;
        std::function<std::uint64_t()> child;
        const char* failure;
        bool evenSanitized = true;  // a sanitizer's allocator never returns null: it reports and ends
    } cases[] = {
        {"it hands back its result", [] { return 42; }, ""},
        {"it crashes", [&]() -> std::uint64_t { return *nowhere; }, "the test decoder failed"},
        {"it aborts (a panic)", []() -> std::uint64_t { std::abort(); }, "the test decoder failed"},
        {"it ends without a result", []() -> std::uint64_t { ::_exit(0); }, "the test decoder failed"},
        {"it computes for ever",
         []() -> std::uint64_t {
             for (volatile unsigned long i = 0;; i = i + 1) {
             }
         },
         "the test decoder took longer than 1 s"},
        {"it waits for ever",
         []() -> std::uint64_t {
             for (;;) ::pause();
         },
         "the test decoder took longer than 1 s"},
        {"it needs more memory than it may take",
         []() -> std::uint64_t {
             std::vector<char> huge(256u << 20, 1);
             return static_cast<std::uint64_t>(huge[12345]);
         },
         "the test decoder needed more than 64 MiB"},
        {"a C allocation fails and it says so on standard error",
         []() -> std::uint64_t {
             if (!std::malloc(256u << 20)) std::fputs("memory allocation of 268435456 bytes failed\n", stderr);
             std::abort();
         },
         "the test decoder needed more than 64 MiB", false},
    };
    for (const auto& c : cases) {
        if (kSanitizerBuild && !c.evenSanitized) continue;
        SCOPED_TRACE(c.what);
        std::uint64_t got;
        EXPECT_EQ(RunChild(c.child, got), c.failure);
        if (!*c.failure) EXPECT_EQ(got, 42u);
    }
}

// What a decoder never needs is refused with an error; the child reports
// the error number it got.
TEST(SandboxedDecode, TheChildReachesNoFileSocketProgramOrParent)
{
    char dir[] = "/tmp/sandbox-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    const std::string secret = std::string(dir) + "/secret", made = std::string(dir) + "/made";
    std::FILE* f = std::fopen(secret.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("secret", f);
    std::fclose(f);
    const pid_t parent = ::getpid();
    auto errorOf = [](int result) -> std::uint64_t { return result >= 0 ? 0 : static_cast<std::uint64_t>(errno); };
    const struct {
        const char* what;
        std::function<std::uint64_t()> child;
        bool evenSanitized = true;  // refused in a sanitizer build too (see kSanitizerBuild)
    } cases[] = {
        {"a socket", [&] { return errorOf(::socket(AF_INET, SOCK_STREAM, 0)); }},
        {"a local socket", [&] { return errorOf(::socket(AF_UNIX, SOCK_STREAM, 0)); }},
        {"a file made", [&] { return errorOf(::open(made.c_str(), O_WRONLY | O_CREAT, 0600)); }},
        {"a file opened for writing", [&] { return errorOf(::open(secret.c_str(), O_RDWR)); }},
        {"a file removed", [&] { return errorOf(::unlink(secret.c_str())); }},
        {"a file renamed", [&] { return errorOf(::rename(secret.c_str(), made.c_str())); }},
        {"a program started", [&] {
             char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
             return errorOf(::execv("/bin/true", argv));
         }, false},
        {"a process made", [&] {
             const pid_t child = ::fork();
             if (child == 0) ::_exit(0);
             return errorOf(child);
         }, false},
        {"a signal to the program", [&] { return errorOf(::kill(parent, SIGTERM)); }},
    };
    for (const auto& c : cases) {
        if (kSanitizerBuild && !c.evenSanitized) continue;
        SCOPED_TRACE(c.what);
        std::uint64_t got;
        ASSERT_EQ(RunChild(c.child, got), "");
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

// Outside the font and library folders nothing can be read either, where
// the kernel has Landlock.
TEST(SandboxedDecode, OnlyFontsAndLibrariesAreRead)
{
    char dir[] = "/tmp/sandbox-test-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    const std::string secret = std::string(dir) + "/secret";
    std::FILE* f = std::fopen(secret.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    std::uint64_t readable;
    ASSERT_EQ(RunChild([&]() -> std::uint64_t {
                  const int fd = ::open("/etc/fonts/fonts.conf", O_RDONLY);
                  return fd >= 0;
              },
              readable),
              "");
    std::uint64_t secretRead;
    ASSERT_EQ(RunChild([&]() -> std::uint64_t { return ::open(secret.c_str(), O_RDONLY) >= 0; }, secretRead), "");
    ::unlink(secret.c_str());
    ::rmdir(dir);
    if (::access("/etc/fonts/fonts.conf", R_OK) == 0) EXPECT_EQ(readable, 1u);
    if (::syscall(444, nullptr, 0, 1) < 1) GTEST_SKIP() << "no Landlock in this kernel";
    EXPECT_EQ(secretRead, 0u);
}

}  // namespace
