// Preloaded into the converter by output_safety_test.sh: the first fsync raises
// the signal numbered in MURGLE_RAISE_IN_FSYNC, so that the signal arrives
// while a temporary output file exists.
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    static bool raised = false;
    if (const char* signal = std::getenv("MURGLE_RAISE_IN_FSYNC"); signal && !raised) {
        raised = true;
        std::raise(std::atoi(signal));
    }
    return real(fd);
}
