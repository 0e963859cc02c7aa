// What Help > About shows.
#pragma once

#include <wx/aboutdlg.h>

/// The program's name, version, licence and the fonts that show the marks.
wxAboutDialogInfo AboutInfo();

/// The program's icon beside the program `executable`: the build tree's
/// rendering (dist/icons/128 under the build folder) or the installed one
/// (share/icons/hicolor/128x128/apps two folders up); empty when neither is there.
wxString AboutIconPath(const wxString& executable);
