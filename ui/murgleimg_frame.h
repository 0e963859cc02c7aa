// The main window: the settings panel on the right, the image and the
// browser pane in the centre, Open New Image, Calculate and the gauge along
// the bottom, and the status bar. It drives conversion runs over its
// controls.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "run_host.h"

class wxAuiManager;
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
class PacedStatusBar;

class MurgleImgFrame : public wxFrame, public RunHost {
public:
    /// Builds every control, pane and connection; `id` is not used, the
    /// frame always takes wxID_ANY.
    MurgleImgFrame(wxWindow* parent, wxWindowID id = -1);
    ~MurgleImgFrame() override;

    /// Fills the size label from the shown image and the two size sliders;
    /// empties it while no image is shown.
    void UpdateSizeEstimate();

    // The run reads its options from the controls at each use.
    bool SpeedMode() override;
    bool PreviewEachCell() override;
    bool BlockMode() override;
    bool SplitEnabled() override;
    int SplitSize() override;
    void Yield() override;
    void RunStarted(const RunGeometry& geometry) override;
    void CellDone(const RunProgress& progress) override;
    void ShowPreview(const wxString& body, int fontSize) override;
    void SplitError(const wxString& message) override;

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

private:
    void CreateControls();
    void AddPanes();
    void ConnectEvents();

    // Conversion run and Cancel (murgleimg_frame_run.cpp).
    void OnButtonClick(wxCommandEvent& event);
    void CancelRun();
    void Convert(const wxImage& picture);
    void EndRun();
    void OnClose(wxCloseEvent& event);

    // Image input (image_input_ui.cpp).
    void OnOpenNewImageClick(wxCommandEvent& event);
    void OnPickColourClick(wxCommandEvent& event);
    bool OpenImageFile();
    void ShowPicture(const wxImage& picture);
    wxImage ShownPicture() const;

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

    /// The picture last put into the image view, kept beside its bitmap so
    /// that a run need not convert a large bitmap back into an image.
    wxImage shownPicture_;
    wxBitmap shownBitmap_;
    /// What the status bar adds after a run about the opened file (only its
    /// first frame was read), or empty.
    wxString pictureNote_;

    /// Caption state of the hidden "I"/"X" button.
    bool changeBothState = true;
    /// A run is inside OnButtonClick, also after Cancel until it returns.
    bool running_ = false;
    /// The window was asked to close during a run; it closes when the run ends.
    bool closeAfterRun_ = false;
};
