// A result that follows its preparation: a change of any preparation
// setting shows the prepared picture at once and converts it again once
// the settings have rested a moment, so that a spin held down or a few
// quick clicks make one run, not one each. A run still going is stopped
// for the new one; the last complete result stays until the new one is
// complete.
#include "window_settings.h"
#include "murgleimg_frame.h"
#include "paced_controls.h"

void MurgleImgFrame::PreparationChanged()
{
    ShowPrepared();
    if (!loadedPicture_.IsOk()) return;
    if (running_ && !superseded_) {
        superseded_ = true;
        conversionSettings.stopRequested = true;
    }
    rerunTimer_.StartOnce(kRerunDelayMs);
}

void MurgleImgFrame::OnRerunTimer(wxTimerEvent&)
{
    // The stopped run winds down on the stack below this event's pump; the
    // new one starts once it has returned.
    if (running_) {
        rerunTimer_.StartOnce(10);
        return;
    }
    wxCommandEvent event(wxEVT_NULL, 0);
    OnButtonClick(event);
}

void MurgleImgFrame::DropSupersededRun()
{
    if (haveLastComplete_) {
        conversionSettings.runText = lastComplete_.text;
        conversionSettings.markTotal = lastComplete_.markTotal;
        conversionSettings.charTotal = lastComplete_.charTotal;
        resultSettings_ = lastCompleteSettings_;
        resultPartial_ = false;
    } else {
        resultPartial_ = true;
    }
    statusBar->SetStatusText(wxS("Converting again with the new preparation\u2026"));
}
