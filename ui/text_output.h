// The converted text leaving the window: to the clipboard, to a text file,
// as the preview page. Files are written complete or not at all; a failure
// is said in a message box over `parent`.
#pragma once

#include <wx/string.h>

class wxWindow;
class FontModel;
struct TextSetting;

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

/// File > Save Page As: the preview document of `runText`, naming `font`
/// when the text was made for one. As SaveText.
wxString SavePage(wxWindow* parent, const wxString& runText, int fontSize, const TextSetting* font,
                  const ResultFileProposal& proposal);

/// File > Export Picture: `runText` drawn as `font` draws it, set as
/// `setting` says (the run's, with its spacing), black on white, as a PNG
/// file. As SaveText.
wxString ExportPicture(wxWindow* parent, const wxString& runText, const FontModel& font, const TextSetting& setting,
                       const ResultFileProposal& proposal);
