#include "window_run_host.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#ifdef __WXGTK__
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#endif

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "paced_controls.h"
#include "parallel_bands.h"
#include "run_status.h"
#include "settings_panel.h"
#include "write_preview.h"
#include "toolkit_text.h"

namespace {

int ClampToInt(std::int64_t value)
{
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

#ifdef __WXGTK__
// Looks at an event waiting on the X display, leaving it there: sets the
// flag `found` points to for a key or a button pressed or released, in the
// core protocol or as the toolkit receives them (XInput 2, whose extension
// number `found` is followed by). Repaints and the like are no input.
Bool NoteInput(Display*, XEvent* event, XPointer found)
{
    auto* seen = reinterpret_cast<std::pair<bool, int>*>(found);
    switch (event->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
        seen->first = true;
        break;
    case GenericEvent:
        if (event->xcookie.extension == seen->second && event->xcookie.evtype >= XI_KeyPress &&
            event->xcookie.evtype <= XI_ButtonRelease)
            seen->first = true;
        break;
    default:
        break;
    }
    return False;
}
#endif

// A key or a button waits to be handled. On X a look at the events on the
// display's connection; elsewhere whatever the event loop has waiting.
bool DisplayInputWaiting()
{
#ifdef __WXGTK__
    const wxDisplayInfo display = wxGetDisplayInfo();
    if (display.type == wxDisplayX11) {
        Display* x = static_cast<Display*>(display.dpy);
        static const int inputExtension = [x] {
            int opcode = -1, event, error;
            return XQueryExtension(x, "XInputExtension", &opcode, &event, &error) ? opcode : -1;
        }();
        std::pair<bool, int> seen{false, inputExtension};
        XEvent event;
        XCheckIfEvent(x, &event, NoteInput, reinterpret_cast<XPointer>(&seen));
        return seen.first;
    }
#endif
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && loop->Pending();
}

}  // namespace

WindowRunHost::WindowRunHost(const SettingsPanel& settings, PacedGauge& gauge, PacedStatusBar& status,
                             Moments moments)
    : settings_(settings), gauge_(gauge), status_(status), moments_(std::move(moments))
{
}

bool WindowRunHost::SpeedMode()
{
    return settings_.SpeedMode();
}

bool WindowRunHost::PreviewEachCell()
{
    return settings_.PreviewEachCell();
}

bool WindowRunHost::BlockMode()
{
    return settings_.BlockMode();
}

bool WindowRunHost::SplitEnabled()
{
    return settings_.SplitEnabled();
}

int WindowRunHost::SplitSize()
{
    return settings_.SplitSize();
}

void WindowRunHost::RunStarted(const RunGeometry& geometry)
{
    const long cells = static_cast<long>(geometry.rowCount) * geometry.cellsPerRow;
    workers_ = cells >= kCellsForThreads ? CoreCount() : 1;
    moments_.started(geometry);
}

void WindowRunHost::ShowPreview(const std::u32string& body, int fontSize)
{
    // A run stopped for a newer one leaves the pane to the last complete result.
    if (!showText_) return;
    WritePreview(ToolkitText(body), fontSize, textSetting_);
}

void WindowRunHost::SplitError(const std::string& message)
{
    wxMessageBox(ToolkitText(message), kConversionErrorCaption, wxOK | wxICON_ERROR);
}

void WindowRunHost::Begin()
{
    cancelGuard_.Start();
    lastProgress_ = RunProgress{};
    showText_ = true;
}

void WindowRunHost::Finish()
{
    gauge_.SetValue(gauge_.GetRange());
    // The last values are painted now, not at the next pacing slot.
    status_.PaintNow();
    gauge_.PaintNow();
}

void WindowRunHost::ShowStart(const RunGeometry& geometry)
{
    // Preparing a large picture takes a while; a click or a Return that came
    // meanwhile is delivered at the first cell and is no Cancel either.
    cancelGuard_.Start();
    gauge_.SetRange(ClampToInt(static_cast<std::int64_t>(geometry.width) * geometry.height));
}

void WindowRunHost::ShowCell(const RunProgress& progress)
{
    lastProgress_ = progress;
    gauge_.SetValue(ClampToInt(progress.progressUnits));
    // Set after every cell: written without the C library's formatting of
    // doubles, and taken into the toolkit's string as the ASCII it is.
    char text[kWorkingStatusRoom];
    const std::size_t length = WriteWorkingStatusText(progress, text);
    status_.SetStatusText(wxString::FromAscii(text, length));
}

void WindowRunHost::PumpEvents()
{
    // A full pump costs 10 to 20 us even with nothing pending (idle and
    // update-UI events for every window, a poll of the display), and about
    // 2 ms when the gauge and the status bar repaint in it: far more than a
    // cell. Pumping once a frame (kPumpInterval) keeps every behaviour of
    // the pump (a click on Cancel, the options that stay enabled, repaints)
    // at a small fraction of the run. Events waiting are handled sooner:
    // those the program queued for itself are cheap to see and handled at
    // the next cell; the display's input (a click, a key) costs a look at
    // the display, so it is looked for once a millisecond. Timers and the
    // web view's own work wait for the next frame.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < pumpSpacing_ && !wxTheApp->HasPendingEvents()) {
        if (now - lastInputCheck_ < kInputCheckInterval) return;
        lastInputCheck_ = now;
        if (!DisplayInputWaiting()) return;
    }
    const auto start = std::chrono::steady_clock::now();
    wxYieldIfNeeded();
    ++pumpsDone_;
    lastPump_ = lastInputCheck_ = std::chrono::steady_clock::now();
    pumpSpacing_ = std::clamp<std::chrono::steady_clock::duration>(kPumpCostShare * (lastPump_ - start),
                                                                   kPumpInterval, kLongestPumpSpacing);
}

void WindowRunHost::SayNow(const wxString& text)
{
    status_.SetStatusText(text);
    status_.PaintNow();
    // Painted here and now, with no event handled meanwhile: the work that
    // follows holds the event loop.
    status_.Update();
}

WindowRunHost::Saying::Saying(WindowRunHost& host, const wxString& text)
    : status_(host.status_), text_(text), before_(host.status_.GetStatusText())
{
    host.SayNow(text);
}

WindowRunHost::Saying::~Saying()
{
    if (status_.GetStatusText() == text_) status_.SetStatusText(before_);
}
