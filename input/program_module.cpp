#include "program_module.h"

#include <map>
#include <mutex>
#include <string>

#include <wx/string.h>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::string ExecutableDirectory()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

}  // namespace

void* OpenProgramModule(const char* file, const char* symbol, const char* name, const char* packages,
                        std::string& why)
{
    static std::mutex lock;
    static std::map<std::string, void*> opened;
    const std::lock_guard<std::mutex> hold(lock);
    void*& function = opened[std::string(file) + ":" + symbol];
    if (function) return function;

    const std::string dir = ExecutableDirectory();
    const std::string places[] = {dir + "/" + file, dir + "/" MURGLE_MODULES_FROM_BIN "/" + file};
    for (const std::string& place : places) {
        if (::access(place.c_str(), F_OK) != 0) continue;
        void* library = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            why = wxString::Format("reading %s pictures needs Debian's package %s (apt install %s): %s", name,
                                   packages, packages, ::dlerror())
                      .utf8_string();
            return nullptr;
        }
        function = ::dlsym(library, symbol);
        if (!function) why = place + " is not a picture module of this program";
        return function;
    }
    why = wxString::Format("reading %s pictures needs this program's module %s, which is not installed beside it "
                           "(it uses Debian's package %s)",
                           name, file, packages)
              .utf8_string();
    return nullptr;
}
