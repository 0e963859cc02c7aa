// The picture pane: a section above (the preparation), then the whole
// picture scaled down to fit the room left (never up beyond 1:1) and its
// size in pixels below it. The pane keeps the picture at its own size:
// runs convert that, not the shown copy; a click reads the colour of the
// picture's own pixel.
#pragma once

#include <functional>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/panel.h>

class wxMouseEvent;
class wxSizeEvent;
class wxStaticBitmap;
class wxStaticText;

class PicturePane : public wxPanel {
public:
    explicit PicturePane(wxWindow* parent);

    /// Puts `section` above the picture; the picture fits the room it leaves.
    void SetSectionAbove(wxWindow* section);

    /// Shows `picture` (what converting the shown bitmap back would give,
    /// so the kept picture is the shown one exactly).
    void ShowPicture(const wxImage& picture);
    /// The picture the view shows at its own size: the one the next run converts.
    wxImage ShownPicture() const;
    /// The shown picture's size without converting it; wxDefaultSize for none.
    wxSize ShownPictureSize() const;
    /// The pixel of the picture under `point` of the view; (-1, -1) outside it.
    wxPoint PicturePixelAt(const wxPoint& point) const;

    /// Called with the pixel clicked and its colour.
    void SetClickHandler(std::function<void(const wxPoint&, const wxColour&)> clicked)
    {
        clicked_ = std::move(clicked);
    }

private:
    void FitPicture();
    void OnSize(wxSizeEvent& event);
    void OnClick(wxMouseEvent& event);

    wxStaticBitmap* view_ = nullptr;
    /// "W × H pixels" under the picture, this far below it.
    wxStaticText* sizeLabel_ = nullptr;
    static constexpr int kLabelGap = 2;
    /// The picture at its own size, and the bitmap the view shows for it.
    wxImage picture_;
    wxBitmap bitmap_;
    /// A fit to the pane's new size is on its way.
    bool fitPending_ = false;
    /// The section's height the picture was last fitted below.
    int sectionHeight_ = -1;
    std::function<void(const wxPoint&, const wxColour&)> clicked_;
};
