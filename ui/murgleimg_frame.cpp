#include "murgleimg_frame.h"

#include <algorithm>
#include <glib-object.h>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "browser_control.h"
#include "file_drop.h"
#include "paced_controls.h"
#include "preparation_ui.h"
#include "write_preview.h"

// Allocated in this order when the program starts.
const wxWindowID MurgleImgFrame::ID_BUTTON = wxNewId();
const wxWindowID MurgleImgFrame::ID_GAUGE1 = wxNewId();
const wxWindowID MurgleImgFrame::ID_SLIDER = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTREDUCE = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXT = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTADD = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTWH = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTINFO = wxNewId();
const wxWindowID MurgleImgFrame::ID_SLIDERWIDTH = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTWIDTH = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTHEIGHT = wxNewId();
const wxWindowID MurgleImgFrame::ID_SLIDERHEIGHT = wxNewId();
const wxWindowID MurgleImgFrame::ID_BUTTONSAME = wxNewId();
const wxWindowID MurgleImgFrame::ID_BUTTONPICK = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTMISC = wxNewId();
const wxWindowID MurgleImgFrame::ID_CHECKBOXSPEED = wxNewId();
const wxWindowID MurgleImgFrame::ID_CHECKBOXWATCH = wxNewId();
const wxWindowID MurgleImgFrame::ID_CHECKBOXCROP = wxNewId();
const wxWindowID MurgleImgFrame::ID_RADIOBUTTON1 = wxNewId();
const wxWindowID MurgleImgFrame::ID_RADIOBUTTON2 = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTFILL = wxNewId();
const wxWindowID MurgleImgFrame::ID_RADIOBUTTON3 = wxNewId();
const wxWindowID MurgleImgFrame::ID_RADIOBUTTON4 = wxNewId();
const wxWindowID MurgleImgFrame::ID_CHECKBOXPRE = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTLABEL = wxNewId();
const wxWindowID MurgleImgFrame::ID_CHECKBOXBORDER = wxNewId();
const wxWindowID MurgleImgFrame::ID_CHECKBOXBLUR = wxNewId();
const wxWindowID MurgleImgFrame::ID_CHECKBOXSPLIT = wxNewId();
const wxWindowID MurgleImgFrame::ID_SPINCTRLSPLIT = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTSPLIT = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICTEXTMAX = wxNewId();
const wxWindowID MurgleImgFrame::ID_SLIDERMAX = wxNewId();
const wxWindowID MurgleImgFrame::ID_CHECKBOXAR = wxNewId();
const wxWindowID MurgleImgFrame::ID_PANEL1 = wxNewId();
const wxWindowID MurgleImgFrame::ID_BUTTONNEW = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATICBITMAPVIEW = wxNewId();
const wxWindowID MurgleImgFrame::ID_PANELIMAGE = wxNewId();
const wxWindowID MurgleImgFrame::ID_STATUSBAR1 = wxNewId();

namespace {

// The big buttons' face, and the bold face of the settings' headings.
wxFont ButtonFont(wxFontWeight weight)
{
    return wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false, wxS("Sans"), wxFONTENCODING_DEFAULT);
}

wxFont HeadingFont()
{
    return wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

wxStaticText* Heading(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                      const wxString& name)
{
    wxStaticText* text = new wxStaticText(parent, id, label, pos, wxDefaultSize, 0, name);
    text->SetFont(HeadingFont());
    // Its size was measured in the normal face, and GTK measures the new
    // face only later; the bold text is wider.
    const wxSize bold = text->GetTextExtent(label);
    text->SetSize(std::max(bold.x, text->GetSize().x), text->GetSize().y);
    return text;
}

// GTK's theme draws no slider below 26 pixels of height and its full track
// only from 28; the sliders' given height of 22 would leave them invisible.
// A slider grows about its middle, so its track stays where it was meant.
constexpr int kSliderMinHeight = 28;

wxSlider* NewSlider(wxWindow* parent, wxWindowID id, int value, int minValue, int maxValue, const wxPoint& pos,
                    const wxSize& size, const wxString& name)
{
    const int height = std::max(size.y, kSliderMinHeight);
    return new wxSlider(parent, id, value, minValue, maxValue, wxPoint(pos.x, pos.y - (height - size.y) / 2),
                        wxSize(size.x, height), 0, wxDefaultValidator, name);
}

// Moves `right` so that it starts after `left` when their rows overlap:
// some labels come out wider in GTK's fonts than the room they were given.
void KeepRightOf(const wxWindow* left, wxWindow* right)
{
    constexpr int kGap = 4;
    const int leftEnd = left->GetRect().GetRight() + 1 + kGap;
    if (right->GetPosition().x < leftEnd) right->Move(leftEnd, right->GetPosition().y);
}

// The settings pane, scrolled when the window is too low for it. GTK's
// own scrolling of a panel gives every child a new place on screen, the
// hidden ones too, and complains for each hidden one on every step; moving
// the children one by one leaves the hidden ones alone.
class SettingsScroller : public wxScrolledWindow {
public:
    using wxScrolledWindow::wxScrolledWindow;

    void ScrollWindow(int dx, int dy, const wxRect*) override
    {
        for (wxWindow* child : GetChildren()) {
            const wxPoint at = child->GetPosition();
            child->Move(at.x + dx, at.y + dy);
        }
        Refresh();
    }
};

// Pushes down every control that overlaps one above it, with all below it:
// GTK's fonts and controls come out taller than the room some were given
// (a description that wraps onto more lines, a spin button's least height).
void SettleOverlaps(wxWindow* panel)
{
    constexpr int kGap = 2;
    std::vector<wxWindow*> shown;
    for (wxWindow* child : panel->GetChildren()) {
        if (child->IsShown()) shown.push_back(child);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const wxWindow* a, const wxWindow* b) { return a->GetPosition().y < b->GetPosition().y; });
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const wxRect rect = shown[i]->GetRect();
        int push = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const wxRect above = shown[j]->GetRect();
            if (above.GetTop() < rect.GetTop() && above.Intersects(rect))
                push = std::max(push, above.GetBottom() + 1 + kGap - rect.GetTop());
        }
        if (push == 0) continue;
        for (std::size_t k = i; k < shown.size(); ++k) {
            const wxPoint at = shown[k]->GetPosition();
            if (at.y >= rect.GetTop()) shown[k]->Move(at.x, at.y + push);
        }
    }
}

// The lowest edge of the panel's visible controls.
int ContentBottom(const wxWindow* panel)
{
    int bottom = 0;
    for (const wxWindow* child : panel->GetChildren()) {
        if (child->IsShown()) bottom = std::max(bottom, child->GetRect().GetBottom() + 1);
    }
    return bottom;
}

// The settings pane's least width: `minimum`, or more where its controls
// come out wider in the fonts at hand, so that none is cut off.
int SettingsWidth(const wxWindow* panel, int minimum)
{
    constexpr int kMargin = 8;
    int width = minimum;
    for (const wxWindow* child : panel->GetChildren()) {
        if (child->IsShown()) width = std::max(width, child->GetRect().GetRight() + 1 + kMargin);
    }
    return width;
}

}  // namespace

MurgleImgFrame::MurgleImgFrame(wxWindow* parent, wxWindowID)
    : wxFrame(parent, wxID_ANY, _("Murgle-Image Creator v2.0"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFULL_REPAINT_ON_RESIZE, wxS("wxID_ANY"))
{
    // Before the size is set, so the panes get all of it.
    CreateMenuBar();
    SetClientSize(wxSize(700, 585));
    auiManager = new wxAuiManager(this, wxAUI_MGR_DEFAULT);
    CreateControls();
    auiManager->Update();

    statusBar = new PacedStatusBar(this, ID_STATUSBAR1, 0, wxS("ID_STATUSBAR1"));
    const int widths[1] = {-10};
    const int styles[1] = {wxSB_NORMAL};
    statusBar->SetFieldsCount(1, widths);
    statusBar->SetStatusStyles(1, styles);
    SetStatusBar(statusBar);

    // One dialog for the window's life, so it opens on the last colour.
    colourDialog = new wxColourDialog(this);

    ConnectEvents();
    rerunTimer_.SetOwner(this);
    Bind(wxEVT_TIMER, &MurgleImgFrame::OnRerunTimer, this, rerunTimer_.GetId());
    Bind(wxEVT_IDLE, &MurgleImgFrame::OnIdleCheckFreshness, this);

    AddPreparationPane();

    ConnectPreviewPane(new BrowserControl(this, kBrowserId, wxPoint(0, 200), wxSize(1024, 768)));
    browserControl->SetRefusedNavigationHandler([this](const wxString& url) { OnPreviewNavigationRefused(url); });
    // Anywhere on the window but the preview pane, which hands its drops on
    // as refused navigations.
    SetDropTarget(new PictureDropTarget(this));
    auiManager->AddPane(browserControl, wxAuiPaneInfo().Name(wxS("Browser")).CentrePane().Position(1));
    auiManager->Update();
    RestoreSettings();
    FitToScreen();
}

wxSize MurgleImgFrame::LeastClientSize() const
{
    // The settings pane scrolls, and the preparation section's groups flow
    // onto more rows; below this the picture and the preview get no room.
    return wxSize(auiManager->GetPane(panelSettings).min_size.x + FromDIP(440), FromDIP(600));
}

wxSize DefaultClientSize(const wxRect& screen, const wxSize& least)
{
    // Most of the screen, so the picture shows at a useful scale, but not
    // a wall of it on a very large one.
    const int width = std::min(screen.width * 4 / 5, 1600);
    const int height = std::min(screen.height * 17 / 20, 1100);
    return wxSize(std::max(width, least.x), std::max(height, least.y));
}

void MurgleImgFrame::FitToScreen()
{
    const wxSize least = LeastClientSize();
    SetMinClientSize(least);
    SetClientSize(DefaultClientSize(wxDisplay(this).GetClientArea(), least));
    Centre();
}

MurgleImgFrame::~MurgleImgFrame()
{
    rerunTimer_.Stop();
    // The previews stop here; the pane removes its last file as it goes.
    if (browserControl && browserControl->GetParent() == this) ConnectPreviewPane(nullptr);
    // Without this the toolkit crashes when the frame's windows go.
    auiManager->UnInit();
    delete auiManager;
}

void MurgleImgFrame::CreateControls()
{
    buttonCalculate = new wxButton(this, ID_BUTTON, _("Calculate Murgle-Image"), wxPoint(28, 590), wxSize(214, 27),
                                   wxFULL_REPAINT_ON_RESIZE, wxDefaultValidator, wxS("ID_BUTTON"));
    buttonCalculate->SetFocus();
    buttonCalculate->SetFont(ButtonFont(wxFONTWEIGHT_BOLD));
    // Pane names must differ within one manager (the toolkit complains and
    // renames a repeated one at random), so the later "PaneName" panes carry
    // the number of their place in the order the panes are added.
    auiManager->AddPane(buttonCalculate, wxAuiPaneInfo()
                                             .Name(wxS("PaneName"))
                                             .Caption(_("Run"))
                                             .CaptionVisible(false)
                                             .CloseButton(false)
                                             .Bottom()
                                             .Position(1)
                                             .BestSize(wxSize(214, 27))
                                             .Dockable(false)
                                             .Floatable(false)
                                             .Movable(false)
                                             .Resizable(false)
                                             .PaneBorder(false));

    gaugeProgress = new PacedGauge(this, ID_GAUGE1, 100, wxPoint(431, 582), wxDefaultSize, 0, wxS("ID_GAUGE1"));
    gaugeProgress->SetValue(0);
    auiManager->AddPane(gaugeProgress, wxAuiPaneInfo()
                                           .Name(wxS("PaneName2"))
                                           .Caption(_("Pane caption"))
                                           .CaptionVisible(false)
                                           .CloseButton(false)
                                           .Bottom()
                                           .Position(2)
                                           .Dockable(false)
                                           .PaneBorder(false));

    // It scrolls when the window is too low for all of it.
    auto* scrolledSettings =
        new SettingsScroller(this, ID_PANEL1, wxPoint(466, 214), wxDefaultSize,
                             wxTAB_TRAVERSAL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | wxVSCROLL, wxS("ID_PANEL1"));
    panelSettings = scrolledSettings;
    panelSettings->SetMinSize(wxSize(230, 0));
    wxPanel* const s = panelSettings;

    sliderTint = NewSlider(s, ID_SLIDER, 28, 25, 35, wxPoint(8, 128), wxSize(176, 22), wxS("ID_SLIDER"));
    staticTextReduce = Heading(s, ID_STATICTEXTREDUCE, _("Number of Murgles (Tint)"), wxPoint(8, 112),
                               wxS("ID_STATICTEXTREDUCE"));
    staticTextTint = new wxStaticText(s, ID_STATICTEXT, _("28"), wxPoint(192, 128), wxSize(40, 16), 0,
                                      wxS("ID_STATICTEXT"));
    staticTextAdd = Heading(s, ID_STATICTEXTADD, _("Select add. transparent color"), wxPoint(8, 512),
                            wxS("ID_STATICTEXTADD"));
    staticTextAdd->Hide();
    staticTextWh = Heading(s, ID_STATICTEXTWH, _("Set Width and Height"), wxPoint(8, 152), wxS("ID_STATICTEXTWH"));
    staticTextInfo = new wxStaticText(s, ID_STATICTEXTINFO,
                                      _("Use this option to limit the total number of lines or maximum number of "
                                        "root-characters for each line."),
                                      wxPoint(8, 168), wxSize(216, 72), 0, wxS("ID_STATICTEXTINFO"));
    sliderWidth = NewSlider(s, ID_SLIDERWIDTH, 180, 90, 180, wxPoint(96, 240), wxSize(128, 22), wxS("ID_SLIDERWIDTH"));
    staticTextWidth = new wxStaticText(s, ID_STATICTEXTWIDTH, _("Width   100%"), wxPoint(8, 240), wxDefaultSize, 0,
                                       wxS("ID_STATICTEXTWIDTH"));
    staticTextHeight = new wxStaticText(s, ID_STATICTEXTHEIGHT, _("Height 100%"), wxPoint(8, 264), wxDefaultSize,
                                        0, wxS("ID_STATICTEXTHEIGHT"));
    sliderHeight = NewSlider(s, ID_SLIDERHEIGHT, 180, 90, 180, wxPoint(96, 264), wxSize(128, 22), wxS("ID_SLIDERHEIGHT"));
    buttonSame = new wxButton(s, ID_BUTTONSAME, _("I"), wxPoint(208, 520), wxSize(16, 32), 0, wxDefaultValidator,
                              wxS("ID_BUTTONSAME"));
    buttonSame->Hide();
    buttonSame->SetToolTip(_("Change both Values"));
    buttonPick = new wxButton(s, ID_BUTTONPICK, _("Pick additional transp. color"), wxPoint(8, 520),
                              wxSize(216, 31), 0, wxDefaultValidator, wxS("ID_BUTTONPICK"));
    buttonPick->Disable();
    buttonPick->Hide();
    staticTextMisc = Heading(s, ID_STATICTEXTMISC, _("Miscellaneous Options"), wxPoint(8, 352),
                             wxS("ID_STATICTEXTMISC"));
    checkBoxSpeed = new wxCheckBox(s, ID_CHECKBOXSPEED, _("Improve speed (lower quality)"), wxPoint(8, 472),
                                   wxDefaultSize, 0, wxDefaultValidator, wxS("ID_CHECKBOXSPEED"));
    checkBoxSpeed->SetValue(true);
    checkBoxWatch = new wxCheckBox(s, ID_CHECKBOXWATCH, _("Watch Murgles grow (very slow)"), wxPoint(8, 536),
                                   wxDefaultSize, 0, wxDefaultValidator, wxS("ID_CHECKBOXWATCH"));
    checkBoxWatch->SetValue(false);
    checkBoxWatch->Hide();
    checkBoxCrop = new wxCheckBox(s, ID_CHECKBOXCROP, _("Block Mode"), wxPoint(8, 88), wxDefaultSize, 0,
                                  wxDefaultValidator, wxS("ID_CHECKBOXCROP"));
    checkBoxCrop->SetValue(false);
    // No radio button starts a group of its own: the four, with the heading
    // created between the second and the third, are one group.
    radioButtonDot = new wxRadioButton(s, ID_RADIOBUTTON1, _("Dot [Compatible with all sites]"), wxPoint(8, 24),
                                       wxDefaultSize, 0, wxDefaultValidator, wxS("ID_RADIOBUTTON1"));
    radioButtonDot->SetValue(true);
    radioButtonNbsp = new wxRadioButton(s, ID_RADIOBUTTON2, _("Unicode unbreakable space"), wxPoint(8, 40),
                                        wxDefaultSize, 0, wxDefaultValidator, wxS("ID_RADIOBUTTON2"));
    staticTextFill = Heading(s, ID_STATICTEXTFILL, _("Fill empty space with"), wxPoint(8, 8),
                             wxS("ID_STATICTEXTFILL"));
    radioButtonMinus = new wxRadioButton(s, ID_RADIOBUTTON3, _("Minus '-'"), wxPoint(8, 56), wxDefaultSize, 0,
                                         wxDefaultValidator, wxS("ID_RADIOBUTTON3"));
    radioButtonComma = new wxRadioButton(s, ID_RADIOBUTTON4, _("Comma ','"), wxPoint(8, 72), wxDefaultSize, 0,
                                         wxDefaultValidator, wxS("ID_RADIOBUTTON4"));
    checkBoxPreview = new wxCheckBox(s, ID_CHECKBOXPRE, _("Show preview (slow)"), wxPoint(8, 496), wxDefaultSize, 0,
                                     wxDefaultValidator, wxS("ID_CHECKBOXPRE"));
    checkBoxPreview->SetValue(false);
    staticTextLabel = new wxStaticText(s, ID_STATICTEXTLABEL, wxEmptyString, wxPoint(8, 288), wxSize(216, 56), 0,
                                       wxS("ID_STATICTEXTLABEL"));
    checkBoxBorder = new wxCheckBox(s, ID_CHECKBOXBORDER, _("Add 10px white border to img"), wxPoint(8, 368),
                                    wxSize(216, 24), 0, wxDefaultValidator, wxS("ID_CHECKBOXBORDER"));
    checkBoxBorder->SetValue(true);
    checkBoxBlur = new wxCheckBox(s, ID_CHECKBOXBLUR, _("Blur image (for very thin lines)"), wxPoint(8, 392),
                                  wxDefaultSize, 0, wxDefaultValidator, wxS("ID_CHECKBOXBLUR"));
    checkBoxBlur->SetValue(false);
    checkBoxSplit = new wxCheckBox(s, ID_CHECKBOXSPLIT, _("Split every x chars:"), wxPoint(8, 416), wxDefaultSize,
                                   0, wxDefaultValidator, wxS("ID_CHECKBOXSPLIT"));
    checkBoxSplit->SetValue(false);
    // At its own size: GTK's spin button needs more than 71 x 23 for its
    // entry and two buttons, and complains on every layout when squeezed.
    spinCtrlSplit = new wxSpinCtrl(s, ID_SPINCTRLSPLIT, wxS("1501"), wxPoint(152, 416), wxDefaultSize, 0, 0,
                                   999999999, 1501, wxS("ID_SPINCTRLSPLIT"));
    spinCtrlSplit->Move(152, 416 + (23 - spinCtrlSplit->GetSize().y) / 2);
    spinCtrlSplit->SetValue(wxS("1501"));
    KeepRightOf(checkBoxSplit, spinCtrlSplit);
    staticTextSplit = new wxStaticText(s, ID_STATICTEXTSPLIT,
                                       _("(Use this option for social-network sites\n or Instant Messaging)"),
                                       wxPoint(32, 440), wxDefaultSize, 0, wxS("ID_STATICTEXTSPLIT"));
    staticTextMax = new wxStaticText(s, ID_STATICTEXTMAX, _("140"), wxPoint(192, 512), wxSize(40, 17), 0,
                                     wxS("ID_STATICTEXTMAX"));
    staticTextMax->Hide();
    sliderMax = NewSlider(s, ID_SLIDERMAX, 140, 35, 210, wxPoint(56, 512), wxSize(120, 17), wxS("ID_SLIDERMAX"));
    sliderMax->Hide();
    checkBoxAspect = new wxCheckBox(s, ID_CHECKBOXAR, _("Preserve Aspect"), wxPoint(96, 216), wxDefaultSize, 0,
                                    wxDefaultValidator, wxS("ID_CHECKBOXAR"));
    checkBoxAspect->SetValue(true);
    // The description above "Preserve Aspect" takes the lines it needs at
    // its width, measured on a wrapped copy (the label itself stays as written).
    {
        wxStaticText probe(s, wxID_ANY, staticTextInfo->GetLabel());
        probe.Hide();
        probe.Wrap(216);
        staticTextInfo->SetSize(216, std::max(72, probe.GetBestSize().y));
    }
    SettleOverlaps(s);
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    scrolledSettings->SetVirtualSize(SettingsWidth(s, 230), ContentBottom(s) + 8);
    scrolledSettings->SetScrollRate(0, 8);
    // A scroll bar that stays in sight, so a cut-off pane is seen to scroll.
    GObject* const scroller = G_OBJECT(scrolledSettings->GetHandle());
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(scroller), "overlay-scrolling"))
        g_object_set(scroller, "overlay-scrolling", FALSE, nullptr);
    auiManager->AddPane(panelSettings, wxAuiPaneInfo()
                                           .Name(wxS("Pane"))
                                           .Caption(_("Settings"))
                                           .CaptionVisible(false)
                                           .Right()
                                           .Position(0)
                                           .MinSize(wxSize(SettingsWidth(panelSettings, 230) + std::max(scrollBar, 0), 0))
                                           .Floatable(false)
                                           .Movable(false)
                                           .Resizable(false));

    buttonNew = new wxButton(this, ID_BUTTONNEW, _("Open New Image"), wxPoint(83, 516), wxSize(153, 27),
                             wxFULL_REPAINT_ON_RESIZE, wxDefaultValidator, wxS("ID_BUTTONNEW"));
    buttonNew->SetFont(ButtonFont(wxFONTWEIGHT_NORMAL));
    auiManager->AddPane(buttonNew, wxAuiPaneInfo()
                                       .Name(wxS("PaneName4"))
                                       .Caption(_("Pane caption"))
                                       .CaptionVisible(false)
                                       .CloseButton(false)
                                       .Bottom()
                                       .Position(0)
                                       .BestSize(wxSize(153, 27))
                                       .Floatable(false)
                                       .Movable(false)
                                       .Resizable(false)
                                       .PaneBorder(false));

    panelImage = new wxPanel(this, ID_PANELIMAGE, wxPoint(119, 100), wxDefaultSize,
                             wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, wxS("ID_PANELIMAGE"));
    panelImage->SetBackgroundColour(wxColour(255, 255, 255));
    staticBitmapView = new wxStaticBitmap(panelImage, ID_STATICBITMAPVIEW, wxNullBitmap, wxPoint(0, 0),
                                          wxSize(57, 49), wxFULL_REPAINT_ON_RESIZE, wxS("ID_STATICBITMAPVIEW"));
    CreatePicturePane();
    auiManager->AddPane(panelImage, wxAuiPaneInfo()
                                        .Name(wxS("PaneName5"))
                                        .Caption(_("Image"))
                                        .CaptionVisible(false)
                                        .Center()
                                        .Position(0)
                                        .MaximizeButton());
}

void MurgleImgFrame::OnPreviewNavigationRefused(const wxString& url)
{
    // A picture file dropped on the preview pane arrives as the web view's
    // attempt to show it; the pane stays as it was, and the file is opened
    // as a drop elsewhere would open it.
    if (!url.StartsWith(wxS("file:"))) return;
    const wxString path = wxFileName::URLToFileName(url).GetFullPath();
    if (wxFileName::FileExists(path)) OpenDroppedFiles(wxArrayString(1, &path));
}

void MurgleImgFrame::ConnectEvents()
{
    Bind(wxEVT_BUTTON, &MurgleImgFrame::OnButtonClick, this, ID_BUTTON);
    Bind(wxEVT_SCROLL_CHANGED, &MurgleImgFrame::OnTintSliderChanged, this, ID_SLIDER);
    Bind(wxEVT_SCROLL_CHANGED, &MurgleImgFrame::OnWidthSliderChanged, this, ID_SLIDERWIDTH);
    Bind(wxEVT_SCROLL_CHANGED, &MurgleImgFrame::OnHeightSliderChanged, this, ID_SLIDERHEIGHT);
    Bind(wxEVT_BUTTON, &MurgleImgFrame::OnChangeBothClick, this, ID_BUTTONSAME);
    Bind(wxEVT_BUTTON, &MurgleImgFrame::OnPickColourClick, this, ID_BUTTONPICK);
    Bind(wxEVT_CHECKBOX, &MurgleImgFrame::OnWatchGrowClick, this, ID_CHECKBOXWATCH);
    Bind(wxEVT_RADIOBUTTON, &MurgleImgFrame::OnFillCharSelect, this, ID_RADIOBUTTON1);
    Bind(wxEVT_RADIOBUTTON, &MurgleImgFrame::OnFillCharSelect, this, ID_RADIOBUTTON2);
    Bind(wxEVT_RADIOBUTTON, &MurgleImgFrame::OnFillCharSelect, this, ID_RADIOBUTTON3);
    Bind(wxEVT_RADIOBUTTON, &MurgleImgFrame::OnFillCharSelect, this, ID_RADIOBUTTON4);
    Bind(wxEVT_SCROLL_CHANGED, &MurgleImgFrame::OnMaxSliderChanged, this, ID_SLIDERMAX);
    Bind(wxEVT_BUTTON, &MurgleImgFrame::OnOpenNewImageClick, this, ID_BUTTONNEW);
    // Closing during a run stops the run first.
    Bind(wxEVT_CLOSE_WINDOW, &MurgleImgFrame::OnClose, this);
}
