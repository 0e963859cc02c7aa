// Asking the user for the image to convert. The prompt is one replaceable
// function: tests put a path in its place, which the toolkit's dialog test
// hook cannot do for a file selector on this platform.
#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;

using ImageFilePrompt = std::function<wxString(wxWindow* parent)>;

/// Asks for an image file; the chosen path, or empty when the user cancelled.
wxString PromptForImageFile(wxWindow* parent);

/// Puts `prompt` in place of the file selector (an empty one restores the
/// selector) and returns the prompt it replaces.
ImageFilePrompt SetImageFilePrompt(ImageFilePrompt prompt);
