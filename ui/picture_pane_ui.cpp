// The picture pane: the whole picture scaled down to fit (never up beyond
// 1:1), its size in pixels below it. Runs convert the picture itself, not
// the shown copy; a click reads the colour of the picture's own pixel.
#include <algorithm>
#include <cmath>

#include <wx/colordlg.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "murgleimg_frame.h"
#include "paced_controls.h"
#include "preparation_ui.h"

void MurgleImgFrame::CreatePicturePane()
{
    pictureSize_ = new wxStaticText(panelImage, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxDefaultSize,
                                    wxST_NO_AUTORESIZE, wxS("PictureSize"));
    panelImage->Bind(wxEVT_SIZE, &MurgleImgFrame::OnPicturePaneSize, this);
    staticBitmapView->Bind(wxEVT_LEFT_DOWN, &MurgleImgFrame::OnPictureClick, this);
}

void MurgleImgFrame::OnPicturePaneSize(wxSizeEvent& event)
{
    event.Skip();
    // A drag of the pane's edge sends many sizes; one fit, for the last.
    if (fitPending_ || !shownPicture_.IsOk()) return;
    fitPending_ = true;
    CallAfter([this] {
        fitPending_ = false;
        FitPictureToPane();
    });
}

void MurgleImgFrame::FitPictureToPane()
{
    if (!shownPicture_.IsOk()) return;
    // The room left below the preparation section and above the size label;
    // the section's height is read where the pane's layout puts the picture.
    const wxSize pane = panelImage->GetClientSize();
    panelImage->Layout();
    const int above = staticBitmapView->GetPosition().y;
    const int labelHeight = pictureSize_->GetCharHeight();
    const int width = shownPicture_.GetWidth(), height = shownPicture_.GetHeight();
    const int roomX = std::max(1, pane.x), roomY = std::max(1, pane.y - above - labelHeight - kPictureLabelGap);
    const double scale = std::min({1.0, static_cast<double>(roomX) / width, static_cast<double>(roomY) / height});
    const int shownX = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int shownY = std::max(1, static_cast<int>(std::lround(height * scale)));

    const bool current = shownBitmap_.IsOk() && staticBitmapView->GetBitmap().IsSameAs(shownBitmap_) &&
                         shownBitmap_.GetWidth() == shownX && shownBitmap_.GetHeight() == shownY;
    if (!current) {
        shownBitmap_ = shownX == width && shownY == height
                           ? wxBitmap(shownPicture_)
                           : wxBitmap(shownPicture_.Scale(shownX, shownY, wxIMAGE_QUALITY_HIGH));
        staticBitmapView->SetBitmap(shownBitmap_);
    }
    staticBitmapView->SetMinSize(wxSize(shownX, shownY));

    wxString label = wxString::Format(wxS("%d \u00D7 %d pixels"), width, height);
    if (shownX != width) label += wxString::Format(wxS(", shown at %d %%"), std::max(1, static_cast<int>(scale * 100)));
    pictureSize_->SetLabel(label);
    pictureSize_->SetMinSize(wxSize(std::max(pane.x, pictureSize_->GetBestSize().x), labelHeight));
    panelImage->Layout();
}

wxPoint MurgleImgFrame::PicturePixelAt(const wxPoint& point) const
{
    const wxBitmap shown = staticBitmapView->GetBitmap();
    const wxImage picture = ShownPicture();
    if (!shown.IsOk() || !picture.IsOk() || point.x < 0 || point.y < 0 || point.x >= shown.GetWidth() ||
        point.y >= shown.GetHeight())
        return wxPoint(-1, -1);
    // The shown pixel covers this part of the picture; its first pixel.
    return wxPoint(static_cast<int>(static_cast<long long>(point.x) * picture.GetWidth() / shown.GetWidth()),
                   static_cast<int>(static_cast<long long>(point.y) * picture.GetHeight() / shown.GetHeight()));
}

void MurgleImgFrame::OnPictureClick(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint pixel = PicturePixelAt(event.GetPosition());
    if (pixel.x < 0) return;
    const wxImage picture = ShownPicture();
    const wxColour colour(picture.GetRed(pixel.x, pixel.y), picture.GetGreen(pixel.x, pixel.y),
                          picture.GetBlue(pixel.x, pixel.y));
    // The colour dialog then opens on it, so picking a transparent colour
    // takes the colour the user pointed at.
    colourDialog->GetColourData().SetColour(colour);
    if (running_) return;  // the run's progress owns the status bar
    statusBar->SetStatusText(wxString::Format(wxS("Pixel (%d, %d): %s"), pixel.x, pixel.y,
                                              colour.GetAsString(wxC2S_HTML_SYNTAX)));
}
