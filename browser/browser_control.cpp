#include "browser_control.h"

#include <algorithm>

#include <glib-object.h>

#include <wx/clipbrd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/webview.h>

namespace {

wxArrayString pluginDirectories;
wxString engineDirectory;

// WebKit's plain-text copy turns every no-break space into a plain space,
// and pages that collapse spaces then break the picture apart; text that a
// page puts on the clipboard itself goes through the same conversion. So
// this copy handler collects the selected characters as they stand in the
// document, with a line break for each <br/>, and hands them to the control,
// which puts them on the clipboard. The source's own line ends around the
// text are layout only and are left out.
const char kCopyMessage[] = "murgleCopy";
const char kExactCopyScript[] = R"js(
document.addEventListener('copy', function (event) {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var selection = window.getSelection();
  if (!handlers || !handlers.murgleCopy || !selection || selection.rangeCount === 0) return;
  var text = '';
  for (var i = 0; i < selection.rangeCount; ++i) {
    var walker = document.createTreeWalker(selection.getRangeAt(i).cloneContents(),
                                           NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.nodeType === Node.TEXT_NODE) text += node.data.replace(/[\r\n]/g, '');
      else if (node.localName === 'br') text += '\n';
    }
  }
  handlers.murgleCopy.postMessage(text);
  event.preventDefault();
}, true);
)js";

// WebKit's "context-menu" signal: its menu is not shown, ours is, once the
// signal has returned.
gboolean ReplaceWebKitMenu(gpointer /*webView*/, gpointer /*menu*/, gpointer /*event*/, gpointer /*hit*/,
                           gpointer control)
{
    static_cast<BrowserControl*>(control)->CallAfter(&BrowserControl::ShowContextMenu);
    return TRUE;
}

// Zoom steps of a quarter, as browsers take them, within what stays legible
// and what WebKit still lays out quickly for a large text.
constexpr double kZoomStep = 1.25;
constexpr double kZoomMin = 0.25;
constexpr double kZoomMax = 8.0;

}  // namespace

bool BrowserControl::RegisterPluginDirectory(const wxString& directory)
{
    if (!wxDirExists(directory)) return false;
    pluginDirectories.Add(directory);
    return true;
}

const wxArrayString& BrowserControl::PluginDirectories()
{
    return pluginDirectories;
}

bool BrowserControl::InitialiseEngine(const wxString& directory)
{
    engineDirectory = directory;
    return wxDirExists(directory) && wxWebView::IsBackendAvailable(wxWebViewBackendWebKit);
}

const wxString& BrowserControl::EngineDirectory()
{
    return engineDirectory;
}

BrowserControl::BrowserControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE, wxS("BrowserControl"))
{
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendWebKit)) return;
    webView_ = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxDefaultPosition, GetClientSize(),
                              wxWebViewBackendWebKit);
    if (!webView_) return;
    if (webView_->AddScriptMessageHandler(kCopyMessage)) {
        webView_->AddUserScript(kExactCopyScript, wxWEBVIEW_INJECT_AT_DOCUMENT_END);
        webView_->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &BrowserControl::OnCopyMessage, this);
    }
    // WebKit's own menu offers Back, Forward, Stop and Reload, which leave
    // the result; ours offers what fits a document that is only read. The
    // web view passes no mouse events on, so its menu request is taken where
    // WebKit makes it.
    g_signal_connect(webView_->GetNativeBackend(), "context-menu", G_CALLBACK(ReplaceWebKitMenu), this);
    webView_->EnableHistory(false);
    webView_->Bind(wxEVT_WEBVIEW_NAVIGATING, &BrowserControl::OnNavigating, this);
    webView_->Bind(wxEVT_WEBVIEW_LOADED, &BrowserControl::OnLoadEnded, this);
    webView_->Bind(wxEVT_WEBVIEW_ERROR, &BrowserControl::OnLoadEnded, this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(webView_, 1, wxEXPAND);
    SetSizer(sizer);
}

BrowserControl::~BrowserControl()
{
    if (webView_) g_signal_handlers_disconnect_by_data(webView_->GetNativeBackend(), this);
    // The web view goes with this control, so it is finished with the file.
    FinishLoad();
    loadDone_ = nullptr;
}

void BrowserControl::OpenLocation(const wxString& path)
{
    if (!webView_) return;
    // A second load cancels the first, which then never reads its file.
    FinishLoad();
    blankAllowed_ = false;
    loadingPath_ = path;
    loadingUrl_ = wxFileName::FileNameToURL(wxFileName(path));
    webView_->LoadURL(loadingUrl_);
}

void BrowserControl::SetLoadDoneHandler(std::function<void(const wxString&)> handler)
{
    loadDone_ = std::move(handler);
}

void BrowserControl::SetRefusedNavigationHandler(std::function<void(const wxString&)> handler)
{
    refused_ = std::move(handler);
}

void BrowserControl::OnNavigating(wxWebViewEvent& event)
{
    const wxString url = event.GetURL();
    if ((!loadingUrl_.empty() && url == loadingUrl_) || (blankAllowed_ && url == wxWebViewDefaultURLStr)) return;
    event.Veto();
    // The handler may open a picture and start a run: not from inside the
    // web view's own callback.
    if (refused_) CallAfter([this, url] {
        if (refused_) refused_(url);
    });
}

double BrowserControl::Zoom() const
{
    return webView_ ? webView_->GetZoomFactor() : 1.0;
}

void BrowserControl::SetZoom(double factor)
{
    if (webView_) webView_->SetZoomFactor(std::clamp(factor, kZoomMin, kZoomMax));
}

void BrowserControl::ZoomIn()
{
    SetZoom(Zoom() * kZoomStep);
}

void BrowserControl::ZoomOut()
{
    SetZoom(Zoom() / kZoomStep);
}

void BrowserControl::ResetZoom()
{
    SetZoom(1.0);
}

wxMenu* BrowserControl::NewContextMenu() const
{
    wxMenu* menu = new wxMenu;
    menu->Append(wxID_COPY, wxS("&Copy"));
    menu->Append(wxID_SELECTALL, wxS("Select &All"));
    menu->AppendSeparator();
    menu->Append(wxID_ZOOM_IN, wxS("Zoom &In"));
    menu->Append(wxID_ZOOM_OUT, wxS("Zoom &Out"));
    menu->Append(wxID_ZOOM_100, wxS("&Normal Size"));
    if (webView_) {
        menu->Enable(wxID_COPY, webView_->HasSelection());
        menu->Enable(wxID_ZOOM_IN, Zoom() * kZoomStep <= kZoomMax + 1e-9);
        menu->Enable(wxID_ZOOM_OUT, Zoom() / kZoomStep >= kZoomMin - 1e-9);
    }
    return menu;
}

void BrowserControl::ShowContextMenu()
{
    wxMenu* menu = NewContextMenu();
    menu->Bind(wxEVT_MENU, &BrowserControl::OnContextCommand, this);
    PopupMenu(menu);
    delete menu;
}

void BrowserControl::OnContextCommand(wxCommandEvent& event)
{
    if (!webView_) return;
    switch (event.GetId()) {
    case wxID_COPY: webView_->Copy(); break;
    case wxID_SELECTALL: webView_->SelectAll(); break;
    case wxID_ZOOM_IN: ZoomIn(); break;
    case wxID_ZOOM_OUT: ZoomOut(); break;
    case wxID_ZOOM_100: ResetZoom(); break;
    default: event.Skip();
    }
}

void BrowserControl::OnLoadEnded(wxWebViewEvent& event)
{
    // The web view's first page (about:blank) and cancelled loads end here
    // too; only the load in progress counts.
    if (!loadingPath_.empty() && event.GetURL() == loadingUrl_) FinishLoad();
    event.Skip();
}

void BrowserControl::OnCopyMessage(wxWebViewEvent& event)
{
    // The toolkit leaves the handler's name empty on this platform; the
    // copy handler is the only one registered.
    const wxString handler = event.GetMessageHandler();
    if (!handler.empty() && handler != kCopyMessage) {
        event.Skip();
        return;
    }
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(event.GetString()));
        wxTheClipboard->Close();
    }
}

void BrowserControl::FinishLoad()
{
    if (loadingPath_.empty()) return;
    const wxString path = loadingPath_;
    loadingPath_.clear();
    loadingUrl_.clear();
    if (loadDone_) loadDone_(path);
}
