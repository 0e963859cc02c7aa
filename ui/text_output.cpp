/*
 * Takes the run's text out of the window, to the clipboard or to a file. The three file functions
 * follow one path: ask for a place with PromptForSaveFile, return an empty string if the path
 * comes back empty, then build the contents and write them. Text and page go through Save, which
 * reports a failed write; the picture is drawn first and reports drawing and writing failures
 * itself. Nothing is built before the user has chosen a file.
 */
#include "text_output.h"

#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>

#include "file_prompts.h"
#include "line_output.h"
#include "output_file.h"
#include "png_file.h"
#include "preview_document.h"
#include "text_picture.h"
#include "toolkit_text.h"

namespace {

// The save dialog's filter entries, in the order of TextFormat.
const wxString kTextWildcard = wxS("Text with <br/> line ends (*.txt)|*.txt|Text with plain line breaks (*.txt)|*.txt");
// The values are positions in kTextWildcard, handed to the prompt as the proposed format and
// compared with the one it returns. Reordering one without the other would write the wrong line
// ends.
enum TextFormat { kBreakTags = 0, kLineFeeds = 1 };

std::string Utf8(const wxString& text)
{
    // The converted bytes are held here while they are copied; the explicit length keeps the copy
    // from stopping at a zero byte.
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// Writes `bytes` to the chosen file; a box says what failed. The path, or
// empty when it was not written.
wxString Save(wxWindow* parent, const wxString& path, const std::string& bytes, const wxString& caption)
{
    std::string why;
    if (!ReplaceFile(std::string(path.fn_str()), bytes.data(), bytes.size(), &why)) {
        wxMessageBox(wxString::Format(wxS("Could not save \"%s\":\n%s.\nA file already there is unchanged."), path,
                                      wxString::FromUTF8(why)),
                     caption, wxOK | wxICON_ERROR, parent);
        return wxString();
    }
    return path;
}

}  // namespace

bool CopyText(wxWindow* parent, const wxString& text)
{
    if (!wxTheClipboard->Open()) {
        wxMessageBox(wxS("The clipboard could not be opened; nothing was copied."), wxS("Copy Text"),
                     wxOK | wxICON_ERROR, parent);
        return false;
    }
    // The clipboard owns the data object from here on.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    return true;
}

wxString SaveText(wxWindow* parent, const wxString& runText, const ResultFileProposal& proposal, bool plainBreaks)
{
    // plainBreaks only decides which filter is proposed; the user may pick the other.
    const SaveRequest request{wxS("Save Text As"), proposal.name, kTextWildcard, proposal.folder,
                              plainBreaks ? kLineFeeds : kBreakTags};
    const SaveChoice choice = PromptForSaveFile(parent, request);
    if (choice.path.empty()) return wxString();
    // The form written follows the filter chosen in the dialog, not plainBreaks. For kBreakTags
    // the run's text goes out as it stands, with its <br/> ends.
    return Save(parent, choice.path, Utf8(choice.format == kLineFeeds ? ToolkitText(WithPlainLineBreaks(RunTextFrom(runText))) : runText),
                wxS("Save Text As"));
}

wxString SavePage(wxWindow* parent, const wxString& runText, int fontSize, const TextSetting* font,
                  const ResultFileProposal& proposal)
{
    const SaveRequest request{wxS("Save Page As"), proposal.name, wxS("XHTML page (*.xhtml)|*.xhtml|All files (*)|*"),
                              proposal.folder, 0};
    const SaveChoice choice = PromptForSaveFile(parent, request);
    if (choice.path.empty()) return wxString();
    return Save(parent, choice.path, BuildPreviewDocument(RunTextFrom(runText), fontSize, font), wxS("Save Page As"));
}

wxString ExportPicture(wxWindow* parent, const wxString& runText, const FontModel& font, const TextSetting& setting,
                       const ResultFileProposal& proposal)
{
    const SaveRequest request{wxS("Export Picture"), proposal.name, wxS("PNG picture (*.png)|*.png"),
                              proposal.folder, 0};
    const SaveChoice choice = PromptForSaveFile(parent, request);
    if (choice.path.empty()) return wxString();
    GreyPicture picture;
    std::string why;
    std::string writeError;
    // A failed drawing skips the writer, so the chosen file is not touched. Its reason moves into
    // writeError, and the one box below serves both failures.
    if (!DrawText(font, setting, TextLines(Utf8(runText)), picture, why)) {
        writeError = why;
    } else if (WriteGreyPng(std::string(choice.path.fn_str()), picture.pixels.data(), picture.width, picture.height,
                            &writeError)) {
        return choice.path;
    }
    wxMessageBox(wxString::Format(wxS("Could not save \"%s\":\n%s.\nA file already there is unchanged."), choice.path,
                                  wxString::FromUTF8(writeError)),
                 wxS("Export Picture"), wxOK | wxICON_ERROR, parent);
    return wxString();
}
