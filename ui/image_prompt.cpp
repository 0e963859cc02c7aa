#include "image_prompt.h"

#include <wx/filedlg.h>

namespace {

wxString ShowFileSelector(wxWindow* parent)
{
    return wxFileSelector(wxS("Select an Image to Convert"), wxEmptyString, wxEmptyString, wxEmptyString,
                          wxS("Any Image File|*.*"), wxFD_OPEN, parent);
}

ImageFilePrompt& CurrentPrompt()
{
    static ImageFilePrompt prompt = ShowFileSelector;
    return prompt;
}

}  // namespace

wxString PromptForImageFile(wxWindow* parent)
{
    return CurrentPrompt()(parent);
}

ImageFilePrompt SetImageFilePrompt(ImageFilePrompt prompt)
{
    ImageFilePrompt previous = std::move(CurrentPrompt());
    CurrentPrompt() = prompt ? std::move(prompt) : ImageFilePrompt(ShowFileSelector);
    return previous;
}
