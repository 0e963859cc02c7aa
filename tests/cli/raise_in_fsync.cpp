// Preloaded into the converter by output_safety_test.sh and batch_test.sh:
// an fsync raises the signal numbered in MURGLE_RAISE_IN_FSYNC, so that the
// signal arrives while a temporary output file exists. By default the first
// fsync raises it; MURGLE_RAISE_AT_FSYNC=N makes it the N-th, and every
// fsync before it waits MURGLE_FSYNC_WAIT_MS, so that the temporary files
// of pictures written side by side are all there when the signal comes.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    static std::atomic<int> calls{0};
    const char* signal = std::getenv("MURGLE_RAISE_IN_FSYNC");
    const char* at = std::getenv("MURGLE_RAISE_AT_FSYNC");
    const char* wait = std::getenv("MURGLE_FSYNC_WAIT_MS");
    const int call = ++calls, raiseAt = at ? std::atoi(at) : 1;
    if (signal && call == raiseAt) std::raise(std::atoi(signal));
    if (signal && call < raiseAt && wait) ::usleep(static_cast<useconds_t>(std::atoi(wait)) * 1000);
    return real(fd);
}
