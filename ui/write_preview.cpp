/*
 * Sends converted text to the browser pane through a temporary file, one load at a time.
 * WritePreview either loads a body at once or parks it in the waiting fields, overwriting an
 * earlier one; the pane's load-done handler then deletes the file just read and loads the parked
 * body. ConnectPreviewPane must have set a pane first, otherwise WritePreview does nothing.
 */
#include "write_preview.h"

#include <wx/filefn.h>

#include "browser_control.h"
#include "preview_file.h"

BrowserControl* browserControl = nullptr;

namespace {

// The body that waits for the load in progress to end.
bool bodyWaiting = false;
wxString waitingBody;
int waitingFontSize = 0;
// Not owned: the setting must outlive the wait, since Load uses it only later.
const TextSetting* waitingFont = nullptr;

void Load(const wxString& body, int fontSize, const TextSetting* font)
{
    const wxString path = WritePreviewFile(PreviewedPart(body), fontSize, font);
    if (!path.empty()) browserControl->OpenLocation(path);
}

void OnLoadDone(const BrowserControl* control, const wxString& path)
{
    // Runs before the pane check, so a replaced pane's file is removed too.
    wxRemoveFile(path);
    // A pane that is no longer the preview pane (its window is closing)
    // shows nothing more.
    if (control != browserControl || !bodyWaiting) return;
    bodyWaiting = false;
    Load(waitingBody, waitingFontSize, waitingFont);
}

}  // namespace

void ConnectPreviewPane(BrowserControl* control)
{
    browserControl = control;
    bodyWaiting = false;
    waitingBody.clear();
    if (control) control->SetLoadDoneHandler([control](const wxString& path) { OnLoadDone(control, path); });
}

void WritePreview(const wxString& body, int fontSize, const TextSetting* font)
{
    if (!browserControl) return;
    if (browserControl->IsLoading()) {
        // Assigning reuses the buffer of the last waiting body.
        waitingBody = body;
        waitingFontSize = fontSize;
        waitingFont = font;
        bodyWaiting = true;
        return;
    }
    Load(body, fontSize, font);
}

bool PreviewPending()
{
    return browserControl && (bodyWaiting || browserControl->IsLoading());
}

namespace {

const wxString kRowEnd = wxS("<br/>");

std::size_t RowEnds(const wxString& body)
{
    std::size_t ends = 0;
    for (std::size_t at = body.find(kRowEnd); at != wxString::npos; at = body.find(kRowEnd, at + kRowEnd.length()))
        ++ends;
    return ends;
}

}  // namespace

wxString PreviewedPart(const wxString& body)
{
    if (body.length() <= kMostPreviewedCharacters) return body;
    // The search starts a tag's length early, at 999,995, so the five-character tag found ends by
    // 1,000,000; with no row end there, only the note is shown.
    const std::size_t lastEnd = body.rfind(kRowEnd, kMostPreviewedCharacters - kRowEnd.length());
    const std::size_t shownEnd = lastEnd == wxString::npos ? 0 : lastEnd + kRowEnd.length();
    // Text after the last row end counts as one more row.
    const std::size_t rows = RowEnds(body) + (body.EndsWith(kRowEnd) ? 0 : 1);
    return body.substr(0, shownEnd) +
           wxString::Format(wxS("<span style=\"font:13px sans-serif\">The preview shows the first %zu of %zu rows "
                                "of this long text; Copy Text and Save Text give all of it.</span>"),
                            RowEnds(body.substr(0, shownEnd)), rows);
}
