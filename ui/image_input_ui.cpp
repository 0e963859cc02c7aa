// Putting a picture into the image view: Open New Image, the run's own
// prompt, and turning a picked colour white.
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>

#include "conversion_settings.h"
#include "image_input.h"
#include "image_prompt.h"
#include "murgleimg_frame.h"
#include "shown_image.h"
#include "transparent_colour.h"

bool MurgleImgFrame::OpenImageFile()
{
    // A cancelled prompt or a file that cannot be read leaves everything as
    // it was: the shown picture, and whether the next run asks for a file.
    const wxString path = PromptForImageFile(this);
    if (path.empty()) return false;
    const LoadedImage loaded = LoadInputImage(path);
    if (!loaded.image.IsOk()) {
        wxMessageBox(wxString::Format(wxS("Could not open \"%s\":\n%s."), path, loaded.error), wxS("Open Image"),
                     wxOK | wxICON_ERROR, this);
        return false;
    }
    ShowPicture(loaded.image);
    pictureNote_ = loaded.note;
    conversionSettings.askForImage = false;
    return true;
}

void MurgleImgFrame::ShowPicture(const wxImage& picture)
{
    // What converting the bitmap back would give (a mask's hidden pixels
    // come back repainted), so the kept image is the shown picture exactly.
    shownPicture_ = AsShownInWindow(picture);
    shownBitmap_ = wxBitmap(picture);
    staticBitmapView->SetBitmap(shownBitmap_);
}

wxImage MurgleImgFrame::ShownPicture() const
{
    // The view's bitmap is the picture; the kept image is only a faster
    // route to the same pixels, taken while the view still shows its bitmap.
    const wxBitmap shown = staticBitmapView->GetBitmap();
    if (!shown.IsOk()) return wxImage();
    return shown.IsSameAs(shownBitmap_) ? shownPicture_ : shown.ConvertToImage();
}

void MurgleImgFrame::OnOpenNewImageClick(wxCommandEvent&)
{
    // A click that the run's event pump delivers after Cancel, while the
    // stopped run still winds down, starts nothing.
    if (!buttonNew->IsEnabled() || running_) return;
    if (!OpenImageFile()) return;
    buttonPick->Enable();
    wxCommandEvent event(wxEVT_NULL, 0);
    event.SetString(wxS("EVT_BUTTON(ID_BUTTON, OnButtonClick)"));
    OnButtonClick(event);
}

void MurgleImgFrame::OnPickColourClick(wxCommandEvent&)
{
    if (colourDialog->ShowModal() != wxID_OK) return;
    // A copy: the kept picture shares its pixels until then.
    wxImage picture = ShownPicture().Copy();
    if (!picture.IsOk()) return;
    const wxColour colour = colourDialog->GetColourData().GetColour();
    WhitenColour(picture, colour.Red(), colour.Green(), colour.Blue());
    ShowPicture(picture);
}
