// The menus and Help > About's contents.
#include "menu_bar.h"

#include <wx/aboutdlg.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/stdpaths.h>
#include <wx/menu.h>

#include "about_info.h"
#include "murgle_version.h"

// Shortcuts follow the usual desktop ones. Copy Text takes Ctrl+Shift+C:
// plain Ctrl+C stays with the preview pane, which copies its selection.
wxMenuBar* NewMenuBar()
{
    // The frame knows an entry by its identifier alone: MurgleImgFrame::CreateMenuBar binds a
    // handler to each one used here, so a new entry does nothing until it is bound there too.
    wxMenu* file = new wxMenu;
    // The toolkit reads what follows the tab as the accelerator; an entry without a tab has no
    // shortcut.
    file->Append(wxID_OPEN, wxS("&Open Image\u2026\tCtrl+O"), wxS("Open a picture and convert it"));
    file->Append(wxID_SAVEAS, wxS("&Save Text As\u2026\tCtrl+S"), wxS("Save the converted text"));
    file->Append(kMenuSavePage, wxS("Save &Page As\u2026"), wxS("Save the preview document"));
    file->Append(kMenuExportPicture, wxS("&Export Picture\u2026"),
                 wxS("Save the text as a picture, drawn as its font draws it"));
    // The export draws with the font the result was made for, and a new window has no result yet.
    file->Enable(kMenuExportPicture, false);
    file->AppendSeparator();
    file->Append(wxID_EXIT, wxS("&Quit\tCtrl+Q"));

    wxMenu* edit = new wxMenu;
    edit->Append(wxID_UNDO, wxS("&Undo Cancel\tCtrl+Z"), wxS("Show the last complete result again after a stopped run"));
    edit->Enable(wxID_UNDO, false);
    edit->AppendSeparator();
    edit->Append(kMenuCopyText, wxS("&Copy Text\tCtrl+Shift+C"),
                 wxS("Copy the whole converted text with plain line breaks"));
    edit->Append(kMenuPasteImage, wxS("&Paste Image\tCtrl+V"),
                 wxS("Convert the picture on the clipboard"));

    wxMenu* view = new wxMenu;
    // The first plus joins the modifier to the key; the last character, plus or minus, is the key
    // itself.
    view->Append(wxID_ZOOM_IN, wxS("Zoom &In\tCtrl++"));
    view->Append(wxID_ZOOM_OUT, wxS("Zoom &Out\tCtrl+-"));
    view->Append(wxID_ZOOM_100, wxS("&Normal Size\tCtrl+0"));

    wxMenu* help = new wxMenu;
    help->Append(wxID_ABOUT, wxS("&About"));

    // The bar owns the menus appended to it, and the frame owns the bar once it is set, so nothing
    // here is deleted by hand.
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, wxS("&File"));
    bar->Append(edit, wxS("&Edit"));
    bar->Append(view, wxS("&View"));
    bar->Append(help, wxS("&Help"));
    return bar;
}

wxAboutDialogInfo AboutInfo()
{
    wxAboutDialogInfo info;
    info.SetName(wxS("Murgle-Image Creator"));
    // wxS works on a literal at compile time, so the MURGLE_ macros used here must expand to
    // string literals.
    info.SetVersion(wxS(MURGLE_VERSION));
    info.SetDescription(
        wxS("Turns a picture into text art: a root character per cell followed by the Unicode combining marks "
            "whose ink falls on its dark pixels.\n\n"
            "The marks (U+0300 to U+036F) show only with a font that covers them, such as GNU FreeFont "
            "(FreeSerif, FreeSans, FreeMono; Debian's fonts-freefont-ttf). Where they show as boxes, install "
            "such a font."));
    info.SetLicence(wxString::Format(wxS("%s licence: the full text is in the file LICENSE of the sources, and "
                                         "installed as /usr/share/doc/murgleimg/copyright."),
                                     wxS(MURGLE_LICENSE)));
    info.SetWebSite(wxS(MURGLE_HOMEPAGE));
    // GTK looks the icon up by name in the icon theme, where a program run
    // from its build tree has none.
    const wxString icon = AboutIconPath(wxStandardPaths::Get().GetExecutablePath());
    // With no file found the icon stays unset, rather than being set to an invalid one.
    if (!icon.empty()) info.SetIcon(wxIcon(icon, wxBITMAP_TYPE_PNG));
    return info;
}

wxString AboutIconPath(const wxString& executable)
{
    // GetPath ends without a separator, so each candidate begins with a slash.
    const wxString folder = wxFileName(executable).GetPath();
    // The icon beside the program is tried first, then one two levels up: for a program in
    // /usr/lib/murgleimg the second path becomes
    // /usr/share/icons/hicolor/128x128/apps/murgleimg.png once its dots are resolved.
    const wxString candidates[] = {
        folder + wxS("/dist/icons/128/murgleimg.png"),
        folder + wxS("/../../share/icons/hicolor/128x128/apps/murgleimg.png"),
    };
    for (const wxString& candidate : candidates) {
        wxFileName icon(candidate);
        icon.Normalize(wxPATH_NORM_DOTS);  // the link from bin/ may not be the program's own folder
        if (icon.FileExists()) return icon.GetFullPath();
    }
    // The empty path is how AboutInfo learns that neither place has the icon.
    return wxString();
}
