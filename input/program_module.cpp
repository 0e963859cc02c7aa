/*
 * Finds one of the program's own shared libraries on disk, opens it and hands back a function from
 * it. A function once found is remembered by file and symbol under one lock, so later calls skip
 * the search; no library is closed after that, which keeps the pointer valid. A failure is not
 * remembered, so the next call searches again.
 */
#include "program_module.h"

#include <map>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::string ExecutableDirectory()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    // readlink writes no terminating zero, so the length comes from its result.
    std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

}  // namespace

void* OpenModuleFunction(const char* file, const char* symbol, const std::string& purpose, const char* kind,
                         const char* packages, std::string& why)
{
    static std::mutex lock;
    static std::map<std::string, void*> opened;
    const std::lock_guard<std::mutex> hold(lock);
    void*& function = opened[std::string(file) + ":" + symbol];
    if (function) return function;

    const std::string dir = ExecutableDirectory();
    const std::string places[] = {dir + "/" + file, dir + "/" MURGLE_MODULES_FROM_BIN "/" + file};
    const std::string needs = purpose + " needs ";
    // The first place where the file exists decides: if it cannot be loaded there, the second is
    // not tried.
    for (const std::string& place : places) {
        if (::access(place.c_str(), F_OK) != 0) continue;
        // RTLD_NOW makes an unresolved function fail here, where dlerror can say why, rather than
        // at its first call.
        void* library = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            why = needs + "Debian's package " + packages + " (apt install " + packages + "): " + ::dlerror();
            return nullptr;
        }
        function = ::dlsym(library, symbol);
        if (!function) why = place + " is not a " + kind + " of this program";
        return function;
    }
    why = needs + "this program's module " + file + ", which is not installed beside it (it uses Debian's package " +
          packages + ")";
    return nullptr;
}

void* OpenProgramModule(const char* file, const char* symbol, const char* name, const char* packages,
                        std::string& why)
{
    return OpenModuleFunction(file, symbol, std::string("reading ") + name + " pictures", "picture module", packages,
                              why);
}
