#include "murgleimg_frame.h"

#include <algorithm>

#include <wx/aboutdlg.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/colordlg.h>
#include <wx/confbase.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>

#include <glib-object.h>

#include "about_info.h"
#include "browser_control.h"
#include "window_settings.h"
#include "file_drop.h"
#include "font_model.h"
#include "line_output.h"
#include "paced_controls.h"
#include "picture_pane.h"
#include "preparation_ui.h"
#include "text_output.h"
#include "window_run_host.h"
#include "write_preview.h"
#include "toolkit_text.h"

namespace {

// The big buttons' face.
wxFont ButtonFont(wxFontWeight weight)
{
    return wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false, wxS("Sans"), wxFONTENCODING_DEFAULT);
}

// A pane of the bottom row that keeps its place and size.
wxAuiPaneInfo BottomPane(const wxString& name, int position)
{
    return wxAuiPaneInfo()
        .Name(name)
        .CaptionVisible(false)
        .CloseButton(false)
        .Bottom()
        .Position(position)
        .Dockable(false)
        .Floatable(false)
        .Movable(false)
        .Resizable(false)
        .PaneBorder(false);
}

// Where settings are kept between launches.
const wxString kSettingsGroup = wxS("/Settings/");

}  // namespace

MurgleImgFrame::MurgleImgFrame(wxWindow* parent, wxWindowID)
    : wxFrame(parent, wxID_ANY, _("Murgle-Image Creator v2.0"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFULL_REPAINT_ON_RESIZE, wxS("wxID_ANY"))
{
    // Before the size is set, so the panes get all of it.
    CreateMenuBar();
    SetClientSize(wxSize(700, 585));
    aui_ = new wxAuiManager(this, wxAUI_MGR_DEFAULT);
    CreatePanes();
    aui_->Update();

    statusBar_ = new PacedStatusBar(this, ID_STATUSBAR1, 0, wxS("ID_STATUSBAR1"));
    const int widths[1] = {-10};
    const int styles[1] = {wxSB_NORMAL};
    statusBar_->SetFieldsCount(1, widths);
    statusBar_->SetStatusStyles(1, styles);
    SetStatusBar(statusBar_);

    runHost_ = std::make_unique<WindowRunHost>(
        *settings_, *gauge_, *statusBar_,
        WindowRunHost::Moments{[this](const RunGeometry& geometry) { RunStarted(geometry); },
                               [this](const RunProgress& progress) { CellDone(progress); }, [this] { Yield(); }});

    // One dialog for the window's life, so it opens on the last colour.
    colourDialog_ = new wxColourDialog(this);

    calculate_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); });
    openNew_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpenNewImage(); });
    settings_->SetGridHandler([this] { GridChanged(); });
    settings_->SetPickHandler([this] { OnPickColour(); });
    picture_->SetClickHandler([this](const wxPoint& pixel, const wxColour& colour) {
        // The colour dialog then opens on it, so picking a transparent
        // colour takes the colour the user pointed at.
        colourDialog_->GetColourData().SetColour(colour);
        if (running_) return;  // the run's progress owns the status bar
        statusBar_->SetStatusText(wxString::Format(wxS("Pixel (%d, %d): %s"), pixel.x, pixel.y,
                                                   colour.GetAsString(wxC2S_HTML_SYNTAX)));
    });
    // Closing during a run stops the run first.
    Bind(wxEVT_CLOSE_WINDOW, &MurgleImgFrame::OnClose, this);
    rerunTimer_.SetOwner(this);
    Bind(wxEVT_TIMER, &MurgleImgFrame::OnRerunTimer, this, rerunTimer_.GetId());
    Bind(wxEVT_IDLE, &MurgleImgFrame::OnIdleCheckFreshness, this);

    ConnectPreviewPane(new BrowserControl(this, kBrowserId, wxPoint(0, 200), wxSize(1024, 768)));
    browserControl->SetRefusedNavigationHandler([this](const wxString& url) { OnPreviewNavigationRefused(url); });
    // Anywhere on the window but the preview pane, which hands its drops on
    // as refused navigations.
    SetDropTarget(new PictureDropTarget(
        this, [this] { return Running(); }, [this](const wxArrayString& files) { OpenDroppedFiles(files); }));
    aui_->AddPane(browserControl, wxAuiPaneInfo().Name(wxS("Browser")).CentrePane().Position(1));
    aui_->Update();
    RestoreSettings();
    FitToScreen();
}

MurgleImgFrame::~MurgleImgFrame()
{
    rerunTimer_.Stop();
    // The previews stop here; the pane removes its last file as it goes.
    if (browserControl && browserControl->GetParent() == this) ConnectPreviewPane(nullptr);
    // Without this the toolkit crashes when the frame's windows go.
    aui_->UnInit();
    delete aui_;
}

void MurgleImgFrame::CreatePanes()
{
    // Pane names must differ within one manager (the toolkit complains and
    // renames a repeated one at random), so the later "PaneName" panes carry
    // the number of their place in the order the panes are added.
    calculate_ = new wxButton(this, ID_BUTTON, _("Calculate Murgle-Image"), wxPoint(28, 590), wxSize(214, 27),
                              wxFULL_REPAINT_ON_RESIZE, wxDefaultValidator, wxS("ID_BUTTON"));
    calculate_->SetFocus();
    calculate_->SetFont(ButtonFont(wxFONTWEIGHT_BOLD));
    aui_->AddPane(calculate_, BottomPane(wxS("PaneName"), 1).Caption(_("Run")).BestSize(wxSize(214, 27)));

    gauge_ = new PacedGauge(this, ID_GAUGE1, 100, wxPoint(431, 582), wxDefaultSize, 0, wxS("ID_GAUGE1"));
    gauge_->SetValue(0);
    aui_->AddPane(gauge_, wxAuiPaneInfo()
                              .Name(wxS("PaneName2"))
                              .Caption(_("Pane caption"))
                              .CaptionVisible(false)
                              .CloseButton(false)
                              .Bottom()
                              .Position(2)
                              .Dockable(false)
                              .PaneBorder(false));

    // It scrolls when the window is too low for all of it.
    settings_ = new SettingsPanel(this);
    aui_->AddPane(settings_, wxAuiPaneInfo()
                                 .Name(wxS("Pane"))
                                 .Caption(_("Settings"))
                                 .CaptionVisible(false)
                                 .Right()
                                 .Position(0)
                                 .MinSize(wxSize(settings_->LeastWidth(), 0))
                                 .Floatable(false)
                                 .Movable(false)
                                 .Resizable(false));

    openNew_ = new wxButton(this, ID_BUTTONNEW, _("Open New Image"), wxPoint(83, 516), wxSize(153, 27),
                            wxFULL_REPAINT_ON_RESIZE, wxDefaultValidator, wxS("ID_BUTTONNEW"));
    openNew_->SetFont(ButtonFont(wxFONTWEIGHT_NORMAL));
    aui_->AddPane(openNew_, BottomPane(wxS("PaneName4"), 0)
                                .Caption(_("Pane caption"))
                                .Dockable(true)
                                .BestSize(wxSize(153, 27)));

    picture_ = new PicturePane(this);
    aui_->AddPane(picture_, wxAuiPaneInfo()
                                .Name(wxS("PaneName5"))
                                .Caption(_("Image"))
                                .CaptionVisible(false)
                                .Center()
                                .Position(0)
                                .MaximizeButton());
    // A section of the picture pane, above the picture it prepares.
    preparation_ = new PreparationPane(picture_, [this](bool typed) { PreparationChanged(typed); });
    preparation_->SetFontHandler([this](const wxString& name) { return TakeFont(name); });
    preparation_->SetCopiedHandler([this](const wxString& text) { NoteCopied(text); });
    preparation_->SetFormHandler([this] {
        if (!running_ && !conversionSettings.runText.empty()) ShowResultFigures();
    });
    picture_->SetSectionAbove(preparation_);
}

void MurgleImgFrame::CreateMenuBar()
{
    SetMenuBar(NewMenuBar());
    auto on = [this](wxWindowID id, void (MurgleImgFrame::*handler)(wxCommandEvent&)) {
        Bind(wxEVT_MENU, handler, this, id);
    };
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOpenNewImage(); }, wxID_OPEN);
    on(wxID_SAVEAS, &MurgleImgFrame::OnSaveTextMenu);
    on(kMenuSavePage, &MurgleImgFrame::OnSavePageMenu);
    on(kMenuExportPicture, &MurgleImgFrame::OnExportPictureMenu);
    // As the window's close box: a run stops first.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    on(kMenuCopyText, &MurgleImgFrame::OnCopyTextMenu);
    on(wxID_UNDO, &MurgleImgFrame::OnUndoMenu);
    on(kMenuPasteImage, &MurgleImgFrame::OnPasteImageMenu);
    on(wxID_ZOOM_IN, &MurgleImgFrame::OnZoomMenu);
    on(wxID_ZOOM_OUT, &MurgleImgFrame::OnZoomMenu);
    on(wxID_ZOOM_100, &MurgleImgFrame::OnZoomMenu);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { wxAboutBox(AboutInfo(), this); }, wxID_ABOUT);
}

wxSize MurgleImgFrame::LeastClientSize() const
{
    // The settings pane scrolls, and the preparation section's groups flow
    // onto more rows; below this the picture and the preview get no room.
    return wxSize(aui_->GetPane(settings_).min_size.x + FromDIP(440), FromDIP(600));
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

void MurgleImgFrame::RememberSettings()
{
    // In the user's configuration file, written when the window is closed
    // and read when it is made.
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    settings_->Remember(*config, kSettingsGroup);
    preparation_->Remember(*config, kSettingsGroup);
    config->Flush();
}

void MurgleImgFrame::RestoreSettings()
{
    const wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    settings_->Restore(*config, kSettingsGroup);
    preparation_->Restore(*config, kSettingsGroup);
}

void MurgleImgFrame::OnClose(wxCloseEvent& event)
{
    if (running_) {
        // The run is on the stack below this handler: it must return before
        // the window goes. It stops after its current cell and closes then.
        conversionSettings.stopRequested = true;
        closeAfterRun_ = true;
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    RememberSettings();
    event.Skip();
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

bool MurgleImgFrame::HaveFinishedText()
{
    // During a run the text is still growing, and the status bar is the run's.
    if (running_) {
        wxBell();
        return false;
    }
    if (conversionSettings.runText.empty()) {
        statusBar_->SetStatusText(wxS("There is no converted text yet: open a picture first."));
        return false;
    }
    return true;
}

void MurgleImgFrame::OnCopyTextMenu(wxCommandEvent&)
{
    if (!HaveFinishedText()) return;
    // Chats and posts take line feeds, not "<br/>"; no-break spaces stay as
    // they are (a copy from the preview's own selection goes the same way).
    const wxString text = ToolkitText(WithPlainLineBreaks(RunTextFrom(conversionSettings.runText)));
    if (CopyText(this, text)) NoteCopied(text);
}

void MurgleImgFrame::OnPasteImageMenu(wxCommandEvent&)
{
    // The shortcut is the window's, taken before the focused control sees
    // the key; in a field one types in (the split size) Ctrl+V pastes text.
    wxWindow* focus = FindFocus();
    if (wxTextEntry* entry = dynamic_cast<wxTextEntry*>(focus)) {
        entry->Paste();
        return;
    }
    if (wxDynamicCast(focus, wxSpinCtrl)) {
        // GTK's spin button is a text entry, though not the toolkit's.
        g_signal_emit_by_name(focus->GetHandle(), "paste-clipboard");
        return;
    }
    PastePicture();
}

void MurgleImgFrame::OnSaveTextMenu(wxCommandEvent&)
{
    if (!HaveFinishedText()) return;
    // Named after the picture, beside it, in the line breaks the
    // preparation section's box asks for.
    const wxString folder = picturePath_.empty() ? wxString() : wxFileName(picturePath_).GetPath();
    const wxString saved = SaveText(this, conversionSettings.runText, {ResultFileName(wxS("txt")), folder},
                                    preparation_->PlainLineBreaks());
    if (!saved.empty()) statusBar_->SetStatusText(wxString::Format(wxS("Saved %s"), saved) + PartialNote() + wxS("."));
}

void MurgleImgFrame::OnSavePageMenu(wxCommandEvent&)
{
    if (!HaveFinishedText()) return;
    const wxString folder = picturePath_.empty() ? wxString() : wxFileName(picturePath_).GetPath();
    const wxString saved = SavePage(this, conversionSettings.runText, conversionSettings.previewFontSize,
                                    ResultSetting(),
                                    {ResultFileName(wxS("xhtml")), folder});
    if (!saved.empty()) statusBar_->SetStatusText(wxString::Format(wxS("Saved %s"), saved) + PartialNote() + wxS("."));
}

void MurgleImgFrame::OnExportPictureMenu(wxCommandEvent&)
{
    if (!HaveFinishedText()) return;
    if (!resultFont_) {
        statusBar_->SetStatusText(wxS("Export Picture draws a text made for a font: choose a Font first."));
        return;
    }
    const wxString folder = picturePath_.empty() ? wxString() : wxFileName(picturePath_).GetPath();
    const wxString saved =
        ExportPicture(this, conversionSettings.runText, *resultFont_, resultSetting_, {ResultFileName(wxS("png")), folder});
    if (!saved.empty()) statusBar_->SetStatusText(wxString::Format(wxS("Saved %s"), saved) + PartialNote() + wxS("."));
}

void MurgleImgFrame::OnZoomMenu(wxCommandEvent& event)
{
    if (!browserControl) return;
    switch (event.GetId()) {
    case wxID_ZOOM_IN: browserControl->ZoomIn(); break;
    case wxID_ZOOM_OUT: browserControl->ZoomOut(); break;
    default: browserControl->ResetZoom(); break;
    }
}
