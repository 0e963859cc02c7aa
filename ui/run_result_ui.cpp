// The shown result: the figures of the run's text, counted once and shown
// alike in the preparation section and the status bar; a stopped run's
// text marked partial wherever it goes; and Edit > Undo, which brings back
// the last complete result after a stopped run.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>

#include "window_settings.h"
#include "murgleimg_frame.h"
#include "paced_controls.h"
#include "preparation_ui.h"
#include "run_status.h"
#include "text_figures.h"
#include "toolkit_text.h"
#include "write_preview.h"

namespace {

// Shared by the status line and PartialNote, so both describe a stopped run in the same words.
wxString StoppedText(bool cancelled, const RunProgress& progress)
{
    return StoppedStatusText(cancelled, progress.percent, progress.rowsDone, progress.rowCount);
}

}  // namespace

// Has to run while the old text is still in conversionSettings. A partial text is not kept: after
// a complete run and two stopped ones, the copy is still the complete run's.
void MurgleImgFrame::KeepCompleteResult()
{
    if (conversionSettings.runText.empty() || resultPartial_) return;
    lastComplete_ = {conversionSettings.runText, conversionSettings.markTotal, conversionSettings.charTotal};
    lastCompleteSettings_ = resultSettings_;
    haveLastComplete_ = true;
}

// Partial wins when both flags are set, so a text carries one mark at most.
wxString MurgleImgFrame::ResultMark() const
{
    if (resultPartial_) return _("Partial: ");
    if (outOfDate_) return _("Out of date: ");
    return wxString();
}

void MurgleImgFrame::ShowResultFigures()
{
    // Clears a leftover out-of-date flag before ResultMark is read below, so a result made with
    // the current settings is not shown with the old mark.
    if (outOfDate_ && CurrentRunSettings() == resultSettings_) ShowFreshness(false);
    const wxString& text = conversionSettings.runText;
    // Counted on the text as the Copy button gives it and Save Text writes it.
    const wxString figures = ToolkitText(FiguresText(MeasureText(RunTextFrom(preparationPane->TextToCopy(text)))));
    wxString status;
    if (resultPartial_) {
        status = StoppedText(userCancelled_, lastProgress_) + wxS(", partial text: ") + figures;
        if (haveLastComplete_) status += wxS(". Edit > Undo brings back the last complete result");
    } else {
        // The doubled percent sign prints as one; markTotal is a floating-point count shown
        // without decimals, so 1200 reads "1200 marks".
        status = wxString::Format(wxS("Finished: 100%% - %s, %.0f marks"), figures, conversionSettings.markTotal);
    }
    if (!pictureNote_.empty()) status += wxS(" (") + pictureNote_ + wxS(")");
    statusBar->SetStatusText(status);
    preparationPane->ShowTextLength(text, ResultMark());
    // The item is enabled under the conditions OnUndoMenu tests, apart from a run in progress. A
    // frame without a menu bar is allowed.
    if (wxMenuBar* bar = GetMenuBar()) bar->Enable(wxID_UNDO, resultPartial_ && haveLastComplete_);
}

// Starts with a space and is empty for a complete result, so callers can append it without a test.
wxString MurgleImgFrame::PartialNote() const
{
    if (!resultPartial_) return wxString();
    return wxS(" (a partial text: ") + StoppedText(userCancelled_, lastProgress_) + wxS(")");
}

void MurgleImgFrame::NoteCopied(const wxString& text)
{
    statusBar->SetStatusText(wxString::Format(wxS("Copied %zu characters"), text.length()) + PartialNote() +
                             wxS("."));
}

void MurgleImgFrame::OnUndoMenu(wxCommandEvent&)
{
    // In a field one types in, Ctrl+Z undoes the typing.
    if (wxTextEntry* entry = dynamic_cast<wxTextEntry*>(FindFocus())) {
        entry->Undo();
        return;
    }
    if (running_ || !resultPartial_ || !haveLastComplete_) {
        wxBell();
        return;
    }
    // Text, totals and settings go back together. If the controls still differ from these
    // settings, the next idle check marks the restored text out of date.
    conversionSettings.runText = lastComplete_.text;
    conversionSettings.markTotal = lastComplete_.markTotal;
    conversionSettings.charTotal = lastComplete_.charTotal;
    resultSettings_ = lastCompleteSettings_;
    // Cleared before ShowResultFigures, which would otherwise write the partial wording again and
    // leave Undo enabled.
    resultPartial_ = false;
    WritePreview(conversionSettings.runText, conversionSettings.previewFontSize);
    ShowResultFigures();
    // Replaces the "Finished" line that ShowResultFigures has just written.
    statusBar->SetStatusText(wxS("The last complete result is back: ") +
                             ToolkitText(FiguresText(MeasureText(RunTextFrom(preparationPane->TextToCopy(conversionSettings.runText))))));
}

// A new setting has to be added both here and in CurrentRunSettings, or changing it would not mark
// the result out of date.
bool MurgleImgFrame::RunSettings::operator==(const RunSettings& o) const
{
    return fill == o.fill && tint == o.tint && width == o.width && height == o.height && splitSize == o.splitSize &&
           block == o.block && border == o.border && blur == o.blur && speed == o.speed && split == o.split;
}

MurgleImgFrame::RunSettings MurgleImgFrame::CurrentRunSettings() const
{
    RunSettings settings;
    // Fill and tint come from the settings in use, not the controls, because the tint slider does
    // not count until it is moved.
    settings.fill = conversionSettings.fillChar;
    settings.tint = conversionSettings.tintThreshold;
    settings.width = sliderWidth->GetValue();
    settings.height = sliderHeight->GetValue();
    settings.splitSize = spinCtrlSplit->GetValue();
    settings.block = checkBoxCrop->IsChecked();
    settings.border = checkBoxBorder->IsChecked();
    settings.blur = checkBoxBlur->IsChecked();
    settings.speed = checkBoxSpeed->IsChecked();
    settings.split = checkBoxSplit->IsChecked();
    return settings;
}

// Compares the settings at idle time, so the controls' handlers need not report here. Putting a
// setting back to its old value clears the mark again.
void MurgleImgFrame::OnIdleCheckFreshness(wxIdleEvent& event)
{
    event.Skip();
    const bool stale =
        !running_ && !conversionSettings.runText.empty() && !(CurrentRunSettings() == resultSettings_);
    // Idle events come often; without this test each one would lay out the pane and overwrite the
    // status bar.
    if (stale != outOfDate_) ShowFreshness(stale);
}

void MurgleImgFrame::ShowFreshness(bool outOfDate)
{
    // Set first, because ResultMark reads it for the figures below.
    outOfDate_ = outOfDate;
    // The settings pane converts on Calculate only; the button says so.
    buttonCalculate->SetBackgroundColour(outOfDate ? wxColour(255, 196, 64) : wxNullColour);
    buttonCalculate->SetToolTip(outOfDate ? _("The settings changed since the shown result: press to convert with them")
                                          : wxString());
    buttonCalculate->Refresh();
    preparationPane->ShowTextLength(conversionSettings.runText, ResultMark());
    // Written on becoming out of date; when the mark is cleared, the status bar is left alone.
    if (outOfDate) statusBar->SetStatusText(wxS("The settings changed: Calculate converts with them."));
}
