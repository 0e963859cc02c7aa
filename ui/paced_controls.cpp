/*
 * Merges bursts of value changes into few repaints: a change either paints at once or arms a
 * one-shot timer, and the paint callback reads the values current by then.
 */
#include "paced_controls.h"

#include <algorithm>

void RepaintPacer::Changed()
{
    if (IsRunning()) return;  // a paint is already on its way
    const auto since = std::chrono::steady_clock::now() - lastPaint_;
    if (since >= kRepaintInterval) {
        Paint();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kRepaintInterval - since);
    // With 49.6 ms gone, the remaining 0.4 ms truncates to 0, so it is raised to 1.
    StartOnce(std::max<int>(1, static_cast<int>(wait.count())));
}

void RepaintPacer::Flush()
{
    // Drops a pending paint, which would only repeat this one.
    Stop();
    Paint();
}

void RepaintPacer::Notify()
{
    Paint();
}

void RepaintPacer::Paint()
{
    lastPaint_ = std::chrono::steady_clock::now();
    paint_();
}

PacedGauge::PacedGauge(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size,
                       long style, const wxString& name)
    : wxGauge(parent, id, range, pos, size, style, wxDefaultValidator, name), pacer_([this] { DoSetGauge(); })
{
}

void PacedGauge::SetValue(int pos)
{
    // Clamped before comparing: at range 100, a full gauge given 120 needs no repaint.
    pos = std::min(pos, GetRange());
    if (pos == m_gaugePos) return;
    m_gaugePos = pos;
    pacer_.Changed();
}

PacedStatusBar::PacedStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name), pacer_([this] {
          // The pacer doesn't record which field changed, so all are painted; the qualified call
          // bypasses the override, which would only ask for another paint.
          for (int field = 0; field < GetFieldsCount(); ++field) wxStatusBar::DoUpdateStatusText(field);
      })
{
}

void PacedStatusBar::DoUpdateStatusText(int)
{
    pacer_.Changed();
}
