// A gauge and a status bar that take a new value at any rate but repaint at
// most every kRepaintInterval. A run changes both after every cell; painting
// each change would cost far more than the cell itself, while the screen
// needs no more than about twenty pictures a second. The values themselves
// change at once: GetValue and GetStatusText report the latest ones.
#pragma once

#include <chrono>
#include <functional>

#include <wx/gauge.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

constexpr std::chrono::milliseconds kRepaintInterval{50};

/// Runs a paint at once when the last one is at least kRepaintInterval
/// old, and otherwise once that interval is over, so the last change is
/// always painted.
class RepaintPacer : private wxTimer {
public:
    explicit RepaintPacer(std::function<void()> paint) : paint_(std::move(paint)) {}

    /// The value changed.
    void Changed();
    /// Paints now, whatever is due.
    void Flush();

private:
    void Notify() override;
    void Paint();

    std::function<void()> paint_;
    std::chrono::steady_clock::time_point lastPaint_{};
};

class PacedGauge : public wxGauge {
public:
    PacedGauge(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size,
               long style, const wxString& name);

    /// Values above the range show as a full gauge: the toolkit's gauge
    /// holds no more.
    void SetValue(int pos) override;
    /// Shows the current value at once.
    void PaintNow() { pacer_.Flush(); }

private:
    RepaintPacer pacer_;
};

class PacedStatusBar : public wxStatusBar {
public:
    PacedStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

    /// Shows the current texts at once.
    void PaintNow() { pacer_.Flush(); }

protected:
    void DoUpdateStatusText(int field) override;

private:
    RepaintPacer pacer_;
};
