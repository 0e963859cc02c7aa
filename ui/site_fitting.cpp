#include "site_fitting.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <pthread.h>
#endif

#include "picture_image.h"
#include "site_length.h"
#include "utf8_text.h"

namespace {

bool SamePreparation(const PreparationOptions& a, const PreparationOptions& b)
{
    return a.columns == b.columns && a.rows == b.rows && a.tone == b.tone && a.threshold == b.threshold &&
           a.invert == b.invert;
}

// The window's thread looks at the fit this often, pumping its events.
constexpr std::chrono::milliseconds kPumpInterval{5};

}  // namespace

bool SiteFitting::Same(const Request& a, const Request& b) const
{
    return a.picture.IsSameAs(b.picture) && SamePreparation(a.prepare, b.prepare) && a.settings == b.settings &&
           a.font == b.font && a.site == b.site;
}

const ColumnFit* SiteFitting::Kept(const Request& request) const
{
    return have_ && Same(made_, request) ? &fit_ : nullptr;
}

const ColumnFit* SiteFitting::Fit(const Request& request, const Pump& pump)
{
    if (const ColumnFit* kept = Kept(request)) return kept;
    // The probes run as the window's run will: the settings pane's options,
    // fixed for the run.
    std::atomic<bool> stop{false};
    FitRun run;
    run.prepare = request.prepare;
    run.run = request.settings.Grid();
    run.run.font = request.font;
    run.fillChar = static_cast<char32_t>(request.settings.fill);
    run.tintThreshold = request.settings.tint;
    run.speed = request.settings.speed;
    run.block = request.settings.block;
    run.split = request.settings.split;
    run.splitSize = request.settings.splitSize;
    run.stop = &stop;
    const SiteRequest site = request.site;

    // The worker reads the picture's pixels through `request`, which holds
    // them until it has been joined; the toolkit's image is only read there.
    const bool convert = !converted_.IsSameAs(request.picture);
    if (convert) converted_ = wxImage();
    std::atomic<int> probes{0};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    ColumnFit fit;
    std::exception_ptr failure;
    std::thread worker([&] {
#ifdef __linux__
        // Named for whoever looks at the program's threads.
        pthread_setname_np(pthread_self(), kFitThreadName);
#endif
        try {
            if (convert) picture_ = PictureFromImage(request.picture);
            fit = FitColumns(picture_, run, [&](const std::u32string& text) {
                const bool fits =
                    FitsMessages(ToUtf8(PostedText(text, site.target.site->breaks)), site.target, site.parts);
                probes.fetch_add(1);
                return fits;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ended.notify_one();
    });
    // Once stopped the window still handles its events until the worker has
    // wound down: a probe ends at its next cell, a picture being scaled when
    // it is scaled.
    for (;;) {
        if (!pump(probes.load()) && !stop.load()) stop.store(true);
        std::unique_lock<std::mutex> lock(mutex);
        if (ended.wait_for(lock, kPumpInterval, [&done] { return done; })) break;
    }
    worker.join();
    if (failure) {
        picture_ = Picture();
        std::rethrow_exception(failure);
    }
    if (convert) converted_ = request.picture;
    if (stop.load() || fit.stopped) return nullptr;
    fit_ = fit;
    made_ = request;
    have_ = true;
    return &fit_;
}
