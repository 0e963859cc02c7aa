// The settings panel: what its sliders, radio buttons and hidden controls
// do, and the size estimate below the size sliders.
#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "cell_geometry.h"
#include "window_settings.h"
#include "prepared_size.h"
#include "murgleimg_frame.h"

namespace {

// The size sliders' position as a share of their range: 90 is 0 %, 180 is 100 %.
wxString PercentLabel(const wxString& name, int sliderValue)
{
    const int percent = (sliderValue - kSizeSliderMin) * 100 / (kSizeSliderMax - kSizeSliderMin);
    return name + wxString::Format(wxS("%i%%"), percent);
}

const wxString kWidthName = wxS("Width   ");
const wxString kHeightName = wxS("Height ");

}  // namespace

void MurgleImgFrame::UpdateSizeEstimate()
{
    // The picture's own size, not that of its copy scaled to fit the pane.
    const wxSize shown = ShownPictureSize();
    if (shown == wxDefaultSize) {
        staticTextLabel->SetLabel(wxEmptyString);
        return;
    }
    // The run's own counts for the picture it converts (the prepared one),
    // border and last partial cell included: the figure "Characters per
    // row" shows and every row has before its trailing fill is trimmed.
    const RunOptions grid = GridOptions();
    staticTextLabel->SetLabel(wxString::Format(
        wxS("Resulting number of chars/lines:\nWidth: %i root-chars/line\nHeight: %i lines"),
        RunColumns(shown.x, grid), RunRows(shown.y, grid)));
}

void MurgleImgFrame::OnTintSliderChanged(wxScrollEvent&)
{
    const int value = sliderTint->GetValue();
    conversionSettings.tintThreshold = std::abs(value - 55);
    // Fully dark cells are stacked with the threshold, so their text is due again.
    conversionSettings.solidCellStale = true;
    staticTextTint->SetLabel(wxString::Format(wxS("%i"), value));
}

void MurgleImgFrame::OnWidthSliderChanged(wxScrollEvent&)
{
    const int value = sliderWidth->GetValue();
    staticTextWidth->SetLabel(PercentLabel(kWidthName, value));
    if (checkBoxAspect->IsChecked()) {
        // The link copies the position, not a ratio.
        sliderHeight->SetValue(value);
        staticTextHeight->SetLabel(PercentLabel(kHeightName, value));
    }
    UpdateSizeEstimate();
    PreparationGridChanged();
}

void MurgleImgFrame::OnHeightSliderChanged(wxScrollEvent&)
{
    const int value = sliderHeight->GetValue();
    staticTextHeight->SetLabel(PercentLabel(kHeightName, value));
    if (checkBoxAspect->IsChecked()) {
        sliderWidth->SetValue(value);
        staticTextWidth->SetLabel(PercentLabel(kWidthName, value));
    }
    UpdateSizeEstimate();
    PreparationGridChanged();
}

void MurgleImgFrame::OnChangeBothClick(wxCommandEvent&)
{
    changeBothState = !changeBothState;
    buttonSame->SetLabel(changeBothState ? wxS("I") : wxS("X"));
}

void MurgleImgFrame::OnWatchGrowClick(wxCommandEvent&)
{
    // Toggles whatever the box shows; watching needs every cell stacked.
    conversionSettings.watchGrow = !conversionSettings.watchGrow;
    checkBoxSpeed->SetValue(!conversionSettings.watchGrow);
}

void MurgleImgFrame::OnFillCharSelect(wxCommandEvent&)
{
    wxChar fill = wxT('.');
    if (radioButtonDot->GetValue())
        fill = wxT('.');
    else if (radioButtonNbsp->GetValue())
        fill = wxT('\u00A0');
    else if (radioButtonMinus->GetValue())
        fill = wxT('-');
    else if (radioButtonComma->GetValue())
        fill = wxT(',');
    conversionSettings.fillChar = fill;
}

void MurgleImgFrame::OnMaxSliderChanged(wxScrollEvent&)
{
    conversionSettings.solidCellStale = true;
    staticTextMax->SetLabel(wxString::Format(wxS("%i"), sliderMax->GetValue()));
}
