// The window remembers the settings and the preparation between launches,
// in the user's configuration file, written when the window is closed and
// read when it is made. A value that was never stored keeps the control's
// first state.
#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include "window_settings.h"
#include "murgleimg_frame.h"
#include "preparation_ui.h"

namespace {

// Ends in a slash because keys are appended directly, here and in the preparation pane.
const wxString kGroup = wxS("/Settings/");

// A missing key leaves the box as it was made.
void RestoreBox(const wxConfigBase& config, const wxString& key, wxCheckBox* box)
{
    bool value;
    if (config.Read(kGroup + key, &value)) box->SetValue(value);
}

// A value outside the slider's range is ignored, not clamped: with a range of 10 to 100, a stored
// 150 leaves the slider where it was.
void RestoreSlider(const wxConfigBase& config, const wxString& key, wxSlider* slider)
{
    long value;
    if (config.Read(kGroup + key, &value) && value >= slider->GetMin() && value <= slider->GetMax())
        slider->SetValue(static_cast<int>(value));
}

}  // namespace

// The tint is written when the threshold in use matches the slider: at 40 the distance from 55 is
// 15, so it is stored if tintThreshold is 15. Otherwise the key keeps whatever it held before.
void MurgleImgFrame::RememberSettings()
{
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    // The index into this array is what gets stored, 0 for dot to 3 for comma, so the order must
    // match the array in RestoreSettings and files already written.
    const wxRadioButton* fills[] = {radioButtonDot, radioButtonNbsp, radioButtonMinus, radioButtonComma};
    for (int i = 0; i < 4; ++i)
        if (fills[i]->GetValue()) config->Write(kGroup + wxS("Fill"), i);
    // The tint counts only once it was moved: until then the threshold is
    // not the slider's.
    if (conversionSettings.tintThreshold == std::abs(sliderTint->GetValue() - 55))
        config->Write(kGroup + wxS("Tint"), sliderTint->GetValue());
    config->Write(kGroup + wxS("Width"), sliderWidth->GetValue());
    config->Write(kGroup + wxS("Height"), sliderHeight->GetValue());
    config->Write(kGroup + wxS("PreserveAspect"), checkBoxAspect->GetValue());
    config->Write(kGroup + wxS("BlockMode"), checkBoxCrop->GetValue());
    config->Write(kGroup + wxS("Border"), checkBoxBorder->GetValue());
    config->Write(kGroup + wxS("Blur"), checkBoxBlur->GetValue());
    config->Write(kGroup + wxS("Speed"), checkBoxSpeed->GetValue());
    config->Write(kGroup + wxS("Preview"), checkBoxPreview->GetValue());
    config->Write(kGroup + wxS("Split"), checkBoxSplit->GetValue());
    config->Write(kGroup + wxS("SplitSize"), spinCtrlSplit->GetValue());
    preparationPane->Remember(*config, kGroup);
    // Writes the file now instead of leaving it to the config object's destruction.
    config->Flush();
}

void MurgleImgFrame::RestoreSettings()
{
    const wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    long fill;
    wxRadioButton* fills[] = {radioButtonDot, radioButtonNbsp, radioButtonMinus, radioButtonComma};
    // The range is tested before the number is used as an index, so a stored 4 or -1 changes
    // nothing.
    if (config->Read(kGroup + wxS("Fill"), &fill) && fill >= 0 && fill < 4) {
        fills[fill]->SetValue(true);
        // SetValue raises no event, so the handler is called as if the button had been clicked.
        // The same holds for the sliders below.
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, fills[fill]->GetId());
        OnFillCharSelect(chosen);
    }
    // Tested first because the handler must not run without a stored tint: the slider's first
    // position is not the threshold in use.
    if (config->HasEntry(kGroup + wxS("Tint"))) {
        RestoreSlider(*config, wxS("Tint"), sliderTint);
        wxScrollEvent moved(wxEVT_SCROLL_CHANGED, ID_SLIDER);
        OnTintSliderChanged(moved);
    }
    RestoreBox(*config, wxS("PreserveAspect"), checkBoxAspect);
    RestoreSlider(*config, wxS("Width"), sliderWidth);
    RestoreSlider(*config, wxS("Height"), sliderHeight);
    {
        // The labels follow; the link is not applied, both were stored.
        const bool linked = checkBoxAspect->GetValue();
        // The state is held in `linked` and put back after both handlers have run. Left ticked,
        // the first handler could alter the height just restored before its own label is written.
        checkBoxAspect->SetValue(false);
        wxScrollEvent moved(wxEVT_SCROLL_CHANGED);
        OnWidthSliderChanged(moved);
        OnHeightSliderChanged(moved);
        checkBoxAspect->SetValue(linked);
    }
    RestoreBox(*config, wxS("BlockMode"), checkBoxCrop);
    RestoreBox(*config, wxS("Border"), checkBoxBorder);
    RestoreBox(*config, wxS("Blur"), checkBoxBlur);
    RestoreBox(*config, wxS("Speed"), checkBoxSpeed);
    RestoreBox(*config, wxS("Preview"), checkBoxPreview);
    RestoreBox(*config, wxS("Split"), checkBoxSplit);
    long splitSize;
    if (config->Read(kGroup + wxS("SplitSize"), &splitSize)) spinCtrlSplit->SetValue(static_cast<int>(splitSize));
    // Uses the same group as RememberSettings, so the pane finds the keys it wrote.
    preparationPane->Restore(*config, kGroup);
}
