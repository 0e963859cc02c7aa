// The browser pane: a window that shows local documents, built on the
// toolkit's web view (WebKit on this platform).
//
// WebKit loads asynchronously: OpenLocation returns before the file has
// been read. Whoever owns the file learns through the load-done handler
// when the web view is finished with it, and only then may remove it.
//
// The pane shows only the documents given to OpenLocation: any other
// navigation (a file dropped on it, a link, history) is refused, so the
// page shown is never lost. Its context menu offers copying and zoom only.
#pragma once

#include <functional>

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/string.h>

class wxMenu;
class wxWebView;
class wxWebViewEvent;

class BrowserControl : public wxPanel {
public:
    /// Adds a directory to look for browser plugins in; accepted (true)
    /// only when the directory exists. WebKit runs no plugins, so the list
    /// is only kept.
    static bool RegisterPluginDirectory(const wxString& directory);
    static const wxArrayString& PluginDirectories();

    /// Prepares the engine, recording `directory` as its home. True when
    /// the directory exists and the web view's engine is available.
    static bool InitialiseEngine(const wxString& directory);
    static const wxString& EngineDirectory();

    /// A control showing an empty page. Without a usable engine it stays
    /// an empty panel and ignores OpenLocation.
    BrowserControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~BrowserControl() override;

    /// Starts showing the local file at `path` (a plain path, not a URL) in
    /// place of the current page. Returns at once; the file must stay until
    /// the load-done handler has been called for it.
    void OpenLocation(const wxString& path);

    /// Called with a path given to OpenLocation once the web view no longer
    /// needs the file: its page has loaded or failed, a later OpenLocation
    /// replaced it, or the control is being destroyed.
    void SetLoadDoneHandler(std::function<void(const wxString& path)> handler);

    /// Called with the address of every refused navigation, e.g. the file
    /// URL of a picture dropped on the pane.
    void SetRefusedNavigationHandler(std::function<void(const wxString& url)> handler);

    /// The preview's zoom: larger, smaller, and back to 100 %.
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    /// The zoom factor, 1 for 100 %.
    double Zoom() const;

    /// The pane's context menu: Copy, Select All and the zoom commands.
    /// The caller owns it.
    wxMenu* NewContextMenu() const;
    /// Shows that menu at the pointer, in place of WebKit's.
    void ShowContextMenu();

    /// True from OpenLocation until the load-done handler ran for that path.
    bool IsLoading() const { return !loadingPath_.empty(); }

    /// The web view itself, null without an engine.
    wxWebView* WebView() const { return webView_; }

private:
    void OnLoadEnded(wxWebViewEvent& event);
    void OnNavigating(wxWebViewEvent& event);
    void OnContextCommand(wxCommandEvent& event);
    void SetZoom(double factor);
    void OnCopyMessage(wxWebViewEvent& event);
    void FinishLoad();

    wxWebView* webView_ = nullptr;
    wxString loadingPath_;
    wxString loadingUrl_;
    std::function<void(const wxString&)> loadDone_;
    std::function<void(const wxString&)> refused_;
    /// The first page (about:blank) may load until a document is asked for.
    bool blankAllowed_ = true;
};
