// Showing converted text in the browser pane of the main window.
#pragma once

#include <cstddef>

#include <wx/string.h>

class BrowserControl;
struct TextSetting;

/// The main window's browser pane, null while there is none.
extern BrowserControl* browserControl;

/// Makes `control` the pane previews go to (null: none), taking over its
/// load-done handler so that each preview file is removed once read.
void ConnectPreviewPane(BrowserControl* control);

/// Shows `body` (its previewed part, see below) in the browser pane as the
/// preview document, through a temporary file that is removed once the
/// pane has read it. While a document is still loading, the newest body
/// waits and is shown next, so a burst of calls costs one load at a time
/// and ends with its last text. With a text setting the document names
/// that font (see preview_document.h).
void WritePreview(const wxString& body, int fontSize, const TextSetting* font = nullptr);

/// The web view lays out and shapes every mark of a page before it shows
/// any of it, about a second for each million characters on one core, and
/// takes that core from the window meanwhile. A longer text is previewed
/// up to the end of the last row that ends within this many characters,
/// followed by a line saying how many rows are shown; Copy Text, Save Text
/// and Save Page take the whole text.
constexpr std::size_t kMostPreviewedCharacters = 1000000;

/// What the preview shows of `body`: all of it, or its first rows and the note.
wxString PreviewedPart(const wxString& body);

/// True while a preview document is loading or waiting to be shown.
bool PreviewPending();
