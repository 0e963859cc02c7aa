// The preview pane keeps the result: every navigation away from the
// program's own page is refused, a picture dropped on it is opened instead,
// and its context menu offers copying and zoom, not Back or Reload.
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include "browser_control.h"
#include "conversion_settings.h"
#include "window_test_support.h"
#include "write_preview.h"

namespace {

using PreviewPaneTest = FrameTest;

// The pane's text as its lines, for comparing with the run's text.
wxString Lines(const wxString& text)
{
    wxString lines = text;
    lines.Replace("<br/>", "\n");
    lines.Trim();
    return lines;
}

// Every address the web view reports a load of (begun, finished or
// failed) while it lives.
class LoadsSeen {
public:
    explicit LoadsSeen(wxWebView* web) : web_(web)
    {
        web_->Bind(wxEVT_WEBVIEW_NAVIGATED, &LoadsSeen::Note, this);
        web_->Bind(wxEVT_WEBVIEW_LOADED, &LoadsSeen::Note, this);
        web_->Bind(wxEVT_WEBVIEW_ERROR, &LoadsSeen::Note, this);
    }
    ~LoadsSeen()
    {
        web_->Unbind(wxEVT_WEBVIEW_NAVIGATED, &LoadsSeen::Note, this);
        web_->Unbind(wxEVT_WEBVIEW_LOADED, &LoadsSeen::Note, this);
        web_->Unbind(wxEVT_WEBVIEW_ERROR, &LoadsSeen::Note, this);
    }
    std::vector<wxString> urls;

private:
    void Note(wxWebViewEvent& event)
    {
        urls.push_back(event.GetURL());
        event.Skip();
    }
    wxWebView* web_;
};

TEST_F(PreviewPaneTest, NavigationAwayIsRefusedAndTheResultStays)
{
    OpenPicture(DrawnPicture(90, 60));
    WaitForPreview();
    OpenPicture(DrawnPicture(120, 60));  // a second page, so there is a history
    WaitForPreview();
    wxWebView* web = browserControl->WebView();
    const wxString result = Lines(conversionSettings.runText);
    ASSERT_EQ(Lines(PageText()), result);

    int refusals = 0;
    wxString refusedUrl;
    browserControl->SetRefusedNavigationHandler([&](const wxString& u) {
        ++refusals;
        refusedUrl = u;
    });
    const struct {
        const char* what;
        std::function<void()> go;
    } attempts[] = {
        {"a link", [&] { web->RunScript("var a = document.createElement('a'); a.href = 'https://example.org/';"
                                        "document.body.appendChild(a); a.click();"); }},
        {"a page's own jump", [&] { web->RunScript("window.location.href = 'file:///etc/hostname';"); }},
        {"history", [&] { web->RunScript("history.back();"); }},
        {"Back", [&] { web->GoBack(); }},
        {"reload", [&] { web->Reload(); }},
        {"a load from outside", [&] { web->LoadURL("about:blank"); }},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.what);
        const wxString url = web->GetCurrentURL();
        const int before = refusals;
        LoadsSeen loads(web);
        a.go();
        EXPECT_TRUE(WaitUntil([&] { return refusals > before; }, 10)) << "no navigation was attempted";
        EXPECT_EQ(web->GetCurrentURL(), url);
        // The program then shows its page anew. The web view reports loads
        // in the order they were let through, so one that slipped past the
        // refusal is reported before this page has loaded.
        WritePreview(conversionSettings.runText, conversionSettings.previewFontSize);
        WaitForPreview();
        const wxString shown = web->GetCurrentURL();
        EXPECT_NE(shown, url);
        EXPECT_EQ(loads.urls, std::vector<wxString>(loads.urls.size(), shown));
        EXPECT_FALSE(loads.urls.empty());
        EXPECT_EQ(Lines(PageText()), result);
    }
}

TEST_F(PreviewPaneTest, APictureDroppedOnThePaneIsOpenedNotShownAsAPage)
{
    OpenPicture(DrawnPicture(90, 60));
    WaitForPreview();
    const wxString dropped = SavePicture(DrawnPicture(160, 70), "dropped");
    // WebKit turns a file dropped on it into a load of its address.
    browserControl->WebView()->LoadURL(wxFileName::FileNameToURL(wxFileName(dropped)));
    const std::string expected = CliText(dropped, {});
    ASSERT_TRUE(WaitUntil([&] { return RunTextBytes() == expected && !frame->Running(); }));
    WaitForPreview();
    EXPECT_EQ(Lines(PageText()), Lines(conversionSettings.runText));
}

TEST_F(PreviewPaneTest, ContextMenuOffersCopyAndZoomOnly)
{
    std::unique_ptr<wxMenu> menu(browserControl->NewContextMenu());
    std::vector<int> ids;
    for (const wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator()) ids.push_back(item->GetId());
    EXPECT_EQ(ids, (std::vector<int>{wxID_COPY, wxID_SELECTALL, wxID_ZOOM_IN, wxID_ZOOM_OUT, wxID_ZOOM_100}));
}

TEST_F(PreviewPaneTest, ZoomStepsInAndOutAndBackToNormal)
{
    OpenPicture(DrawnPicture(60, 40));
    WaitForPreview();
    const struct {
        int command;
        double zoom;
    } steps[] = {{wxID_ZOOM_IN, 1.25}, {wxID_ZOOM_IN, 1.5625}, {wxID_ZOOM_100, 1.0}, {wxID_ZOOM_OUT, 0.8}};
    for (const auto& s : steps) {
        wxCommandEvent event(wxEVT_MENU, s.command);
        frame->ProcessWindowEvent(event);
        EXPECT_NEAR(browserControl->Zoom(), s.zoom, 0.01) << s.command;
    }
    for (int i = 0; i < 20; ++i) browserControl->ZoomOut();
    EXPECT_NEAR(browserControl->Zoom(), 0.25, 0.01);  // no further than legible
}

}  // namespace

// `rows` rows of `length` characters each, every one ended by a line break.
wxString Rows(int rows, int length)
{
    wxString body;
    for (int r = 0; r < rows; ++r) body += wxString(wxUniChar('a' + r % 26), length - 5) + "<br/>";
    return body;
}

TEST(PreviewedPart, ALongTextIsPreviewedUpToARowEndWithANote)
{
    const int limit = static_cast<int>(kMostPreviewedCharacters);
    const struct {
        const char* what;
        wxString body;
        int rowsShown;  // 0: the whole body
        int rows;
    } cases[] = {
        {"a short text", Rows(3, 40), 0, 3},
        {"exactly the limit", Rows(100, limit / 100), 0, 100},
        {"rows ending exactly at the limit, more after", Rows(150, limit / 100), 100, 150},
        {"a row reaching past the limit", Rows(150, limit / 100 + 1), 99, 150},
        {"a last row with no line break", Rows(150, limit / 100) + "zz", 100, 151},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString part = PreviewedPart(c.body);
        if (c.rowsShown == 0) {
            EXPECT_EQ(part, c.body);
            continue;
        }
        const std::size_t noteAt = part.find("<span");
        ASSERT_NE(noteAt, wxString::npos);
        EXPECT_LE(noteAt, kMostPreviewedCharacters);
        EXPECT_EQ(part.substr(0, noteAt), c.body.substr(0, noteAt));
        EXPECT_TRUE(part.substr(0, noteAt).EndsWith("<br/>"));
        EXPECT_NE(part.find(wxString::Format("the first %d of %d rows", c.rowsShown, c.rows)), wxString::npos)
            << part.substr(noteAt);
    }
}

TEST_F(PreviewPaneTest, ALongTextIsShownInPartWithItsNote)
{
    const wxString body = Rows(150, static_cast<int>(kMostPreviewedCharacters / 100));
    WritePreview(body, 2);
    WaitForPreview();
    const wxString page = PageText();
    EXPECT_TRUE(page.Contains("The preview shows the first 100 of 150 rows")) << page.Right(200);
    EXPECT_LT(page.length(), body.length());
}
