#include "murgleimg_app.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>  // declares the generic box too
#include <wx/utils.h>

#include "browser_control.h"
#include "engine_directory.h"
#include "murgleimg_frame.h"
#include "sandboxed_decode.h"
#include "startup_file.h"

wxIMPLEMENT_APP_NO_MAIN(MurgleImgApp);

int main(int argc, char** argv)
{
    // Before the toolkit or anything else starts a thread (see
    // decoder_server.h).
    StartDecoderServer();
    return wxEntry(argc, argv);
}

bool MurgleImgApp::OnInit()
{
    // The base class's OnInit, which would parse the arguments as options,
    // is not called: the one argument is a picture to open.
    const wxString enginePath = LocateEngineDirectory(wxS("xulrunner"));
    if (enginePath.empty()) {
        // GTK's own message box leaves out a caption that reads "Message",
        // the toolkit's default one; the toolkit's generic box shows it.
        wxGenericMessageDialog box(nullptr, wxS("Could not find xulrunner directory"), wxS("Message"),
                                   wxOK | wxCENTRE);
        box.ShowModal();
        return false;
    }

    wxString programFiles;
    wxGetEnv(wxS("ProgramFiles"), &programFiles);
    // Neither result is checked: without plugins or with a missing web view
    // the window still comes up, only the preview pane stays empty.
    BrowserControl::RegisterPluginDirectory(PluginDirectoryFrom(programFiles));
    BrowserControl::InitialiseEngine(enginePath);

    wxInitAllImageHandlers();

    // The settings kept between launches, where the desktop keeps them:
    // $XDG_CONFIG_HOME/murgleimg.conf, ~/.config/murgleimg.conf without it.
    wxString configHome;
    if (!wxGetEnv(wxS("XDG_CONFIG_HOME"), &configHome) || configHome.empty())
        configHome = wxFileName(wxGetHomeDir(), wxS(".config")).GetFullPath();
    wxFileName::Mkdir(configHome, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxConfigBase::Set(new wxFileConfig(wxS("murgleimg"), wxEmptyString,
                                       wxFileName(configHome, wxS("murgleimg.conf")).GetFullPath(), wxEmptyString,
                                       wxCONFIG_USE_LOCAL_FILE));

    MurgleImgFrame* frame = new MurgleImgFrame(nullptr, -1);
    frame->Show();
    SetTopWindow(frame);
    wxArrayString arguments;
    for (int i = 1; i < argc; ++i) arguments.Add(argv[i]);
    OpenStartupFile(frame, arguments);
    return true;
}
