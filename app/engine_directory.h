// Finding the browser engine directory that must lie near the executable,
// and the extra plugin directory taken from the "ProgramFiles" variable.
#pragma once

#include <wx/string.h>

/// The first of exeDir + dirName, exeDir + "../" + dirName and
/// exeDir + "../../" + dirName that is a directory, where exeDir is the
/// running executable's directory with a separator at its end. The path is
/// returned as built, ".." kept; empty when none of them is a directory.
wxString LocateEngineDirectory(const wxString& dirName);

/// The same search for an executable at `executablePath`.
wxString LocateEngineDirectoryFor(const wxString& executablePath, const wxString& dirName);

/// The plugin directory below `programFiles`: a "\" is added unless the
/// value already ends with one, so "C:\Program Files\" gives no doubled
/// separator. The "\" is kept on every platform, as the value is written.
wxString PluginDirectoryFrom(const wxString& programFiles);
