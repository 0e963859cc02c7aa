// File > Save Text As… and File > Save Page As…: the converted text as
// UTF-8 (with "<br/>" or with plain line breaks) and the preview document,
// each written complete or not at all.
#include <string>

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "window_settings.h"
#include "file_prompts.h"
#include "line_output.h"
#include "murgleimg_frame.h"
#include "output_file.h"
#include "paced_controls.h"
#include "preparation_ui.h"
#include "preview_document.h"
#include "toolkit_text.h"

namespace {

// The save dialog's filter entries, in the order of TextFormat.
const wxString kTextWildcard = wxS("Text with <br/> line ends (*.txt)|*.txt|Text with plain line breaks (*.txt)|*.txt");
enum TextFormat { kBreakTags = 0, kLineFeeds = 1 };

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// Writes `bytes` to the chosen file; a box says what failed. True when written.
bool Save(wxWindow* parent, const SaveChoice& choice, const std::string& bytes, const wxString& caption,
          wxStatusBar* status, const wxString& note)
{
    wxString why;
    if (!ReplaceFile(choice.path, bytes.data(), bytes.size(), &why)) {
        wxMessageBox(wxString::Format(wxS("Could not save \"%s\":\n%s.\nA file already there is unchanged."),
                                      choice.path, why),
                     caption, wxOK | wxICON_ERROR, parent);
        return false;
    }
    status->SetStatusText(wxString::Format(wxS("Saved %s"), choice.path) + note + wxS("."));
    return true;
}

}  // namespace

wxString MurgleImgFrame::ResultFileName(const wxString& extension) const
{
    const wxString name = picturePath_.empty() ? wxString(wxS("murgle-image")) : wxFileName(picturePath_).GetName();
    return name + (resultPartial_ ? wxS("-partial.") : wxS(".")) + extension;
}

void MurgleImgFrame::OnSaveTextMenu(wxCommandEvent&)
{
    if (!HaveFinishedText()) return;
    // Named after the picture, beside it, in the line breaks the
    // preparation section's box asks for.
    SaveRequest request{wxS("Save Text As"), ResultFileName(wxS("txt")), kTextWildcard};
    if (!picturePath_.empty()) request.folder = wxFileName(picturePath_).GetPath();
    request.format = preparationPane->PlainLineBreaks() ? kLineFeeds : kBreakTags;
    const SaveChoice choice = PromptForSaveFile(this, request);
    if (choice.path.empty()) return;
    const wxString& text = conversionSettings.runText;
    Save(this, choice, Utf8(choice.format == kLineFeeds ? ToolkitText(WithPlainLineBreaks(RunTextFrom(text))) : text), wxS("Save Text As"),
         statusBar, PartialNote());
}

void MurgleImgFrame::OnSavePageMenu(wxCommandEvent&)
{
    if (!HaveFinishedText()) return;
    SaveRequest request{wxS("Save Page As"), ResultFileName(wxS("xhtml")),
                        wxS("XHTML page (*.xhtml)|*.xhtml|All files (*)|*")};
    if (!picturePath_.empty()) request.folder = wxFileName(picturePath_).GetPath();
    const SaveChoice choice = PromptForSaveFile(this, request);
    if (choice.path.empty()) return;
    Save(this, choice, BuildPreviewDocument(RunTextFrom(conversionSettings.runText), conversionSettings.previewFontSize),
         wxS("Save Page As"), statusBar, PartialNote());
}
