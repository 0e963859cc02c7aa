#include "preview_file.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "preview_document.h"
#include "toolkit_text.h"

const wxString kPreviewFilePrefix = wxS("MurgleImg-");

namespace {

bool WriteAll(wxFile& file, const std::string& bytes)
{
    return file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Flush();
}

}  // namespace

wxString WritePreviewFile(const wxString& body, int fontSize, const TextSetting* font)
{
    // The toolkit creates the empty file when it picks the name. The web
    // view recognises the document as XHTML from its content, so the name
    // needs no extension.
    wxFile file;
    const wxString path = wxFileName::CreateTempFileName(
        wxFileName(wxFileName::GetTempDir(), kPreviewFilePrefix).GetFullPath(), &file);
    if (path.empty()) return wxString();
    if (!WriteAll(file, BuildPreviewDocument(RunTextFrom(body), fontSize, font))) {
        wxLogError(wxS("Could not write the preview file \"%s\"."), path);
        file.Close();
        wxRemoveFile(path);
        return wxString();
    }
    return path;
}
