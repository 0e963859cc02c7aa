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
const TextSetting* waitingFont = nullptr;

void Load(const wxString& body, int fontSize, const TextSetting* font)
{
    const wxString path = WritePreviewFile(body, fontSize, font);
    if (!path.empty()) browserControl->OpenLocation(path);
}

void OnLoadDone(const BrowserControl* control, const wxString& path)
{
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
