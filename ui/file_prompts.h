// The file dialogs' shared parts: the folder they open in (the last one a
// file was chosen in), the picture types the open dialog lists, and the
// save dialog as one replaceable function, as the open prompt is.
#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;

/// The folder the next file dialog opens in: where the last file was chosen.
wxString LastFileFolder();
/// Notes the folder of `path` for the next dialog.
void RememberFileFolder(const wxString& path);

/// The open dialog's filter: one entry with every extension the registered
/// image handlers read, then "All files".
wxString PictureFileWildcard();

/// What a save dialog asks for.
struct SaveRequest {
    wxString title;
    wxString defaultName;
    /// Filter entries; the chosen entry's index comes back as `format`.
    wxString wildcard;
    /// The folder the dialog opens in; empty for the last one a file was chosen in.
    wxString folder;
    /// The filter entry chosen to begin with.
    int format = 0;
};

/// The answer: an empty path when the user cancelled.
struct SaveChoice {
    wxString path;
    int format = 0;
};

using SaveFilePrompt = std::function<SaveChoice(wxWindow* parent, const SaveRequest& request)>;

/// Asks where to save; the file dialog unless a test put a prompt in its place.
SaveChoice PromptForSaveFile(wxWindow* parent, const SaveRequest& request);

/// Puts `prompt` in place of the save dialog (an empty one restores the
/// dialog) and returns the prompt it replaces.
SaveFilePrompt SetSaveFilePrompt(SaveFilePrompt prompt);
