// The main window. It builds the panes and owns the parts: the settings
// pane on the right (settings_panel.h), the picture pane in the centre with
// the preparation section above the picture (picture_pane.h,
// preparation_ui.h), the browser pane with the preview, Open New Image,
// Calculate and the gauge along the bottom, the status bar, and the run
// host that connects a conversion run to them (window_run_host.h).
//
// Its own members are in three files: this one's .cpp builds the window and
// handles its menus, picture_input_ui.cpp puts pictures into it, and
// window_run_ui.cpp runs conversions and keeps their result.
#pragma once

#include <memory>
#include <string>

#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "cancel_guard.h"
#include "conversion_run.h"
#include "menu_bar.h"
#include "settings_panel.h"
#include "site_fitting.h"
#include "text_setting.h"
#include "window_ids.h"
#include "window_settings.h"

class wxAuiManager;
class wxButton;
class wxCloseEvent;
class wxColourDialog;
class wxIdleEvent;
class FontModel;
class PacedGauge;
class PacedStatusBar;
class PicturePane;
class PreparationPane;
class WindowRunHost;

/// The window's size on a screen whose free area is `screen`: most of it,
/// and never below `least`.
wxSize DefaultClientSize(const wxRect& screen, const wxSize& least);

// The controls' identifiers are the frame's own names for them.
class MurgleImgFrame : public wxFrame, public WindowIds {
public:
    /// Builds every control, pane and connection; `id` is not used, the
    /// frame always takes wxID_ANY.
    MurgleImgFrame(wxWindow* parent, wxWindowID id = -1);
    ~MurgleImgFrame() override;

    /// The least client size at which every control can be reached.
    wxSize LeastClientSize() const;

    // Other ways in for a picture; each does what Open New Image does once
    // its file is chosen: the picture is shown, then converted. One that
    // cannot be read gives one message box and keeps the shown picture.
    // None opens anything while a run lasts. True when a run was started.
    /// A file named on the command line.
    bool OpenPictureFile(const wxString& path);
    /// Files dropped on the window: the first, with a note when there were more.
    bool OpenDroppedFiles(const wxArrayString& paths);
    /// The picture on the clipboard (Edit > Paste Image), or a copied file.
    bool PastePicture();
    /// True while a conversion run lasts.
    bool Running() const { return running_; }
    /// True while the run that started is still fitting the characters per
    /// row to the chosen site, before it converts.
    bool Fitting() const { return fitting_; }

    /// The pixel of the picture under `point` of the image view, which shows
    /// the picture scaled to fit; (-1, -1) outside the picture.
    wxPoint PicturePixelAt(const wxPoint& point) const;
    /// The picture the view shows (prepared, when the preparation asks for
    /// it) at its own size: the one the next run converts.
    wxImage ShownPicture() const;
    /// The shown picture's size without converting it; wxDefaultSize for none.
    wxSize ShownPictureSize() const;

    /// The browser pane's identifier.
    static constexpr wxWindowID kBrowserId = 9001;
    /// The menu commands with no stock identifier.
    static constexpr wxWindowID ID_MENUSAVEPAGE = kMenuSavePage;
    static constexpr wxWindowID ID_MENUCOPYTEXT = kMenuCopyText;
    static constexpr wxWindowID ID_MENUPASTEIMAGE = kMenuPasteImage;
    static constexpr wxWindowID ID_MENUEXPORTPICTURE = kMenuExportPicture;

    /// The pause after a count typed or spun in the preparation section
    /// before the picture is converted again: the next digit or step of the
    /// same change comes sooner. A choice made at once converts at once.
    static constexpr int kRerunDelayMs = 40;

protected:
    // A run's moments as the window sees them, after the run host has shown
    // them in the gauge and the status bar; a window made for a purpose
    // (a benchmark, a test) may act on them as a user would.
    virtual void RunStarted(const RunGeometry& geometry);
    virtual void CellDone(const RunProgress& progress);
    virtual void Yield();
    /// Events pumped by runs so far (a Yield that found nothing due is none).
    long PumpsDone() const;

private:
    // Building the window (murgleimg_frame.cpp).
    void CreatePanes();
    void CreateMenuBar();
    /// A default size that uses the screen, and the least size.
    void FitToScreen();
    /// The settings and the preparation, kept between launches.
    void RememberSettings();
    void RestoreSettings();
    void OnClose(wxCloseEvent& event);

    // The menus' commands (murgleimg_frame.cpp).
    void OnSaveTextMenu(wxCommandEvent& event);
    void OnSavePageMenu(wxCommandEvent& event);
    void OnExportPictureMenu(wxCommandEvent& event);
    void OnCopyTextMenu(wxCommandEvent& event);
    void OnPasteImageMenu(wxCommandEvent& event);
    void OnZoomMenu(wxCommandEvent& event);
    void OnUndoMenu(wxCommandEvent& event);
    /// A finished text to copy or save; otherwise says why there is none.
    bool HaveFinishedText();
    void OnPreviewNavigationRefused(const wxString& url);

    // Pictures in (picture_input_ui.cpp).
    void OnOpenNewImage();
    void OnPickColour();
    bool OpenImageFile();
    bool ShowPictureFile(const wxString& path);
    bool ConvertNewPicture();
    bool RefuseWhileRunning();
    /// A newly opened, dropped or pasted picture: kept as loaded, shown
    /// prepared, and the one the next run converts.
    void TakePicture(const wxImage& picture);
    /// The title names the shown picture.
    void ShowPictureName(const wxString& name);
    /// Shows the loaded picture as the preparation section makes it; with a
    /// site chosen, at the characters per row last fitted to it (or as set,
    /// when the fit is not kept).
    void ShowPrepared();
    /// The preparation with its characters per row fitted to the chosen
    /// site, when that fit is kept, or as it is; notes what the fit found
    /// in fitNote_.
    PreparationOptions FittedToSite(const PreparationOptions& options, const RunOptions& grid);
    /// Fits the characters per row to the chosen site unless that fit is
    /// kept. Meanwhile the window goes on as in a run; false when the fit
    /// was stopped (Cancel, another picture, a change of the preparation,
    /// the window closing), and then no run follows.
    bool FitToSite();
    /// The grid changed: the estimate, the row count and the shown picture follow.
    void GridChanged();
    bool PreparationActive() const;
    /// A photograph opened with its colours as they are gets the offer of Dither.
    void OfferDitherForPhotographs();
    /// Fills the size label from the shown picture and the size sliders.
    void UpdateSizeEstimate();
    /// Takes the font `name` picked in the preparation section (empty: none);
    /// one that cannot be found or lacks the marks is refused with a box
    /// saying what the converter says of it.
    bool TakeFont(const wxString& name);
    /// The row count follows the picture on the grid of the chosen font.
    void FollowFontGrid();
    /// The chosen font's model for the current fill character; null for none.
    std::shared_ptr<const FontModel> ChosenFont() const;
    /// The grid the preparation and the run use: the settings pane's, with
    /// the chosen font.
    RunOptions RunGrid() const;

    // Conversion runs and their result (window_run_ui.cpp).
    void OnCalculate();
    void LockForRun(bool running);
    void CancelRun();
    void Convert(const wxImage& picture);
    void EndRun();
    /// A run starts: the shown result, when complete, is kept.
    void KeepCompleteResult();
    /// Shows the figures of the run's text in the count label and the
    /// status bar; a stopped run's as partial.
    void ShowResultFigures();
    /// " (a partial text: Cancelled at 37 %: ...)" while the result is
    /// partial, else empty: added where the text is copied or saved.
    wxString PartialNote() const;
    /// "Partial: " or "Out of date: " before the result's figures, or empty.
    wxString ResultMark() const;
    /// The status after `text` went to the clipboard.
    void NoteCopied(const wxString& text);
    /// "photo.txt" for the picture photo.jpg ("photo-partial.txt" for a
    /// stopped run's text; "murgle-image.txt" for a pasted picture).
    wxString ResultFileName(const wxString& extension) const;
    /// Marks the result out of date, and Calculate, while the settings
    /// pane differs from the settings the result was made with.
    void OnIdleCheckFreshness(wxIdleEvent& event);
    void ShowFreshness(bool outOfDate);
    /// Calculate is highlighted while the result is out of date or was not
    /// made for the site the For choice names.
    void HighlightCalculate();
    /// The For choice names another site (or limit, or number of messages)
    /// than the result was fitted to: Calculate fits it anew.
    void ShowSiteFreshness(bool stale);
    /// A preparation setting changed: the view follows at once, and the
    /// picture is converted again, after a short pause when `typed`.
    void PreparationChanged(bool typed);
    void OnRerunTimer(wxTimerEvent& event);
    /// The last complete result becomes the shown result again.
    void TakeBackLastComplete();
    /// The end of a run stopped for a newer one: the last complete result is shown again.
    void DropSupersededRun();

    // The parts.
    wxAuiManager* aui_ = nullptr;
    SettingsPanel* settings_ = nullptr;
    PicturePane* picture_ = nullptr;
    PreparationPane* preparation_ = nullptr;
    wxButton* calculate_ = nullptr;
    wxButton* openNew_ = nullptr;
    PacedGauge* gauge_ = nullptr;
    PacedStatusBar* statusBar_ = nullptr;
    wxColourDialog* colourDialog_ = nullptr;
    std::unique_ptr<WindowRunHost> runHost_;

    // The picture.
    /// The picture as opened (after a picked colour is made white), before
    /// the preparation section's settings; the view shows it prepared.
    wxImage loadedPicture_;
    /// The view shows the loaded picture prepared, not as it was loaded.
    bool showsPrepared_ = false;
    /// What the view's picture was made from: a run that starts right after
    /// a change of the preparation takes it as it is, not made again.
    struct ShownFrom {
        wxImage loaded;
        PreparationOptions options;
        RunOptions grid;
        bool Same(const wxImage& picture, const PreparationOptions& o, const RunOptions& g) const;
    } shownFrom_;
    /// What the status bar adds after a run about the opened file (only its
    /// first frame was read), or empty.
    wxString pictureNote_;
    /// The file the shown picture came from; empty for a pasted one.
    wxString picturePath_;

    /// The font picked in the preparation section; empty for none.
    std::string fontName_;
    std::string fontPath_;
    int fontIndex_ = 0;
    std::string fontFamily_;

    // The run and its result.
    /// A run is inside OnCalculate, also after Cancel until it returns.
    bool running_ = false;
    /// The run is still fitting the characters per row to the site.
    bool fitting_ = false;
    /// Keeps a double click on Calculate from cancelling the fit; the run
    /// host's guard (and the progress it keeps for a stopped run's text)
    /// is the run's.
    CancelGuard fitCancelGuard_;
    /// The run was stopped by Cancel, not by an error or the split size.
    bool userCancelled_ = false;
    /// The shown text is a stopped run's: a beginning of the whole text.
    bool resultPartial_ = false;
    /// The last complete result, while a stopped run's text is shown.
    struct KeptResult {
        wxString text;
        double markTotal = 0;
        double charTotal = 0;
        std::shared_ptr<const FontModel> font;
        TextSetting setting;
    };
    /// The font the shown result was made for; null for the built-in marks.
    std::shared_ptr<const FontModel> resultFont_;
    /// How pages and Export Picture set the shown result: the font's setting
    /// with the spacing that gives the text its picture's proportions.
    TextSetting resultSetting_;
    /// resultSetting_ when the result was made for a font, else null.
    const TextSetting* ResultSetting() const { return resultFont_ ? &resultSetting_ : nullptr; }
    KeptResult lastComplete_;
    bool haveLastComplete_ = false;
    /// The settings the shown result, and the last complete one, were made with.
    RunSettings resultSettings_;
    RunSettings lastCompleteSettings_;
    /// The result is marked out of date.
    bool outOfDate_ = false;
    /// The characters per row fitted to the For choice's site, kept.
    SiteFitting siteFit_;
    /// What the last fit found, in the For choice's words; empty with no site.
    wxString fitNote_;
    /// The site the shown result, and the last complete one, were fitted
    /// to, and what the fit found.
    SiteRequest resultSite_, lastCompleteSite_;
    wxString resultFit_, lastCompleteFit_;
    /// The For choice differs from the shown result's site.
    bool siteStale_ = false;
    /// Converts again once the preparation settings rest.
    wxTimer rerunTimer_;
    /// The run in flight was stopped for a newer one: its text is dropped
    /// and the last complete result stays.
    bool superseded_ = false;
    /// The window was asked to close during a run; it closes when the run ends.
    bool closeAfterRun_ = false;
};
