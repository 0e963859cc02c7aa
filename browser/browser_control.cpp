#include "browser_control.h"

#include <wx/clipbrd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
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
    webView_->Bind(wxEVT_WEBVIEW_LOADED, &BrowserControl::OnLoadEnded, this);
    webView_->Bind(wxEVT_WEBVIEW_ERROR, &BrowserControl::OnLoadEnded, this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(webView_, 1, wxEXPAND);
    SetSizer(sizer);
}

BrowserControl::~BrowserControl()
{
    // The web view goes with this control, so it is finished with the file.
    FinishLoad();
    loadDone_ = nullptr;
}

void BrowserControl::OpenLocation(const wxString& path)
{
    if (!webView_) return;
    // A second load cancels the first, which then never reads its file.
    FinishLoad();
    loadingPath_ = path;
    loadingUrl_ = wxFileName::FileNameToURL(wxFileName(path));
    webView_->LoadURL(loadingUrl_);
}

void BrowserControl::SetLoadDoneHandler(std::function<void(const wxString&)> handler)
{
    loadDone_ = std::move(handler);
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
