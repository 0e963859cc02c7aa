// What Help > About shows.
#pragma once

#include <wx/aboutdlg.h>

/// The program's name, version, licence and the fonts that show the marks.
wxAboutDialogInfo AboutInfo();
