// The converted text leaving the window: to the clipboard, to a text file,
// as the preview page. Files are written complete or not at all; a failure
// is said in a message box over `parent`.
#pragma once

#include <wx/string.h>

class wxWindow;

/// Puts `text` on the clipboard; false (after a box saying so) when the
/// clipboard could not be opened.
bool CopyText(wxWindow* parent, const wxString& text);

/// Where a result file is proposed: its name and folder (empty for the last
/// one a file was chosen in).
struct ResultFileProposal {
    wxString name;
    wxString folder;
};

/// File > Save Text As: asks where, proposing plain line breaks when
/// `plainBreaks`, and writes `runText` in the chosen form as UTF-8. The
/// path written, or empty when the user cancelled or it failed.
wxString SaveText(wxWindow* parent, const wxString& runText, const ResultFileProposal& proposal, bool plainBreaks);

/// File > Save Page As: the preview document of `runText`. As SaveText.
wxString SavePage(wxWindow* parent, const wxString& runText, int fontSize, const ResultFileProposal& proposal);
