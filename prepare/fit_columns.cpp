#include "fit_columns.h"

#include <algorithm>

#include "conversion_settings.h"
#include "fit_length.h"
#include "picture_rows.h"
#include "prepare_picture.h"
#include "prepared_size.h"
#include "shown_picture.h"

namespace {

// A probe's host: the options fixed for the whole run, nothing shown, the
// split error kept, and the fit's stop passed on to the probe's run.
class ProbeHost : public RunHost {
public:
    ProbeHost(const FitRun& run, ConversionSettings& settings) : run_(run), settings_(settings) {}

    bool SpeedMode() override { return run_.speed; }
    bool PreviewEachCell() override { return false; }
    bool BlockMode() override { return run_.block; }
    bool SplitEnabled() override { return run_.split; }
    int SplitSize() override { return run_.splitSize; }
    void Yield() override { WatchStop(); }
    void RunStarted(const RunGeometry&) override {}
    void CellDone(const RunProgress&) override { WatchStop(); }
    void ShowPreview(const std::u32string&, int) override {}
    void SplitError(const std::string&) override { splitFailed = true; }

    bool splitFailed = false;

private:
    void WatchStop()
    {
        if (run_.stop && run_.stop->load(std::memory_order_relaxed)) settings_.stopRequested = true;
    }

    const FitRun& run_;
    ConversionSettings& settings_;
};

bool Stopped(const FitRun& run)
{
    return run.stop && run.stop->load();
}

}  // namespace

bool PreparedWithin(int width, int height, const PreparationOptions& prepare, const RunOptions& run,
                    std::uint64_t maxPixels)
{
    if (maxPixels == 0 || (prepare.columns == 0 && prepare.rows == 0 && !run.font)) return true;
    const PictureSize size = PreparedPictureSize(width, height, prepare, run);
    return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) <= maxPixels;
}

ColumnFit FitColumns(const Picture& loaded, const FitRun& run, const std::function<bool(const std::u32string&)>& fits)
{
    // Above the picture's own column count only enlarging would add columns,
    // and enlarging adds nothing to see.
    const int own = RunColumns(loaded.width, run.run);
    const int most = run.prepare.columns > 0 ? std::min(run.prepare.columns, own) : own;
    ColumnFit fit;
    fit.fewest = FewestColumns(run.run);
    fit.prepare = run.prepare;
    auto withColumns = [&](int columns) {
        PreparationOptions prepare = run.prepare;
        prepare.columns = columns == own ? 0 : columns;
        return prepare;
    };
    // The picture as the run gets it when kept at its size, made once for
    // every probe.
    Picture painted;
    const Picture* shown = &loaded;
    if (loaded.hasMask) {
        painted = loaded;
        PaintHiddenAsShown(painted);
        shown = &painted;
    }
    auto probe = [&](int columns) {
        // A stopped fit tries nothing more; the bisection winds down at once.
        if (Stopped(run)) return false;
        const PreparationOptions prepare = withColumns(columns);
        if (!PreparedWithin(loaded.width, loaded.height, prepare, run.run, run.maxPixels)) return false;
        ConversionSettings settings;
        settings.fillChar = run.fillChar;
        settings.tintThreshold = run.tintThreshold;
        ProbeHost quiet(run, settings);
        if (prepare.IsIdentity() && !run.run.font) {
            WholePictureRows rows(*shown);
            RunConversion(rows, run.run, settings, quiet);
        } else {
            WholePictureRows source(loaded);
            WholePictureRows rows(PreparePicture(source, prepare, run.run));
            RunConversion(rows, run.run, settings, quiet);
        }
        // A probe stopped with the fit has a beginning of the text only.
        if (Stopped(run)) return false;
        // A run stopped by the split check has no finished text to post.
        fit.splitFailed = quiet.splitFailed;
        if (quiet.splitFailed) return false;
        return fits(settings.text);
    };
    fit.columns = LargestFitting(fit.fewest, most, probe);
    if (Stopped(run)) {
        ColumnFit stopped;
        stopped.fewest = fit.fewest;
        stopped.prepare = run.prepare;
        stopped.stopped = true;
        return stopped;
    }
    if (fit.columns > 0) {
        fit.prepare = withColumns(fit.columns);
        fit.splitFailed = false;
    }
    return fit;
}
