#include "conversion_run.h"

#include <cstdint>
#include <deque>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "cell_band.h"
#include "cell_coverage.h"
#include "cell_geometry.h"
#include "cell_mask.h"
#include "cell_stacking.h"
#include "cell_text.h"
#include "font_run.h"
#include "line_output.h"
#include "parallel_bands.h"
#include "utf8_text.h"

namespace {

// The longest text of one cell: fill character, 64 marks, two overlines.
constexpr std::size_t kMaxCellText = 1 + 64 + 2;

// The text of every Solid cell of the run: stacked once, the first time one
// is met. Computing it emits nothing, so its marks are not counted.
const std::u32string& SolidCellText(std::u32string& solidCellText, ConversionSettings& settings, RunHost& host)
{
    if (settings.solidCellStale) {
        settings.solidCellStale = false;
        const double marksBefore = settings.markTotal;
        solidCellText = StackCellMarks(FullRows(), settings, &host) + kTopEdgeMarks;
        settings.markTotal = marksBefore;
    }
    return solidCellText;
}

class Run {
public:
    Run(PictureRows& picture, const RunOptions& options, ConversionSettings& settings, RunHost& host)
        : settings_(settings), host_(host), source_(picture, options.prepare)
    {
        const int width = source_.Width(), height = source_.Height();
        const int cellStepX = CellStepX(options.widthSlider);
        const int rowStep = RowStep(options.heightSlider);
        geometry_ = RunGeometry{width,     height,
                                cellStepX, rowStep,
                                (height + rowStep - 1) / rowStep,
                                (width + cellStepX - 1) / cellStepX};
        range_ = static_cast<std::int64_t>(width) * height;
        scratch_.resize(static_cast<std::size_t>(width) * 3);
    }

    void Walk()
    {
        host_.RunStarted(geometry_);
        // Room for the longest possible text (every cell a fill character,
        // 64 marks and the two overlines), so the text is never copied as it
        // grows. Only the pages written to are ever used. A host that takes
        // the rows as they are finished needs room for one.
        handOnRows_ = host_.TakesRows();
        try {
            const std::size_t rows = handOnRows_ ? 2 : static_cast<std::size_t>(geometry_.rowCount);
            settings_.text.reserve(rows * (RowTextRoom() + kRowTerminator.length()));
        } catch (const std::bad_alloc&) {
            // Only a hint: the text then grows as it goes.
        }
        const int workers = host_.Workers();
        if (workers > 1 && geometry_.rowCount > 1) {
            // On several threads while nothing that needs a cell-by-cell
            // run is asked for; a change of the options at a row end starts
            // the rows after it anew with the options as they then are.
            int row = 0;
            while (row < geometry_.rowCount && !stopped_) {
                if (settings_.watchGrow || host_.PreviewEachCell()) {
                    WalkOnThisThread(row);
                    break;
                }
                row = WalkOnThreads(workers, row);
            }
        } else {
            WalkOnThisThread(0);
        }

        FinishRunText(settings_, host_, handOnRows_);
    }

private:
    std::size_t RowTextRoom() const { return static_cast<std::size_t>(geometry_.cellsPerRow) * kMaxCellText; }

    bool BandInside(int y) const { return y + kCellSize <= geometry_.height; }
    bool CellInside(bool bandInside, int x) const { return bandInside && x + kCellSize <= geometry_.width; }

    RunProgress Progress(std::int64_t progressUnits, int rowIndex) const
    {
        return RunProgress{progressUnits,
                           range_,
                           range_ > 0 ? static_cast<int>(progressUnits * 100 / range_) : 0,
                           rowIndex,
                           geometry_.rowCount,
                           settings_.markTotal,
                           settings_.charTotal};
    }

    // The row ends (trim, split check, terminator) and is handed on; false
    // when the run must stop.
    bool EndOfRow(std::size_t rowStart)
    {
        if (!EndRow(settings_, rowStart, host_)) return false;
        if (handOnRows_) HandOnFinishedRows(settings_.text, host_);
        return true;
    }

    // Cell by cell, reading the options the window lets change at each use,
    // and letting the host handle events before each cell.
    void WalkOnThisThread(int firstRow)
    {
        CellBand band(geometry_.width);
        std::int64_t progressUnits = UnitsPerRow() * firstRow;
        int rowIndex = firstRow;
        for (int y = firstRow * geometry_.rowStep; y < geometry_.height; y += geometry_.rowStep, ++rowIndex) {
            const std::size_t rowStart = settings_.text.length();
            const bool bandInside = BandInside(y);
            LoadRow(rowIndex, band);

            for (int x = 0; x < geometry_.width; x += geometry_.cellStepX) {
                progressUnits += static_cast<std::int64_t>(geometry_.rowStep) * geometry_.cellStepX;
                // A window that sticks out of the image is an empty cell: no ink.
                const bool inside = CellInside(bandInside, x);
                host_.Yield();

                const CellCoverage coverage = CellCoverageAt(band, x, inside, host_.SpeedMode());
                std::u32string& text = settings_.text;
                CellTextCounts counts;
                if (coverage == CellCoverage::Mixed && inside && settings_.watchGrow) {
                    const std::u32string cellText = StackCellMarks(band.Ink(x), settings_, &host_);
                    text += cellText;
                    AppendTopEdge(band.TopDark(x), true, cellText.length(), text, counts);
                } else {
                    const std::u32string* solid = nullptr;
                    if (coverage == CellCoverage::Solid) solid = &SolidCellText(solidCellText_, settings_, host_);
                    const CellTextOptions options{settings_.fillChar, settings_.tintThreshold,
                                                  !settings_.stopRequested, solid};
                    AppendCellText(band, x, inside, coverage, options, text, counts);
                }
                settings_.markTotal += counts.marks;
                settings_.charTotal += counts.chars;

                if (host_.PreviewEachCell()) host_.ShowPreview(settings_.text, settings_.previewFontSize);
                host_.CellDone(Progress(progressUnits, rowIndex));
                if (settings_.stopRequested) break;
            }

            if (!EndOfRow(rowStart)) {
                stopped_ = true;
                break;
            }
        }
    }

    // What the cells and the row ends of a run on several threads are made
    // with: every option the host or the settings may change mid-run.
    struct BandOptions {
        bool speed, block, split, preview, watch;
        int splitSize;
        char32_t fill;
        int tint;
        bool operator==(const BandOptions& o) const
        {
            return speed == o.speed && block == o.block && split == o.split && preview == o.preview &&
                   watch == o.watch && splitSize == o.splitSize && fill == o.fill && tint == o.tint;
        }
        bool operator!=(const BandOptions& o) const { return !(*this == o); }
    };

    BandOptions CurrentOptions()
    {
        return BandOptions{host_.SpeedMode(),  host_.BlockMode(),  host_.SplitEnabled(),   host_.PreviewEachCell(),
                           settings_.watchGrow, host_.SplitSize(), settings_.fillChar, settings_.tintThreshold};
    }

    // Reads cell row `row` into `band`. The picture's rows are read once,
    // in order: a row read ahead by a run on several threads that stopped
    // before it is taken from there.
    void LoadRow(int row, CellBand& band)
    {
        if (!readAhead_.empty() && readAhead_.front().first == row) {
            std::swap(band, readAhead_.front().second);
            readAhead_.pop_front();
            return;
        }
        const int y = row * geometry_.rowStep;
        if (BandInside(y)) band.Load(source_, y, scratch_.data());
    }

    std::int64_t UnitsPerRow() const
    {
        return static_cast<std::int64_t>(geometry_.rowStep) * geometry_.cellStepX * geometry_.cellsPerRow;
    }

    // Cell rows from `firstRow` on, converted on `workers` threads with the
    // options as they are now, ended in order on this one: the same text as
    // above when nothing changes during the run. The host hears of each
    // row's last cell, and handles its events after each row's end; when
    // that changes an option, the rows converted ahead are dropped and the
    // row to go on from is returned (the same text as one thread gives when
    // the change comes before that row's first cell). This thread reads the
    // rows into bits (cheaper than copying them for another); the cells
    // and, for a host that takes UTF-8, the row's trim and its encoding are
    // made on whichever thread converts the band.
    int WalkOnThreads(int workers, int firstRow)
    {
        const BandOptions asked = CurrentOptions();
        if (asked.speed) SolidCellText(solidCellText_, settings_, host_);
        const CellTextOptions options{asked.fill, asked.tint, true, &solidCellText_};
        const std::int64_t unitsPerRow = UnitsPerRow();
        // A row trimmed of its own fill characters is trimmed as the whole
        // text would be unless the fill character could also eat into the
        // row terminator before it.
        const bool utf8 = handOnRows_ && host_.TakesUtf8() && asked.fill != kRowTerminator.back();
        const bool trim = utf8 && !asked.block;
        int nextRow = geometry_.rowCount;

        const LoadBand load = [&](int index, CellBand& band) { LoadRow(firstRow + index, band); };
        const ConvertBand convert = [&](int index, const CellBand& band, BandText& out) {
            const int row = firstRow + index;
            out.text.reserve(RowTextRoom());
            const bool bandInside = BandInside(row * geometry_.rowStep);
            for (int x = 0; x < geometry_.width; x += geometry_.cellStepX) {
                const bool inside = CellInside(bandInside, x);
                AppendCellText(band, x, inside, CellCoverageAt(band, x, inside, asked.speed), options, out.text,
                               out.counts);
            }
            if (!utf8) return;
            // The first row keeps one character, as the whole text does.
            if (trim) out.trimmed = TrimFill(out.text, asked.fill, row == 0 ? 1 : 0);
            // Room for the worst case, so that the encoding needs no count
            // first; the slot keeps it for the bands after.
            out.utf8.reserve(4 * (out.text.length() + kRowTerminator.length()));
            // Led by the row terminator before it, which the settings' text holds.
            if (row > 0) AppendUtf8(out.utf8, kRowTerminator);
            AppendUtf8(out.utf8, out.text);
        };
        const EndBand end = [&](int index, BandText& band) {
            const int row = firstRow + index;
            const std::size_t rowStart = settings_.text.length();
            if (!utf8) settings_.text += band.text;
            settings_.markTotal += band.counts.marks;
            settings_.charTotal += band.counts.chars;
            host_.CellDone(Progress(unitsPerRow * (row + 1), row));
            bool ended;
            if (utf8) {
                settings_.charTotal -= band.trimmed;
                ended = EndOfEncodedRow(band);
            } else {
                ended = EndOfRow(rowStart);
            }
            if (!ended) {
                stopped_ = true;
                return false;
            }
            if (row + 1 == geometry_.rowCount) return true;
            // Where the run on one thread handles events before the next
            // row's first cell: a Cancel stops the run after this row, a
            // changed option takes effect from the next.
            host_.Yield();
            if (settings_.stopRequested) {
                stopped_ = true;
                return false;
            }
            if (CurrentOptions() != asked) {
                nextRow = row + 1;
                return false;
            }
            return true;
        };
        // The rows read and not ended come before any still waiting from
        // an earlier stop.
        std::deque<std::pair<int, CellBand>> kept;
        const KeepBand keep = [&](int index, CellBand& band) { kept.emplace_back(firstRow + index, std::move(band)); };
        RunBands(geometry_.rowCount - firstRow, geometry_.width, workers, load, convert, end, keep);
        readAhead_.insert(readAhead_.begin(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
        return nextRow;
    }

    // EndOfRow for a row trimmed and encoded by its band, which also holds
    // the terminator before it: the settings' text holds only that.
    bool EndOfEncodedRow(const BandText& band)
    {
        CheckRowLength(settings_, band.text.length(), host_);
        host_.TakeUtf8(band.utf8.data(), band.utf8.size());
        settings_.text.clear();
        if (settings_.stopRequested) return false;
        settings_.text = kRowTerminator;
        return true;
    }

    ConversionSettings& settings_;
    RunHost& host_;
    PreparedSource source_;
    RunGeometry geometry_{};
    std::int64_t range_ = 0;
    std::vector<unsigned char> scratch_;  // one prepared row
    bool handOnRows_ = false;
    std::u32string solidCellText_;  // see SolidCellText
    std::deque<std::pair<int, CellBand>> readAhead_;  // rows read, not yet converted
    bool stopped_ = false;          // a row's end stopped the run
};

}  // namespace

void RunConversion(PictureRows& picture, const RunOptions& options, ConversionSettings& settings, RunHost& host)
{
    if (options.font) {
        RunFontConversion(picture, options.prepare, *options.font, settings, host);
        return;
    }
    StartRunText(settings);
    Run run(picture, options, settings, host);
    run.Walk();
}
