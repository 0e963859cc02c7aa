/*
 * Asks where to save a file and builds the filter for picture files. PromptForSaveFile calls a
 * replaceable prompt, by default the toolkit's dialog, and remembers the folder of the chosen
 * path. That dialog starts there unless the request names a folder. Folder and prompt are
 * function-local statics, shared by all callers.
 */
#include "file_prompts.h"

#include <set>
#include <string>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "formats/format_table.h"

namespace {

wxString& Folder()
{
    static wxString folder;
    return folder;
}

SaveChoice ShowSaveDialog(wxWindow* parent, const SaveRequest& request)
{
    wxFileDialog dialog(parent, request.title, request.folder.empty() ? LastFileFolder() : request.folder,
                        request.defaultName, request.wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.SetFilterIndex(request.format);
    // Cancelling gives an empty path, which leaves the remembered folder alone.
    if (dialog.ShowModal() != wxID_OK) return {};
    return {dialog.GetPath(), dialog.GetFilterIndex()};
}

SaveFilePrompt& CurrentSavePrompt()
{
    static SaveFilePrompt prompt = ShowSaveDialog;
    return prompt;
}

}  // namespace

wxString LastFileFolder()
{
    return Folder();
}

void RememberFileFolder(const wxString& path)
{
    const wxString folder = wxFileName(path).GetPath();
    // A bare name such as "a.png" has no folder part and keeps the last one.
    if (!folder.empty()) Folder() = folder;
}

wxString PictureFileWildcard()
{
    // Sorted and without repeats: JPEG's handler answers to three names,
    // TIFF's to two.
    std::set<wxString> extensions;
    for (const wxObject* node : wxImage::GetHandlers()) {
        const wxImageHandler* handler = static_cast<const wxImageHandler*>(node);
        if (!handler->GetExtension().empty()) extensions.insert(handler->GetExtension().Lower());
        for (const wxString& alt : handler->GetAltExtensions()) extensions.insert(alt.Lower());
    }
    // The formats read through modules of the program's own.
    for (const std::string& extension : PictureExtensions(ReadBy::Module)) extensions.insert(wxString(extension).Lower());
    wxString patterns;
    for (const wxString& extension : extensions) {
        if (!patterns.empty()) patterns += ';';
        patterns += "*." + extension;
    }
    // With jpg and png, `patterns` is "*.jpg;*.png", used both in the label and as the filter.
    return wxString::Format(wxS("Pictures (%s)|%s|All files (*)|*"), patterns, patterns);
}

SaveChoice PromptForSaveFile(wxWindow* parent, const SaveRequest& request)
{
    const SaveChoice choice = CurrentSavePrompt()(parent, request);
    if (!choice.path.empty()) RememberFileFolder(choice.path);
    return choice;
}

SaveFilePrompt SetSaveFilePrompt(SaveFilePrompt prompt)
{
    SaveFilePrompt previous = std::move(CurrentSavePrompt());
    // An empty prompt brings back the toolkit's dialog, so the static stays callable; the returned
    // one lets a caller restore it.
    CurrentSavePrompt() = prompt ? std::move(prompt) : SaveFilePrompt(ShowSaveDialog);
    return previous;
}
