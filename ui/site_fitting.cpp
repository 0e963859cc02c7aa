#include "site_fitting.h"

#include "picture_image.h"
#include "site_length.h"
#include "utf8_text.h"

namespace {

bool SamePreparation(const PreparationOptions& a, const PreparationOptions& b)
{
    return a.columns == b.columns && a.rows == b.rows && a.tone == b.tone && a.threshold == b.threshold &&
           a.invert == b.invert;
}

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

const ColumnFit& SiteFitting::Fit(const Request& request)
{
    if (Kept(request)) return fit_;
    if (!converted_.IsSameAs(request.picture)) {
        picture_ = PictureFromImage(request.picture);
        converted_ = request.picture;
    }
    // The probes run as the window's run will: the settings pane's options,
    // fixed for the run.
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
    const SiteRequest site = request.site;
    fit_ = FitColumns(picture_, run, [&site](const std::u32string& text) {
        return FitsMessages(ToUtf8(PostedText(text, site.target.site->breaks)), site.target, site.parts);
    });
    made_ = request;
    have_ = true;
    return fit_;
}
