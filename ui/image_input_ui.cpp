// Putting a picture into the image view: Open New Image, the run's own
// prompt, a file named at start, dropped or pasted, and turning a picked
// colour white.
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>

#include "window_settings.h"
#include "picture_image.h"
#include "image_prompt.h"
#include "murgleimg_frame.h"
#include "paced_controls.h"
#include "picture_input.h"
#include "preparation_ui.h"
#include "shown_image.h"
#include "transparent_colour.h"

bool MurgleImgFrame::OpenImageFile()
{
    // A cancelled prompt or a file that cannot be read leaves everything as
    // it was: the shown picture, and whether the next run asks for a file.
    const wxString path = PromptForImageFile(this);
    if (path.empty()) return false;
    return ShowPictureFile(path);
}

bool MurgleImgFrame::ShowPictureFile(const wxString& path)
{
    const WholePicture loaded = OpenWholePicture(path);
    if (loaded.error) {
        wxString message =
            wxString::Format(wxS("Could not open \"%s\":\n%s."), path, wxString::FromUTF8(loaded.error.message));
        // The window keeps its limit; what the user can do is open less.
        if (loaded.error.what == InputProblem::TooLarge && loaded.error.callersLimit)
            message += wxS("\nMake a smaller copy of it in an image editor and open that.");
        wxMessageBox(message, wxS("Open Image"), wxOK | wxICON_ERROR, this);
        return false;
    }
    TakePicture(ImageFromPicture(loaded.picture));
    pictureNote_ = loaded.note;
    picturePath_ = path;
    ShowPictureName(wxFileName(path).GetFullName());
    return true;
}

void MurgleImgFrame::ShowPictureName(const wxString& name)
{
    // The program's name first, where window lists and tools look for it.
    SetTitle(_("Murgle-Image Creator v2.0") + wxS(" - ") + name);
}

void MurgleImgFrame::TakePicture(const wxImage& picture)
{
    pictureNote_.clear();
    picturePath_.clear();
    ShowPictureName(_("pasted picture"));
    loadedPicture_ = picture;
    preparationPane->FollowPicture(loadedPicture_.GetWidth(), GridOptions());
    OfferDitherForPhotographs();
    ShowPrepared();
    conversionSettings.askForImage = false;
}

void MurgleImgFrame::ShowPicture(const wxImage& picture)
{
    // What converting the bitmap back would give (a mask's hidden pixels
    // come back repainted), so the kept image is the shown picture exactly.
    shownPicture_ = AsShownInWindow(picture);
    shownBitmap_ = wxBitmap();  // made anew for the new pixels
    FitPictureToPane();
}

wxImage MurgleImgFrame::ShownPicture() const
{
    // The view shows the kept picture scaled to fit; a bitmap put into the
    // view by other means is the picture itself.
    const wxBitmap shown = staticBitmapView->GetBitmap();
    if (!shown.IsOk()) return wxImage();
    return shown.IsSameAs(shownBitmap_) ? shownPicture_ : shown.ConvertToImage();
}

wxSize MurgleImgFrame::ShownPictureSize() const
{
    const wxBitmap shown = staticBitmapView->GetBitmap();
    if (!shown.IsOk()) return wxDefaultSize;
    return shown.IsSameAs(shownBitmap_) ? shownPicture_.GetSize() : shown.GetSize();
}

bool MurgleImgFrame::ConvertNewPicture()
{
    buttonPick->Enable();
    wxCommandEvent event(wxEVT_NULL, 0);
    event.SetString(wxS("EVT_BUTTON(ID_BUTTON, OnButtonClick)"));
    OnButtonClick(event);
    return true;
}

bool MurgleImgFrame::RefuseWhileRunning()
{
    // Reached through the run's event pump: a second run would start inside
    // the first.
    if (!running_ && buttonNew->IsEnabled()) return false;
    wxBell();
    return true;
}

void MurgleImgFrame::OnOpenNewImageClick(wxCommandEvent&)
{
    // A click that the run's event pump delivers after Cancel, while the
    // stopped run still winds down, starts nothing.
    if (!buttonNew->IsEnabled() || running_) return;
    if (!OpenImageFile()) return;
    ConvertNewPicture();
}

bool MurgleImgFrame::OpenPictureFile(const wxString& path)
{
    if (RefuseWhileRunning() || !ShowPictureFile(path)) return false;
    return ConvertNewPicture();
}

bool MurgleImgFrame::OpenDroppedFiles(const wxArrayString& paths)
{
    if (paths.empty() || !OpenPictureFile(paths[0])) return false;
    if (paths.size() > 1) {
        // After the run, whose last words would otherwise cover it.
        statusBar->SetStatusText(statusBar->GetStatusText() +
                                 wxString::Format(wxS("  (%zu files were dropped; only the first was opened.)"),
                                                  paths.size()));
        statusBar->PaintNow();
    }
    return true;
}

void MurgleImgFrame::OnPickColourClick(wxCommandEvent&)
{
    if (colourDialog->ShowModal() != wxID_OK) return;
    // A copy: the kept picture shares its pixels until then. A prepared
    // view is made again from the loaded picture with the colour whitened.
    wxImage picture = (showsPrepared_ ? loadedPicture_ : ShownPicture()).Copy();
    if (!picture.IsOk()) return;
    const wxColour colour = colourDialog->GetColourData().GetColour();
    WhitenColour(picture, colour.Red(), colour.Green(), colour.Blue());
    loadedPicture_ = picture;
    ShowPrepared();
}
