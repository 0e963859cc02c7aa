// The narrow interface between a conversion run and whoever drives it: the
// window over its controls, the command-line converter over its options.
// The run reads the options the window lets change mid-run at each point of
// use (on several threads, see Workers, at each row end), and reports
// through the same interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>

/// Where a run stands after a cell.
struct RunProgress {
    std::int64_t progressUnits;  ///< grows by cellStepX * rowStep per cell
    std::int64_t range;          ///< width * height of the walked image
    int percent;                 ///< progressUnits * 100 / range; can pass 100 near the end
    int rowsDone;                ///< completed cell rows before the current one
    int rowCount;                ///< cell rows of the whole run
    double markTotal;
    double charTotal;
};

/// Size of the walked image and the grid over it, known once the image is prepared.
struct RunGeometry {
    int width;
    int height;
    int cellStepX;
    int rowStep;
    int rowCount;
    int cellsPerRow;
};

class RunHost {
public:
    virtual ~RunHost() = default;

    /// "Improve speed": read for every cell.
    virtual bool SpeedMode() = 0;
    /// "Show preview (slow)": read for every cell.
    virtual bool PreviewEachCell() = 0;
    /// "Block Mode": read at every row end.
    virtual bool BlockMode() = 0;
    /// Splitting on: read at every row end and after the last row.
    virtual bool SplitEnabled() = 0;
    /// Split size: read at each use.
    virtual int SplitSize() = 0;

    /// Lets the window handle pending events (Cancel, option changes).
    virtual void Yield() = 0;
    /// The image is prepared and the walk starts.
    virtual void RunStarted(const RunGeometry& geometry) = 0;
    /// One cell is done; the progress is that cell's.
    virtual void CellDone(const RunProgress& progress) = 0;
    /// Shows the text so far (or the finished text) as the preview document body.
    virtual void ShowPreview(const std::u32string& body, int fontSize) = 0;
    /// A row was longer than the split size; the run stops after this row.
    /// The message is UTF-8.
    virtual void SplitError(const std::string& message) = 0;

    /// Read once at the start: the host takes the text as rows are
    /// finished, through TakeText, and the settings' text holds only the row being
    /// made (a host that writes the text out as it comes). The pieces,
    /// joined, are the whole text; ShowPreview then gets only what was
    /// not yet handed on.
    virtual bool TakesRows() { return false; }
    /// The next piece of the text, `length` characters at `text`, when
    /// TakesRows(); valid only during the call.
    virtual void TakeText(const char32_t* /*text*/, std::size_t /*length*/) {}
    /// Read once at the start, with TakesRows(): the host may be given the
    /// pieces as UTF-8 through TakeUtf8 instead (a host that writes bytes),
    /// so that a run on several threads encodes each row on the thread that
    /// made it. Some pieces may still come through TakeText: the pieces of
    /// both kinds, joined in the order given, are the whole text.
    virtual bool TakesUtf8() { return false; }
    /// The next piece of the text as UTF-8, `length` bytes at `bytes`,
    /// whole characters; valid only during the call.
    virtual void TakeUtf8(const char* /*bytes*/, std::size_t /*length*/) {}

    /// Read once at the start, after RunStarted: how many threads may
    /// convert cell rows at once. Above one (and while neither watch mode
    /// nor a preview after each cell is asked for), cell rows are converted
    /// ahead on other threads with the options as they were read, and the
    /// host sees the run a row at a time, from the thread that started it:
    /// CellDone once a cell row, for its last cell; the row's end (trim,
    /// split check, terminator); then Yield, before the next row. A stop
    /// requested by then ends the run after that row; an option changed by
    /// then (speed mode, preview after each cell, Block Mode, the split,
    /// the fill character, the tint, watch mode) drops the rows converted
    /// ahead and the run goes on from the next row with the options as they
    /// now are. The text is then the one a run on one thread gives when the
    /// same change comes just before that row's first cell. A run with a
    /// font only chooses its marks on the other threads: it calls the host
    /// as on one, cell by cell, from the thread that started it.
    virtual int Workers() { return 1; }
};
