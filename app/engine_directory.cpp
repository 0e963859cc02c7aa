#include "engine_directory.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString LocateEngineDirectoryFor(const wxString& executablePath, const wxString& dirName)
{
    const wxString separator(wxFileName::GetPathSeparator());
    // A path without a separator, or with one only at its start, leaves the
    // lone separator: the candidates then lie in the root.
    const std::size_t cut = executablePath.rfind(separator);
    const wxString exeDir = executablePath.substr(0, cut == wxString::npos ? 0 : cut) + separator;
    const wxString up = wxS("..") + separator;
    for (const wxString& candidate : {exeDir + dirName, exeDir + up + dirName, exeDir + up + up + dirName}) {
        if (wxDirExists(candidate)) return candidate;
    }
    return wxString();
}

wxString LocateEngineDirectory(const wxString& dirName)
{
    return LocateEngineDirectoryFor(wxStandardPaths::Get().GetExecutablePath(), dirName);
}

wxString PluginDirectoryFrom(const wxString& programFiles)
{
    wxString dir = programFiles;
    if (dir.empty() || dir.Last() != wxT('\\')) dir += wxT('\\');
    return dir + wxS("Mozilla Firefox\\plugins");
}
