// A main window that counts its runs and cells and lets a test act after
// a given cell, as a user would in the middle of a run.
#pragma once

#include <functional>

#include "murgleimg_frame.h"

class HookedFrame : public MurgleImgFrame {
public:
    HookedFrame() : MurgleImgFrame(nullptr, -1) {}

    void RunStarted(const RunGeometry& geometry) override
    {
        ++runs;
        MurgleImgFrame::RunStarted(geometry);
    }
    void CellDone(const RunProgress& progress) override
    {
        MurgleImgFrame::CellDone(progress);
        ++cells;
        if (onCell) onCell(*this, cells);
    }

    int runs = 0, cells = 0;
    std::function<void(HookedFrame&, int cell)> onCell;
};
