// The main window: the settings panel on the right, the image and the
// browser pane in the centre, Open New Image, Calculate and the gauge along
// the bottom, and the status bar. It drives conversion runs over its
// controls.
#pragma once

#include <chrono>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "cancel_guard.h"
#include "conversion_run.h"
#include "run_host.h"
#include "window_settings.h"

class wxAuiManager;
class wxMouseEvent;
class wxSizeEvent;
class wxIdleEvent;
class wxButton;
class wxCheckBox;
class wxCloseEvent;
class wxColourDialog;
class wxPanel;
class wxRadioButton;
class wxScrollEvent;
class wxSlider;
class wxSpinCtrl;
class wxStaticBitmap;
class wxStaticText;
class PacedGauge;
class PreparationPane;
class PacedStatusBar;

/// The window's size on a screen whose free area is `screen`: most of it,
/// and never below `least`.
wxSize DefaultClientSize(const wxRect& screen, const wxSize& least);

class MurgleImgFrame : public wxFrame, public RunHost {
public:
    /// Builds every control, pane and connection; `id` is not used, the
    /// frame always takes wxID_ANY.
    MurgleImgFrame(wxWindow* parent, wxWindowID id = -1);
    ~MurgleImgFrame() override;

    /// The least client size at which every control can be reached.
    wxSize LeastClientSize() const;

    /// Fills the size label from the shown image and the two size sliders;
    /// empties it while no image is shown.
    void UpdateSizeEstimate();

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

    /// The pixel of the picture under `point` of the image view, which shows
    /// the picture scaled to fit; (-1, -1) outside the picture.
    wxPoint PicturePixelAt(const wxPoint& point) const;
    /// The picture the view shows (prepared, when the preparation asks for
    /// it) at its own size: the one the next run converts.
    wxImage ShownPicture() const;
    /// The shown picture's size without converting it; wxDefaultSize for none.
    wxSize ShownPictureSize() const;

    // The run reads its options from the controls at each use.
    bool SpeedMode() override;
    bool PreviewEachCell() override;
    bool BlockMode() override;
    bool SplitEnabled() override;
    int SplitSize() override;
    void Yield() override;
    /// Events pumped by runs so far (a Yield that found nothing due is none).
    long PumpsDone() const { return pumpsDone_; }
    void RunStarted(const RunGeometry& geometry) override;
    void CellDone(const RunProgress& progress) override;
    void ShowPreview(const std::u32string& body, int fontSize) override;
    void SplitError(const std::string& message) override;

    static const wxWindowID ID_BUTTON;
    static const wxWindowID ID_GAUGE1;
    static const wxWindowID ID_SLIDER;
    static const wxWindowID ID_STATICTEXTREDUCE;
    static const wxWindowID ID_STATICTEXT;
    static const wxWindowID ID_STATICTEXTADD;
    static const wxWindowID ID_STATICTEXTWH;
    static const wxWindowID ID_STATICTEXTINFO;
    static const wxWindowID ID_SLIDERWIDTH;
    static const wxWindowID ID_STATICTEXTWIDTH;
    static const wxWindowID ID_STATICTEXTHEIGHT;
    static const wxWindowID ID_SLIDERHEIGHT;
    static const wxWindowID ID_BUTTONSAME;
    static const wxWindowID ID_BUTTONPICK;
    static const wxWindowID ID_STATICTEXTMISC;
    static const wxWindowID ID_CHECKBOXSPEED;
    static const wxWindowID ID_CHECKBOXWATCH;
    static const wxWindowID ID_CHECKBOXCROP;
    static const wxWindowID ID_RADIOBUTTON1;
    static const wxWindowID ID_RADIOBUTTON2;
    static const wxWindowID ID_STATICTEXTFILL;
    static const wxWindowID ID_RADIOBUTTON3;
    static const wxWindowID ID_RADIOBUTTON4;
    static const wxWindowID ID_CHECKBOXPRE;
    static const wxWindowID ID_STATICTEXTLABEL;
    static const wxWindowID ID_CHECKBOXBORDER;
    static const wxWindowID ID_CHECKBOXBLUR;
    static const wxWindowID ID_CHECKBOXSPLIT;
    static const wxWindowID ID_SPINCTRLSPLIT;
    static const wxWindowID ID_STATICTEXTSPLIT;
    static const wxWindowID ID_STATICTEXTMAX;
    static const wxWindowID ID_SLIDERMAX;
    static const wxWindowID ID_CHECKBOXAR;
    static const wxWindowID ID_PANEL1;
    static const wxWindowID ID_BUTTONNEW;
    static const wxWindowID ID_STATICBITMAPVIEW;
    static const wxWindowID ID_PANELIMAGE;
    static const wxWindowID ID_STATUSBAR1;

    /// The browser pane's identifier.
    static constexpr wxWindowID kBrowserId = 9001;
    /// File > Save Page As… and Edit > Copy Text, the menu commands with no
    /// stock identifier.
    static constexpr wxWindowID ID_MENUSAVEPAGE = wxID_HIGHEST + 101;
    static constexpr wxWindowID ID_MENUCOPYTEXT = wxID_HIGHEST + 102;
    static constexpr wxWindowID ID_MENUPASTEIMAGE = wxID_HIGHEST + 103;

    /// The pause after a preparation change before the picture is converted again.
    static constexpr int kRerunDelayMs = 150;

private:
    void CreateControls();
    /// A default size that uses the screen, and the least size.
    void FitToScreen();
    /// The settings and the preparation, kept between launches
    /// (remembered_settings_ui.cpp).
    void RememberSettings();
    void RestoreSettings();
    void AddPanes();
    void ConnectEvents();

    // Conversion run and Cancel (murgleimg_frame_run.cpp).
    void OnButtonClick(wxCommandEvent& event);
    void CancelRun();
    void Convert(const wxImage& picture);
    void EndRun();
    void OnClose(wxCloseEvent& event);

    // The shown result (run_result_ui.cpp): its figures, a stopped run's
    // text marked partial, and the last complete result kept to come back.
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
    void OnUndoMenu(wxCommandEvent& event);

    /// The settings pane's values a run converts with.
    struct RunSettings {
        wxChar fill = 0;
        int tint = 0, width = 0, height = 0, splitSize = 0;
        bool block = false, border = false, blur = false, speed = false, split = false;
        bool operator==(const RunSettings& o) const;
    };
    RunSettings CurrentRunSettings() const;
    /// Marks the result out of date, and Calculate, while the settings
    /// pane differs from the settings the result was made with.
    void OnIdleCheckFreshness(wxIdleEvent& event);
    void ShowFreshness(bool outOfDate);

    /// A preparation setting changed: the view follows at once, and the
    /// picture is converted again after a short pause (auto_rerun_ui.cpp).
    void PreparationChanged();
    void OnRerunTimer(wxTimerEvent& event);
    /// The end of a run stopped for a newer one: the last complete result is shown again.
    void DropSupersededRun();

    // Image input (image_input_ui.cpp).
    void OnOpenNewImageClick(wxCommandEvent& event);
    void OnPickColourClick(wxCommandEvent& event);
    bool OpenImageFile();
    bool ShowPictureFile(const wxString& path);
    bool ConvertNewPicture();
    bool RefuseWhileRunning();
    /// A newly opened, dropped or pasted picture: kept as loaded, shown
    /// prepared, and the one the next run converts.
    void TakePicture(const wxImage& picture);
    void ShowPicture(const wxImage& picture);

    // Preparation pane (preparation_ui.cpp).
    void AddPreparationPane();
    /// The run's options from the border, blur and size controls: the grid
    /// the preparation measures characters on, and what the run reads.
    RunOptions GridOptions() const;
    /// Shows the loaded picture as the preparation pane makes it.
    void ShowPrepared();
    /// The grid changed: the row count and the shown picture follow.
    void PreparationGridChanged();
    bool PreparationActive() const;
    /// A photograph opened with its colours as they are gets the offer of Dither.
    void OfferDitherForPhotographs();

    // The picture pane (picture_pane_ui.cpp): the picture scaled to fit,
    // its size in pixels, and a click that notes the colour under it.
    void CreatePicturePane();
    void FitPictureToPane();
    void OnPicturePaneSize(wxSizeEvent& event);
    void OnPictureClick(wxMouseEvent& event);

    // The menu bar (menu_bar.cpp, clipboard_ui.cpp, save_text.cpp).
    void CreateMenuBar();
    void OnOpenImageMenu(wxCommandEvent& event);
    void OnSaveTextMenu(wxCommandEvent& event);
    void OnSavePageMenu(wxCommandEvent& event);
    void OnQuitMenu(wxCommandEvent& event);
    void OnCopyTextMenu(wxCommandEvent& event);
    void OnPasteImageMenu(wxCommandEvent& event);
    void OnZoomMenu(wxCommandEvent& event);
    void OnAboutMenu(wxCommandEvent& event);
    bool HaveFinishedText();
    void OnPreviewNavigationRefused(const wxString& url);

    // Settings panel (settings_ui.cpp).
    void OnTintSliderChanged(wxScrollEvent& event);
    void OnWidthSliderChanged(wxScrollEvent& event);
    void OnHeightSliderChanged(wxScrollEvent& event);
    void OnChangeBothClick(wxCommandEvent& event);
    void OnWatchGrowClick(wxCommandEvent& event);
    void OnFillCharSelect(wxCommandEvent& event);
    void OnMaxSliderChanged(wxScrollEvent& event);

    wxCheckBox* checkBoxSpeed = nullptr;
    wxSlider* sliderHeight = nullptr;
    wxStaticBitmap* staticBitmapView = nullptr;
    wxRadioButton* radioButtonDot = nullptr;
    wxStaticText* staticTextHeight = nullptr;
    wxCheckBox* checkBoxBlur = nullptr;
    wxSlider* sliderTint = nullptr;
    wxColourDialog* colourDialog = nullptr;
    wxStaticText* staticTextReduce = nullptr;
    wxStaticText* staticTextSplit = nullptr;
    wxStaticText* staticTextMisc = nullptr;
    wxRadioButton* radioButtonNbsp = nullptr;
    wxCheckBox* checkBoxBorder = nullptr;
    wxStaticText* staticTextLabel = nullptr;
    wxCheckBox* checkBoxAspect = nullptr;
    wxCheckBox* checkBoxCrop = nullptr;
    wxRadioButton* radioButtonComma = nullptr;
    wxButton* buttonNew = nullptr;
    wxSpinCtrl* spinCtrlSplit = nullptr;
    wxPanel* panelImage = nullptr;
    wxCheckBox* checkBoxPreview = nullptr;
    wxRadioButton* radioButtonMinus = nullptr;
    wxCheckBox* checkBoxSplit = nullptr;
    wxStaticText* staticTextTint = nullptr;
    wxCheckBox* checkBoxWatch = nullptr;
    wxStaticText* staticTextWidth = nullptr;
    wxStaticText* staticTextAdd = nullptr;
    wxButton* buttonCalculate = nullptr;
    wxButton* buttonPick = nullptr;
    PacedGauge* gaugeProgress = nullptr;
    wxSlider* sliderMax = nullptr;
    wxButton* buttonSame = nullptr;
    wxStaticText* staticTextMax = nullptr;
    wxSlider* sliderWidth = nullptr;
    wxStaticText* staticTextWh = nullptr;
    wxPanel* panelSettings = nullptr;
    PacedStatusBar* statusBar = nullptr;
    wxStaticText* staticTextFill = nullptr;
    wxStaticText* staticTextInfo = nullptr;
    wxAuiManager* auiManager = nullptr;

    /// The picture last put into the image view, at its own size, and the
    /// bitmap the view shows for it: the picture scaled to fit the pane.
    wxImage shownPicture_;
    wxBitmap shownBitmap_;
    /// "W × H pixels" under the picture, this far below it.
    wxStaticText* pictureSize_ = nullptr;
    static constexpr int kPictureLabelGap = 2;
    /// A fit to the pane's new size is on its way.
    bool fitPending_ = false;
    /// The preparation section's height the picture was last fitted below.
    int preparationHeight_ = -1;
    /// The picture as opened (after a picked colour is made white), before
    /// the preparation pane's settings; the view shows it prepared.
    wxImage loadedPicture_;
    PreparationPane* preparationPane = nullptr;
    /// The view shows the loaded picture prepared, not as it was loaded.
    bool showsPrepared_ = false;
    /// What the status bar adds after a run about the opened file (only its
    /// first frame was read), or empty.
    wxString pictureNote_;
    /// The file the shown picture came from; empty for a pasted one.
    wxString picturePath_;
    /// "photo.txt" for the picture photo.jpg ("photo-partial.txt" for a
    /// stopped run's text; "murgle-image.txt" for a pasted picture).
    wxString ResultFileName(const wxString& extension) const;
    /// The title names the shown picture.
    void ShowPictureName(const wxString& name);

    /// Caption state of the hidden "I"/"X" button.
    bool changeBothState = true;
    /// A run is inside OnButtonClick, also after Cancel until it returns.
    bool running_ = false;
    /// Cancel counts only once the double-click time is over.
    CancelGuard cancelGuard_;
    /// The run was stopped by Cancel, not by an error or the split size.
    bool userCancelled_ = false;
    /// Where the run stood after its last cell.
    RunProgress lastProgress_{};
    /// The shown text is a stopped run's: a beginning of the whole text.
    bool resultPartial_ = false;
    /// The last complete result, while a stopped run's text is shown.
    struct KeptResult {
        wxString text;
        double markTotal = 0;
        double charTotal = 0;
    };
    KeptResult lastComplete_;
    bool haveLastComplete_ = false;
    /// The settings the shown result, and the last complete one, were made with.
    RunSettings resultSettings_;
    RunSettings lastCompleteSettings_;
    /// The result is marked out of date.
    bool outOfDate_ = false;
    /// Converts again once the preparation settings rest.
    wxTimer rerunTimer_;
    /// The run in flight was stopped for a newer one: its text is dropped
    /// and the last complete result stays.
    bool superseded_ = false;
    /// The window was asked to close during a run; it closes when the run ends.
    bool closeAfterRun_ = false;
    /// The run pumps events once the last pump (at lastPump_) is a frame
    /// old, and sooner when events are waiting, which it looks for at most
    /// every kInputCheckInterval (last at lastInputCheck_).
    static constexpr std::chrono::milliseconds kPumpInterval{16};
    static constexpr std::chrono::milliseconds kInputCheckInterval{1};
    std::chrono::steady_clock::time_point lastPump_{};
    std::chrono::steady_clock::time_point lastInputCheck_{};
    long pumpsDone_ = 0;
};
