// Conversion runs in the window: Calculate and Cancel on one button, the
// controls locked while a run lasts, the fit to the chosen site that comes
// first (made on a thread of its own while the window goes on), and the
// shown result: its figures, counted once and shown alike in the
// preparation section and the status bar; a stopped run's text marked
// partial wherever it goes; Edit > Undo, which brings back the last
// complete result after a stopped run; the result marked out of date while
// the settings pane differs from it; and a result that follows its
// preparation, converted again once a change of the preparation has rested
// a moment (a run still going is stopped for the new one, and the last
// complete result stays until it is complete).
#include <new>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include "conversion_run.h"
#include "window_settings.h"
#include "font_model.h"
#include "murgleimg_frame.h"
#include "paced_controls.h"
#include "preparation_ui.h"
#include "prepared_size.h"
#include "run_status.h"
#include "text_figures.h"
#include "window_run_host.h"
#include "write_preview.h"
#include "toolkit_text.h"
#include "picture_image.h"

namespace {

wxString CalculateLabel()
{
    return _("Calculate Murgle-Image");
}

}  // namespace

void MurgleImgFrame::OnCalculate()
{
    // The button's label tells its two roles apart.
    if (calculate_->GetLabel() != CalculateLabel()) {
        // The second click of a double click on Calculate is no Cancel.
        if (!(fitting_ ? fitCancelGuard_.Accepts() : runHost_->CancelAccepted())) return;
        // A stopped fit leaves the shown result as it was, partial or not.
        if (!fitting_) userCancelled_ = true;
        CancelRun();
        return;
    }
    // Cancel gives the button its first role back at once, so a click that
    // the stopped run's last event pump delivers lands here: it starts no
    // second run inside the first.
    if (running_) return;
    if (conversionSettings.askForImage && !OpenImageFile()) return;
    // The grid may have changed since the view was prepared; the
    // characters per row are fitted to the chosen site here.
    fitNote_.clear();
    if (!FitToSite()) {
        if (closeAfterRun_) CallAfter([this] { Close(); });
        return;
    }
    if (showsPrepared_ || PreparationActive()) ShowPrepared();
    const wxImage picture = ShownPicture();
    if (!picture.IsOk()) return;

    running_ = true;
    KeepCompleteResult();
    resultSettings_ = settings_->Read();
    resultSite_ = preparation_->SiteAsked();
    resultFit_ = fitNote_;
    superseded_ = false;
    userCancelled_ = false;
    runHost_->Begin();
    settings_->ShowSizeEstimate(wxDefaultSize, RunOptions{});
    LockForRun(true);
    calculate_->SetLabel(wxS("Cancel"));
    conversionSettings.stopRequested = false;
    // Until the first cell, which the run reaches once it has prepared the
    // picture (its border and blur).
    runHost_->SayNow(wxS("Converting\u2026"));
    // The preparation stays open: a change there stops this run for a new one.
    Convert(picture);
    running_ = false;
    if (closeAfterRun_) CallAfter([this] { Close(); });
}

bool MurgleImgFrame::FitToSite()
{
    // Each probe of the fit converts the picture: seconds for a large
    // photograph. The window meanwhile works as in a run: Calculate is
    // Cancel, the settings pane is locked, a change of the preparation
    // stops the fit for a new run, and another picture may be opened, which
    // stops it too. A choice of another site while it lasts is fitted next.
    for (;;) {
        const SiteRequest site = preparation_->SiteAsked();
        if (!loadedPicture_.IsOk() || !site.Chosen()) return true;
        // The probes read the font's model until the fit returns.
        const std::shared_ptr<const FontModel> font = ChosenFont();
        const RunSettings settings = settings_->Read();
        RunOptions grid = settings.Grid();
        grid.font = font.get();
        const SiteFitting::Request request{loadedPicture_, preparation_->Options(loadedPicture_.GetWidth(), grid),
                                           settings, grid.font, site};
        if (siteFit_.Kept(request)) return true;

        running_ = fitting_ = true;
        fitCancelGuard_.Start();
        settings_->LockForRun(true);
        calculate_->SetLabel(wxS("Cancel"));
        conversionSettings.stopRequested = false;
        const wxString fitting = wxString::Format(_("Fitting the characters per row to %s\u2026"),
                                                  wxString::FromUTF8(site.target.site->label));
        runHost_->SayNow(fitting);
        int probesShown = 0;
        const ColumnFit* fit = nullptr;
        wxString failure;
        try {
            fit = siteFit_.Fit(request, [&](int probesDone) {
                if (probesDone != probesShown) {
                    probesShown = probesDone;
                    statusBar_->SetStatusText(
                        fitting + wxString::Format(wxPLURAL(" (%d count tried)", " (%d counts tried)", probesDone),
                                                   probesDone));
                }
                Yield();
                // A newer picture, Cancel or the window closing ends the fit.
                return !conversionSettings.stopRequested && loadedPicture_.IsSameAs(request.picture);
            });
        } catch (const std::bad_alloc&) {
            failure = wxS("There is not enough memory to fit this image.");
        } catch (const std::exception& error) {
            failure = wxString::FromUTF8(error.what());
        }
        running_ = fitting_ = false;
        // A change of the preparation stopped the fit, not a run: no text to drop.
        superseded_ = false;
        if (fit) continue;
        calculate_->SetLabel(CalculateLabel());
        settings_->LockForRun(false);
        // Another picture or preparation says what comes next; Cancel leaves
        // the shown result as it was.
        if (statusBar_->GetStatusText().StartsWith(fitting))
            statusBar_->SetStatusText(wxString::Format(_("The fit to %s was stopped; the shown result is as it was."),
                                                       wxString::FromUTF8(site.target.site->label)));
        if (!failure.empty())
            wxMessageBox(wxString::Format(wxS("The fit was stopped:\n%s"), failure), kConversionErrorCaption,
                         wxOK | wxICON_ERROR);
        return false;
    }
}

void MurgleImgFrame::LockForRun(bool running)
{
    settings_->LockForRun(running);
    openNew_->Enable(!running);
}

void MurgleImgFrame::Convert(const wxImage& picture)
{
    const RunOptions options = RunGrid();
    // The preview, Save Page and Export Picture name the font the text is made for.
    resultFont_ = ChosenFont();
    if (resultFont_)
        resultSetting_ = RunTextSetting(loadedPicture_.GetWidth(), loadedPicture_.GetHeight(),
                                        {picture.GetWidth(), picture.GetHeight()}, *resultFont_);
    runHost_->SetTextSetting(ResultSetting());
    wxString failure;
    conversionSettings.runText.clear();
    try {
        ImageRows rows(picture);
        RunConversion(rows, options, conversionSettings, *runHost_);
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
            WritePreview(conversionSettings.runText, conversionSettings.previewFontSize,
                         ResultSetting());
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
    calculate_->SetLabel(CalculateLabel());
    if (superseded_) {
        DropSupersededRun();
    } else {
        // Any stop (Cancel, the split size, an error) leaves a beginning of the text.
        resultPartial_ = conversionSettings.stopRequested;
        ShowResultFigures();
    }
    LockForRun(false);
    runHost_->Finish();
}

void MurgleImgFrame::CancelRun()
{
    conversionSettings.stopRequested = true;
    calculate_->SetLabel(CalculateLabel());
    LockForRun(false);
}

void MurgleImgFrame::RunStarted(const RunGeometry& geometry)
{
    runHost_->ShowStart(geometry);
}

void MurgleImgFrame::CellDone(const RunProgress& progress)
{
    runHost_->ShowCell(progress);
}

void MurgleImgFrame::Yield()
{
    runHost_->PumpEvents();
}

long MurgleImgFrame::PumpsDone() const
{
    return runHost_->PumpsDone();
}

void MurgleImgFrame::KeepCompleteResult()
{
    if (conversionSettings.runText.empty() || resultPartial_) return;
    lastComplete_ = {conversionSettings.runText, conversionSettings.markTotal, conversionSettings.charTotal,
                     resultFont_, resultSetting_};
    lastCompleteSettings_ = resultSettings_;
    lastCompleteSite_ = resultSite_;
    lastCompleteFit_ = resultFit_;
    haveLastComplete_ = true;
}

wxString MurgleImgFrame::ResultMark() const
{
    if (resultPartial_) return _("Partial: ");
    if (outOfDate_) return _("Out of date: ");
    return wxString();
}

namespace {

wxString StoppedText(bool cancelled, const RunProgress& progress)
{
    return StoppedStatusText(cancelled, progress.percent, progress.rowsDone, progress.rowCount);
}

}  // namespace

void MurgleImgFrame::ShowResultFigures()
{
    if (outOfDate_ && settings_->Read() == resultSettings_) ShowFreshness(false);
    const wxString& text = conversionSettings.runText;
    // Counted on the text as the Copy button gives it and Save Text writes it.
    const wxString figures = ToolkitText(FiguresText(MeasureText(RunTextFrom(preparation_->TextToCopy(text)))));
    wxString status;
    if (resultPartial_) {
        status = StoppedText(userCancelled_, runHost_->LastProgress()) + wxS(", partial text: ") + figures;
        if (haveLastComplete_) status += wxS(". Edit > Undo brings back the last complete result");
    } else {
        status = wxString::Format(wxS("Finished: 100%% - %s, %.0f marks"), figures, conversionSettings.markTotal);
    }
    if (!pictureNote_.empty()) status += wxS(" (") + pictureNote_ + wxS(")");
    statusBar_->SetStatusText(status);
    preparation_->ShowTextLength(text, ResultMark());
    if (siteStale_ && preparation_->SiteAsked() == resultSite_) ShowSiteFreshness(false);
    else if (!siteStale_) preparation_->ShowSiteFit(resultFit_);
    if (wxMenuBar* bar = GetMenuBar()) {
        bar->Enable(wxID_UNDO, resultPartial_ && haveLastComplete_);
        // The text is drawn as its font draws it: a text made for a font.
        bar->Enable(kMenuExportPicture, !text.empty() && resultFont_ != nullptr);
    }
}

wxString MurgleImgFrame::PartialNote() const
{
    if (!resultPartial_) return wxString();
    return wxS(" (a partial text: ") + StoppedText(userCancelled_, runHost_->LastProgress()) + wxS(")");
}

void MurgleImgFrame::NoteCopied(const wxString& text)
{
    statusBar_->SetStatusText(wxString::Format(wxS("Copied %zu characters"), text.length()) + PartialNote() +
                              wxS("."));
}

wxString MurgleImgFrame::ResultFileName(const wxString& extension) const
{
    const wxString name = picturePath_.empty() ? wxString(wxS("murgle-image")) : wxFileName(picturePath_).GetName();
    return name + (resultPartial_ ? wxS("-partial.") : wxS(".")) + extension;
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
    TakeBackLastComplete();
    WritePreview(conversionSettings.runText, conversionSettings.previewFontSize,
                 ResultSetting());
    ShowResultFigures();
    statusBar_->SetStatusText(wxS("The last complete result is back: ") +
                              ToolkitText(FiguresText(MeasureText(RunTextFrom(preparation_->TextToCopy(conversionSettings.runText))))));
}

void MurgleImgFrame::OnIdleCheckFreshness(wxIdleEvent& event)
{
    event.Skip();
    const bool result = !running_ && !conversionSettings.runText.empty();
    const bool stale = result && settings_->Read() != resultSettings_;
    if (stale != outOfDate_) ShowFreshness(stale);
    const bool siteStale = result && preparation_->SiteAsked() != resultSite_;
    if (siteStale != siteStale_) ShowSiteFreshness(siteStale);
}

void MurgleImgFrame::HighlightCalculate()
{
    const bool highlight = outOfDate_ || siteStale_;
    calculate_->SetBackgroundColour(highlight ? wxColour(255, 196, 64) : wxNullColour);
    wxString tip;
    if (outOfDate_) tip = _("The settings changed since the shown result: press to convert with them");
    else if (siteStale_) tip = _("The For choice changed since the shown result: press to fit the text to it");
    calculate_->SetToolTip(tip);
    calculate_->Refresh();
}

void MurgleImgFrame::ShowSiteFreshness(bool stale)
{
    siteStale_ = stale;
    HighlightCalculate();
    // The shown text's messages follow the choice at once; its characters
    // per row are fitted by a run, which converts the picture a few times.
    const SiteRequest asked = preparation_->SiteAsked();
    if (stale && asked.Chosen())
        preparation_->ShowSiteFit(wxString::Format(_("Calculate fits the rows to %s."),
                                                   wxString::FromUTF8(asked.target.site->label)));
    else
        preparation_->ShowSiteFit(stale ? wxString() : resultFit_);
}

void MurgleImgFrame::ShowFreshness(bool outOfDate)
{
    outOfDate_ = outOfDate;
    // The settings pane converts on Calculate only; the button says so.
    HighlightCalculate();
    preparation_->ShowTextLength(conversionSettings.runText, ResultMark());
    if (outOfDate) statusBar_->SetStatusText(wxS("The settings changed: Calculate converts with them."));
}

void MurgleImgFrame::PreparationChanged(bool typed)
{
    // A spin held down or a few quick clicks make one run, not one each.
    ShowPrepared();
    if (!loadedPicture_.IsOk()) return;
    if (running_ && !superseded_) {
        superseded_ = true;
        runHost_->ShowText(false);
        conversionSettings.stopRequested = true;
    }
    // A choice starts the run once this event is handled.
    rerunTimer_.StartOnce(typed ? kRerunDelayMs : 1);
}

void MurgleImgFrame::OnRerunTimer(wxTimerEvent&)
{
    // The stopped run winds down on the stack below this event's pump; the
    // new one starts once it has returned.
    if (running_) {
        rerunTimer_.StartOnce(10);
        return;
    }
    OnCalculate();
}

void MurgleImgFrame::TakeBackLastComplete()
{
    conversionSettings.runText = lastComplete_.text;
    conversionSettings.markTotal = lastComplete_.markTotal;
    conversionSettings.charTotal = lastComplete_.charTotal;
    resultSettings_ = lastCompleteSettings_;
    resultSite_ = lastCompleteSite_;
    resultFit_ = lastCompleteFit_;
    resultFont_ = lastComplete_.font;
    resultSetting_ = lastComplete_.setting;
    resultPartial_ = false;
}

void MurgleImgFrame::DropSupersededRun()
{
    if (haveLastComplete_) {
        TakeBackLastComplete();
    } else {
        resultPartial_ = true;
    }
    statusBar_->SetStatusText(wxS("Converting again with the new preparation\u2026"));
}
