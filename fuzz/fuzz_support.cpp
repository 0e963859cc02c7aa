/*
 * Brings up wxWidgets for the fuzz targets and turns a failed toolkit assertion or a failed
 * Require() into a message on stderr followed by abort(), which the fuzzer sees as a crash.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include <wx/image.h>
#include <wx/init.h>

namespace {

void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::fprintf(stderr, "toolkit assertion %s failed in %s (%s:%d): %s\n", static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

}  // namespace

void StartToolkitOnce()
{
    // The static's initialiser runs on the first call only. The wxInitializer is never deleted, as
    // its destructor would shut the toolkit down between inputs.
    static wxInitializer* initializer = [] {
        auto* init = new wxInitializer;
        if (!init->IsOk()) {
            std::fprintf(stderr, "cannot initialise the toolkit\n");
            std::abort();
        }
        wxInitAllImageHandlers();
        wxSetAssertHandler(AbortOnAssert);
        return init;
    }();
    (void)initializer;
}

void Require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
}
