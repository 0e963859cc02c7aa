// The shown result: the figures of the run's text, counted once and shown
// alike in the preparation section and the status bar; a stopped run's
// text marked partial wherever it goes; and Edit > Undo, which brings back
// the last complete result after a stopped run.
#include <wx/menu.h>
#include <wx/textentry.h>

#include "conversion_settings.h"
#include "murgleimg_frame.h"
#include "paced_controls.h"
#include "preparation_ui.h"
#include "run_status.h"
#include "text_figures.h"
#include "write_preview.h"

namespace {

wxString StoppedText(bool cancelled, const RunProgress& progress)
{
    return StoppedStatusText(cancelled, progress.percent, progress.rowsDone, progress.rowCount);
}

}  // namespace

void MurgleImgFrame::KeepCompleteResult()
{
    if (conversionSettings.runText.empty() || resultPartial_) return;
    lastComplete_ = {conversionSettings.runText, conversionSettings.markTotal, conversionSettings.charTotal};
    haveLastComplete_ = true;
}

void MurgleImgFrame::ShowResultFigures()
{
    const wxString& text = conversionSettings.runText;
    // Counted on the text as the Copy button gives it and Save Text writes it.
    const wxString figures = FiguresText(MeasureText(preparationPane->TextToCopy(text)));
    wxString status;
    if (resultPartial_) {
        status = StoppedText(userCancelled_, lastProgress_) + wxS(", partial text: ") + figures;
        if (haveLastComplete_) status += wxS(". Edit > Undo brings back the last complete result");
    } else {
        status = wxString::Format(wxS("Finished: 100%% - %s, %.0f marks"), figures, conversionSettings.markTotal);
    }
    if (!pictureNote_.empty()) status += wxS(" (") + pictureNote_ + wxS(")");
    statusBar->SetStatusText(status);
    preparationPane->ShowTextLength(text, resultPartial_ ? wxString(_("Partial: ")) : wxString());
    if (wxMenuBar* bar = GetMenuBar()) bar->Enable(wxID_UNDO, resultPartial_ && haveLastComplete_);
}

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
    conversionSettings.runText = lastComplete_.text;
    conversionSettings.markTotal = lastComplete_.markTotal;
    conversionSettings.charTotal = lastComplete_.charTotal;
    resultPartial_ = false;
    WritePreview(conversionSettings.runText, conversionSettings.previewFontSize);
    ShowResultFigures();
    statusBar->SetStatusText(wxS("The last complete result is back: ") +
                             FiguresText(MeasureText(preparationPane->TextToCopy(conversionSettings.runText))));
}
