#include "picture_pane.h"

#include <algorithm>
#include <cmath>

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "shown_image.h"
#include "window_ids.h"

PicturePane::PicturePane(wxWindow* parent)
    : wxPanel(parent, WindowIds::ID_PANELIMAGE, wxPoint(119, 100), wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              wxS("ID_PANELIMAGE"))
{
    SetBackgroundColour(wxColour(255, 255, 255));
    view_ = new wxStaticBitmap(this, WindowIds::ID_STATICBITMAPVIEW, wxNullBitmap, wxPoint(0, 0), wxSize(57, 49), wxFULL_REPAINT_ON_RESIZE,
                               wxS("ID_STATICBITMAPVIEW"));
    sizeLabel_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxDefaultSize, wxST_NO_AUTORESIZE,
                                  wxS("PictureSize"));
    Bind(wxEVT_SIZE, &PicturePane::OnSize, this);
    view_->Bind(wxEVT_LEFT_DOWN, &PicturePane::OnClick, this);
}

void PicturePane::SetSectionAbove(wxWindow* section)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section, 0, wxEXPAND);
    column->Add(view_, 0);
    column->Add(sizeLabel_, 0, wxTOP, kLabelGap);
    SetSizer(column);
    // The section's controls settle their height only once shown, and the
    // picture fits the room left below them.
    section->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (event.GetSize().y == sectionHeight_) return;
        sectionHeight_ = event.GetSize().y;
        OnSize(event);
    });
}

void PicturePane::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // A drag of the pane's edge sends many sizes; one fit, for the last.
    if (fitPending_ || !picture_.IsOk()) return;
    fitPending_ = true;
    CallAfter([this] {
        fitPending_ = false;
        FitPicture();
    });
}

void PicturePane::ShowPicture(const wxImage& picture)
{
    // What converting the bitmap back would give (a mask's hidden pixels
    // come back repainted), so the kept image is the shown picture exactly.
    picture_ = AsShownInWindow(picture);
    bitmap_ = wxBitmap();  // made anew for the new pixels
    FitPicture();
}

wxImage PicturePane::ShownPicture() const
{
    // The view shows the kept picture scaled to fit; a bitmap put into the
    // view by other means is the picture itself.
    const wxBitmap shown = view_->GetBitmap();
    if (!shown.IsOk()) return wxImage();
    return shown.IsSameAs(bitmap_) ? picture_ : shown.ConvertToImage();
}

wxSize PicturePane::ShownPictureSize() const
{
    const wxBitmap shown = view_->GetBitmap();
    if (!shown.IsOk()) return wxDefaultSize;
    return shown.IsSameAs(bitmap_) ? picture_.GetSize() : shown.GetSize();
}

void PicturePane::FitPicture()
{
    if (!picture_.IsOk()) return;
    // The room left below the section above and above the size label; the
    // section's height is read where the pane's layout puts the picture.
    const wxSize pane = GetClientSize();
    Layout();
    const int above = view_->GetPosition().y;
    const int labelHeight = sizeLabel_->GetCharHeight();
    const int width = picture_.GetWidth(), height = picture_.GetHeight();
    const int roomX = std::max(1, pane.x), roomY = std::max(1, pane.y - above - labelHeight - kLabelGap);
    const double scale = std::min({1.0, static_cast<double>(roomX) / width, static_cast<double>(roomY) / height});
    const int shownX = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int shownY = std::max(1, static_cast<int>(std::lround(height * scale)));

    const bool current = bitmap_.IsOk() && view_->GetBitmap().IsSameAs(bitmap_) && bitmap_.GetWidth() == shownX &&
                         bitmap_.GetHeight() == shownY;
    if (!current) {
        bitmap_ = shownX == width && shownY == height ? wxBitmap(picture_)
                                                      : wxBitmap(picture_.Scale(shownX, shownY, wxIMAGE_QUALITY_HIGH));
        view_->SetBitmap(bitmap_);
    }
    view_->SetMinSize(wxSize(shownX, shownY));

    wxString label = wxString::Format(wxS("%d \u00D7 %d pixels"), width, height);
    if (shownX != width) label += wxString::Format(wxS(", shown at %d %%"), std::max(1, static_cast<int>(scale * 100)));
    sizeLabel_->SetLabel(label);
    sizeLabel_->SetMinSize(wxSize(std::max(pane.x, sizeLabel_->GetBestSize().x), labelHeight));
    Layout();
}

wxPoint PicturePane::PicturePixelAt(const wxPoint& point) const
{
    const wxBitmap shown = view_->GetBitmap();
    const wxImage picture = ShownPicture();
    if (!shown.IsOk() || !picture.IsOk() || point.x < 0 || point.y < 0 || point.x >= shown.GetWidth() ||
        point.y >= shown.GetHeight())
        return wxPoint(-1, -1);
    // The shown pixel covers this part of the picture; its first pixel.
    return wxPoint(static_cast<int>(static_cast<long long>(point.x) * picture.GetWidth() / shown.GetWidth()),
                   static_cast<int>(static_cast<long long>(point.y) * picture.GetHeight() / shown.GetHeight()));
}

void PicturePane::OnClick(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint pixel = PicturePixelAt(event.GetPosition());
    if (pixel.x < 0) return;
    const wxImage picture = ShownPicture();
    const wxColour colour(picture.GetRed(pixel.x, pixel.y), picture.GetGreen(pixel.x, pixel.y),
                          picture.GetBlue(pixel.x, pixel.y));
    if (clicked_) clicked_(pixel, colour);
}
