// The window's side of a conversion run: Calculate and Cancel on one
// button, the controls locked while the run lasts, and the run's progress,
// preview and split error shown through the window's controls.
#include <chrono>
#include <climits>
#include <new>
#include <utility>

#ifdef __WXGTK__
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#endif

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "conversion_run.h"
#include "picture_image.h"
#include "window_settings.h"
#include "murgleimg_frame.h"
#include "paced_controls.h"
#include "preparation_ui.h"
#include "run_status.h"
#include "toolkit_text.h"
#include "write_preview.h"

namespace {

wxString CalculateLabel()
{
    return _("Calculate Murgle-Image");
}

int ClampToInt(std::int64_t value)
{
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

void MurgleImgFrame::OnButtonClick(wxCommandEvent&)
{
    // The button's label tells its two roles apart.
    if (buttonCalculate->GetLabel() != CalculateLabel()) {
        // The second click of a double click on Calculate is no Cancel.
        if (!cancelGuard_.Accepts()) return;
        userCancelled_ = true;
        CancelRun();
        return;
    }
    // Cancel gives the button its first role back at once, so a click that
    // the stopped run's last event pump delivers lands here: it starts no
    // second run inside the first.
    if (running_) return;
    if (conversionSettings.askForImage && !OpenImageFile()) return;
    // The grid may have changed since the view was prepared.
    if (showsPrepared_ || PreparationActive()) ShowPrepared();
    const wxImage picture = ShownPicture();
    if (!picture.IsOk()) return;

    running_ = true;
    KeepCompleteResult();
    resultSettings_ = CurrentRunSettings();
    superseded_ = false;
    userCancelled_ = false;
    lastProgress_ = RunProgress{};
    staticTextLabel->SetLabel(wxEmptyString);
    for (wxWindow* control : {static_cast<wxWindow*>(sliderTint), static_cast<wxWindow*>(sliderWidth),
                              static_cast<wxWindow*>(sliderHeight), static_cast<wxWindow*>(buttonNew),
                              static_cast<wxWindow*>(spinCtrlSplit), static_cast<wxWindow*>(checkBoxSplit)})
        control->Disable();
    buttonCalculate->SetLabel(wxS("Cancel"));
    cancelGuard_.Start();
    conversionSettings.stopRequested = false;
    buttonPick->Disable();
    // The preparation stays open: a change there stops this run for a new one.
    Convert(picture);
    running_ = false;
    if (closeAfterRun_) CallAfter([this] { Close(); });
}

void MurgleImgFrame::Convert(const wxImage& picture)
{
    const RunOptions options = GridOptions();
    wxString failure;
    conversionSettings.runText.clear();
    try {
        ImageRows rows(picture);
        RunConversion(rows, options, conversionSettings, *this);
    } catch (const std::bad_alloc&) {
        failure = wxS("There is not enough memory to convert this image.");
    } catch (const std::exception& error) {
        failure = wxString::FromUTF8(error.what());
    } catch (...) {
        failure = wxS("An unexpected error occurred.");
    }
    // The window holds the text from here on; the run's copy is let go.
    try {
        conversionSettings.runText = ToolkitText(conversionSettings.text);
    } catch (const std::bad_alloc&) {
        if (failure.empty()) failure = wxS("There is not enough memory to convert this image.");
    }
    std::u32string().swap(conversionSettings.text);
    if (!failure.empty()) {
        // The run ends as a stopped one, showing what it had converted.
        conversionSettings.stopRequested = true;
        try {
            WritePreview(conversionSettings.runText, conversionSettings.previewFontSize);
        } catch (...) {
            // Even the partial text could not be shown; the box below says why.
        }
    }
    UpdateSizeEstimate();
    EndRun();
    if (!failure.empty()) {
        wxMessageBox(wxString::Format(wxS("The conversion was stopped:\n%s\nThe text converted so far is in the "
                                          "preview."),
                                      failure),
                     kConversionErrorCaption, wxOK | wxICON_ERROR);
    }
}

void MurgleImgFrame::EndRun()
{
    buttonCalculate->SetLabel(CalculateLabel());
    sliderTint->Enable();
    sliderWidth->Enable();
    sliderHeight->Enable();
    if (superseded_) {
        DropSupersededRun();
    } else {
        // Any stop (Cancel, the split size, an error) leaves a beginning of the text.
        resultPartial_ = conversionSettings.stopRequested;
        ShowResultFigures();
    }
    gaugeProgress->SetValue(gaugeProgress->GetRange());
    buttonPick->Enable();
    buttonNew->Enable();
    spinCtrlSplit->Enable();
    checkBoxSplit->Enable();
    // The last values are painted now, not at the next pacing slot.
    statusBar->PaintNow();
    gaugeProgress->PaintNow();
}

void MurgleImgFrame::CancelRun()
{
    conversionSettings.stopRequested = true;
    buttonCalculate->SetLabel(CalculateLabel());
    sliderTint->Enable();
    sliderWidth->Enable();
    sliderHeight->Enable();
    buttonPick->Enable();
    spinCtrlSplit->Enable();
    checkBoxSplit->Enable();
    buttonNew->Enable();
    preparationPane->Enable();
}

void MurgleImgFrame::OnClose(wxCloseEvent& event)
{
    if (running_) {
        // The run is on the stack below this handler: it must return before
        // the window goes. It stops after its current cell and closes then.
        conversionSettings.stopRequested = true;
        closeAfterRun_ = true;
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    RememberSettings();
    event.Skip();
}

bool MurgleImgFrame::SpeedMode()
{
    return checkBoxSpeed->IsChecked();
}

bool MurgleImgFrame::PreviewEachCell()
{
    return checkBoxPreview->IsChecked();
}

bool MurgleImgFrame::BlockMode()
{
    return checkBoxCrop->IsChecked();
}

bool MurgleImgFrame::SplitEnabled()
{
    return checkBoxSplit->IsChecked();
}

int MurgleImgFrame::SplitSize()
{
    return spinCtrlSplit->GetValue();
}

namespace {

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

void MurgleImgFrame::Yield()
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
    if (now - lastPump_ < kPumpInterval && !wxTheApp->HasPendingEvents()) {
        if (now - lastInputCheck_ < kInputCheckInterval) return;
        lastInputCheck_ = now;
        if (!DisplayInputWaiting()) return;
    }
    wxYieldIfNeeded();
    ++pumpsDone_;
    lastPump_ = lastInputCheck_ = std::chrono::steady_clock::now();
}

void MurgleImgFrame::RunStarted(const RunGeometry& geometry)
{
    // Preparing a large picture takes a while; a click or a Return that came
    // meanwhile is delivered at the first cell and is no Cancel either.
    cancelGuard_.Start();
    gaugeProgress->SetRange(ClampToInt(static_cast<std::int64_t>(geometry.width) * geometry.height));
}

void MurgleImgFrame::CellDone(const RunProgress& progress)
{
    lastProgress_ = progress;
    gaugeProgress->SetValue(ClampToInt(progress.progressUnits));
    statusBar->SetStatusText(WorkingStatusText(progress));
}

void MurgleImgFrame::ShowPreview(const std::u32string& body, int fontSize)
{
    // A run stopped for a newer one leaves the pane to the last complete result.
    if (superseded_) return;
    WritePreview(ToolkitText(body), fontSize);
}

void MurgleImgFrame::SplitError(const std::string& message)
{
    wxMessageBox(ToolkitText(message), kConversionErrorCaption, wxOK | wxICON_ERROR);
}
