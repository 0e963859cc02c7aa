// `murgleimg [FILE]`: the picture named on the command line, opened once
// the window is up exactly as Open New Image opens a chosen file.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class MurgleImgFrame;

/// The file among `arguments` (those after the program's name), as an
/// absolute path, or empty when none is named. "--" ends the options, so
/// that a file whose name starts with "-" can be named after it.
wxString StartupFile(const wxArrayString& arguments);

/// Opens the file named in `arguments` in `frame` from the event loop's
/// first turn, when the window is shown; nothing when none is named.
void OpenStartupFile(MurgleImgFrame* frame, const wxArrayString& arguments);
