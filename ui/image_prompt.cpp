/*
 * Asks for the picture through one replaceable function kept in a static; PromptForImageFile calls
 * whichever is set and remembers the folder of a non-empty answer, so a substituted prompt moves
 * that folder too.
 */
#include "image_prompt.h"

#include <wx/filedlg.h>

#include "file_prompts.h"

namespace {

wxString ShowFileSelector(wxWindow* parent)
{
    return wxFileSelector(wxS("Select an Image to Convert"), LastFileFolder(), wxEmptyString, wxEmptyString,
                          PictureFileWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent);
}

ImageFilePrompt& CurrentPrompt()
{
    static ImageFilePrompt prompt = ShowFileSelector;
    return prompt;
}

}  // namespace

wxString PromptForImageFile(wxWindow* parent)
{
    const wxString path = CurrentPrompt()(parent);
    if (!path.empty()) RememberFileFolder(path);
    return path;
}

ImageFilePrompt SetImageFilePrompt(ImageFilePrompt prompt)
{
    ImageFilePrompt previous = std::move(CurrentPrompt());
    // An empty std::function would throw when called, so the file selector goes in instead.
    CurrentPrompt() = prompt ? std::move(prompt) : ImageFilePrompt(ShowFileSelector);
    return previous;
}
