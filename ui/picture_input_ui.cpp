// Putting a picture into the window: Open New Image, the run's own prompt,
// a file named at start, dropped or pasted, and turning a picked colour
// white; and the picture shown as the preparation section makes it.
#include <cstdint>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/colordlg.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "area_scale.h"
#include "black_white.h"
#include "window_settings.h"
#include "decoder_notes.h"
#include "font_file.h"
#include "font_list.h"
#include "font_model.h"
#include "glyph_stamps.h"
#include "image_prompt.h"
#include "murgleimg_frame.h"
#include "paced_controls.h"
#include "picture_pane.h"
#include "prepare_picture.h"
#include "prepared_size.h"
#include "preparation_ui.h"
#include "text_setting.h"
#include "transparent_colour.h"
#include "window_run_host.h"
#include "picture_image.h"
#include "picture_input.h"

namespace {

// A photograph, or anything with as many tones: a picture whose grey levels
// spread over many values, each on a fair share of its pixels, and that is
// not mostly white. A drawing, a logo or text has a few.
bool LooksLikeAPhotograph(const wxImage& picture)
{
    const LumaHistogram histogram = HistogramOfLuma(PictureFromImage(picture));
    const std::int64_t pixels = static_cast<std::int64_t>(picture.GetWidth()) * picture.GetHeight();
    int levels = 0;
    for (const auto count : histogram) levels += static_cast<std::int64_t>(count) * 1000 >= pixels;
    // A drawing on white keeps most of its pixels white.
    const bool mostlyWhite = static_cast<std::int64_t>(histogram[255]) * 2 >= pixels;
    return levels >= 24 && !mostlyWhite;
}

}  // namespace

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
    // A large picture takes a while to read, and longer to prepare: the
    // status bar says so from the first moment.
    WindowRunHost::Saying reading(*runHost_, wxString::Format(wxS("Reading %s\u2026"), wxFileName(path).GetFullName()));
    const WholePicture loaded = OpenWholePicture(std::string(path.fn_str()));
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
    pictureNote_ = wxString::FromUTF8(loaded.note);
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
    preparation_->FollowPicture(loadedPicture_.GetWidth(), RunGrid());
    OfferDitherForPhotographs();
    ShowPrepared();
    conversionSettings.askForImage = false;
}

wxImage MurgleImgFrame::ShownPicture() const
{
    return picture_->ShownPicture();
}

wxSize MurgleImgFrame::ShownPictureSize() const
{
    return picture_->ShownPictureSize();
}

wxPoint MurgleImgFrame::PicturePixelAt(const wxPoint& point) const
{
    return picture_->PicturePixelAt(point);
}

bool MurgleImgFrame::ConvertNewPicture()
{
    settings_->EnablePick(true);
    // Opened while a fit lasts, whose run stops on seeing another picture:
    // converted once that run has returned.
    if (running_) {
        rerunTimer_.StartOnce(1);
        return true;
    }
    OnCalculate();
    return true;
}

bool MurgleImgFrame::RefuseWhileRunning()
{
    // Reached through the run's event pump: a second run would start inside
    // the first. A fit still going gives way to the new picture, which is
    // converted once the fit has wound down.
    if (fitting_ || (!running_ && openNew_->IsEnabled())) return false;
    wxBell();
    return true;
}

void MurgleImgFrame::OnOpenNewImage()
{
    // A click that the run's event pump delivers after Cancel, while the
    // stopped run still winds down, starts nothing; one while the run is
    // still fitting opens a picture as RefuseWhileRunning allows.
    if (!openNew_->IsEnabled() || (running_ && !fitting_)) return;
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
        statusBar_->SetStatusText(statusBar_->GetStatusText() +
                                  wxString::Format(wxS("  (%zu files were dropped; only the first was opened.)"),
                                                   paths.size()));
        statusBar_->PaintNow();
    }
    return true;
}

bool MurgleImgFrame::PastePicture()
{
    if (RefuseWhileRunning()) return false;
    wxImage picture;
    wxString file;
    DecoderNotes notes;
    if (wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(wxDF_BITMAP)) {
            wxBitmapDataObject data;
            if (wxTheClipboard->GetData(data) && data.GetBitmap().IsOk()) picture = data.GetBitmap().ConvertToImage();
        } else if (wxTheClipboard->IsSupported(wxDF_FILENAME)) {
            // A picture file copied in a file manager.
            wxFileDataObject data;
            if (wxTheClipboard->GetData(data) && !data.GetFilenames().empty()) file = data.GetFilenames()[0];
        }
        wxTheClipboard->Close();
    }
    if (!file.empty()) return OpenPictureFile(file);
    if (!picture.IsOk()) {
        wxMessageBox(wxS("The clipboard holds no picture.\nCopy a picture or take a screenshot to the clipboard "
                         "first."),
                     wxS("Paste Image"), wxOK | wxICON_ERROR, this);
        return false;
    }
    TakePicture(picture);
    // Said after the run's figures, and at once.
    pictureNote_ = notes.Text();
    if (!pictureNote_.empty()) statusBar_->SetStatusText(pictureNote_);
    return ConvertNewPicture();
}

void MurgleImgFrame::OnPickColour()
{
    if (colourDialog_->ShowModal() != wxID_OK) return;
    // A copy: the kept picture shares its pixels until then. A prepared
    // view is made again from the loaded picture with the colour whitened.
    wxImage picture = (showsPrepared_ ? loadedPicture_ : ShownPicture()).Copy();
    if (!picture.IsOk()) return;
    const wxColour colour = colourDialog_->GetColourData().GetColour();
    WhitenColour(picture, colour.Red(), colour.Green(), colour.Blue());
    loadedPicture_ = picture;
    ShowPrepared();
}

void MurgleImgFrame::UpdateSizeEstimate()
{
    // The picture's own size, not that of its copy scaled to fit the pane.
    settings_->ShowSizeEstimate(ShownPictureSize(), RunGrid());
}

bool MurgleImgFrame::PreparationActive() const
{
    // With a font the picture is always prepared: its height is scaled to
    // the font's cells.
    const RunOptions grid = RunGrid();
    return loadedPicture_.IsOk() && (grid.font || preparation_->SiteAsked().Chosen() ||
                                     !preparation_->Options(loadedPicture_.GetWidth(), grid).IsIdentity());
}

PreparationOptions MurgleImgFrame::FittedToSite(const PreparationOptions& options, const RunOptions& grid)
{
    const SiteRequest site = preparation_->SiteAsked();
    fitNote_.clear();
    if (!site.Chosen()) return options;
    const ColumnFit* fit = siteFit_.Kept({loadedPicture_, options, settings_->Read(), grid.font, site});
    if (!fit) return options;
    // With none that fits, the text is made at the count set, and cut into
    // as many messages as it takes.
    if (fit->columns == 0 && fit->splitFailed)
        fitNote_ = wxString::Format(_("a row passes the split size even at %d per row:"), fit->fewest);
    else if (fit->columns == 0)
        fitNote_ = wxString::Format(_("too long even at %d per row:"), fit->fewest);
    else
        fitNote_ = wxString::Format(_("fitted: %d per row."), fit->columns);
    return fit->columns == 0 ? options : fit->prepare;
}

void MurgleImgFrame::ShowPrepared()
{
    if (!loadedPicture_.IsOk()) return;
    const RunOptions grid = RunGrid();
    const PreparationOptions options = FittedToSite(preparation_->Options(loadedPicture_.GetWidth(), grid), grid);
    showsPrepared_ = !options.IsIdentity() || grid.font;
    if (shownFrom_.Same(loadedPicture_, options, grid)) {
        UpdateSizeEstimate();
        return;
    }
    shownFrom_ = {loadedPicture_, options, grid};
    WindowRunHost::Saying preparing(*runHost_, wxS("Preparing the picture\u2026"));
    if (options.tone == ToneMode::Automatic) {
        // The automatic threshold is a fixed one at the level Otsu's method
        // finds on the scaled picture; made in two steps, the level can be
        // shown on the slider.
        ImageRows loaded(loadedPicture_);
        const Picture flat =
            OverWhiteScaled(loaded, PreparedPictureSize(loadedPicture_.GetWidth(), loadedPicture_.GetHeight(),
                                                        options, grid));
        PreparationOptions fixed = options;
        fixed.tone = ToneMode::Threshold;
        fixed.threshold = OtsuThreshold(HistogramOfLuma(flat));
        preparation_->ShowAutomaticLevel(fixed.threshold);
        picture_->ShowPicture(ImageFromPicture(ToneMapped(flat, fixed)));
    } else {
        if (showsPrepared_) {
            ImageRows loaded(loadedPicture_);
            picture_->ShowPicture(ImageFromPicture(PreparePicture(loaded, options, grid)));
        } else {
            picture_->ShowPicture(loadedPicture_);
        }
    }
    UpdateSizeEstimate();
}

bool MurgleImgFrame::ShownFrom::Same(const wxImage& picture, const PreparationOptions& o, const RunOptions& g) const
{
    return loaded.IsOk() && loaded.IsSameAs(picture) && options.columns == o.columns && options.rows == o.rows &&
           options.tone == o.tone && options.threshold == o.threshold && options.invert == o.invert &&
           grid.prepare.border == g.prepare.border && grid.prepare.blur == g.prepare.blur &&
           grid.widthSlider == g.widthSlider && grid.heightSlider == g.heightSlider && grid.font == g.font;
}

void MurgleImgFrame::GridChanged()
{
    UpdateSizeEstimate();
    if (!loadedPicture_.IsOk()) return;
    preparation_->FollowPicture(loadedPicture_.GetWidth(), RunGrid());
    if (showsPrepared_ || PreparationActive()) ShowPrepared();
}

void MurgleImgFrame::OfferDitherForPhotographs()
{
    const PreparationOptions options = preparation_->Options(loadedPicture_.GetWidth(), RunGrid());
    preparation_->OfferDither(options.tone == ToneMode::Colour && LooksLikeAPhotograph(loadedPicture_));
}

bool MurgleImgFrame::TakeFont(const wxString& name)
{
    if (name.empty()) {
        fontName_.clear();
        FollowFontGrid();
        return true;
    }
    // What the converter says of the same --font.
    FontFile file;
    std::string why;
    if (!FindFontFile(name.utf8_string(), file, why)) {
        wxMessageBox(wxString::FromUTF8(why) + wxS(" (") + wxString(kFontListHint) + wxS(")"), wxS("Font"),
                     wxOK | wxICON_ERROR, this);
        return false;
    }
    if (!CachedFontModel(file, static_cast<char32_t>(conversionSettings.fillChar), kTextSizePx,
                         GlyphStampTable::SortedMarks(), why)) {
        wxMessageBox(wxString::FromUTF8(why), wxS("Font"), wxOK | wxICON_ERROR, this);
        return false;
    }
    fontName_ = name.utf8_string();
    fontPath_ = file.path;
    fontIndex_ = file.index;
    fontFamily_ = file.family;
    FollowFontGrid();
    return true;
}

void MurgleImgFrame::FollowFontGrid()
{
    // The font's cells are a grid of their own: the row count follows the
    // picture's count on it, as the converter's does without --columns.
    if (loadedPicture_.IsOk()) preparation_->FollowPicture(loadedPicture_.GetWidth(), RunGrid());
}

std::shared_ptr<const FontModel> MurgleImgFrame::ChosenFont() const
{
    if (fontName_.empty()) return nullptr;
    // Measured once per font and root character, and kept.
    FontFile file;
    file.path = fontPath_;
    file.index = fontIndex_;
    file.family = fontFamily_;
    std::string why;
    return CachedFontModel(file, static_cast<char32_t>(conversionSettings.fillChar), kTextSizePx,
                           GlyphStampTable::SortedMarks(), why);
}

RunOptions MurgleImgFrame::RunGrid() const
{
    RunOptions grid = settings_->Read().Grid();
    grid.font = ChosenFont().get();
    return grid;
}
