// Edit > Copy Text and Edit > Paste Image: the whole text to the clipboard
// exactly as converted, and a picture from it.
#include <glib-object.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>

#include "window_settings.h"
#include "decoder_notes.h"
#include "line_output.h"
#include "murgleimg_frame.h"
#include "paced_controls.h"
#include "toolkit_text.h"

bool MurgleImgFrame::HaveFinishedText()
{
    // During a run the text is still growing, and the status bar is the run's.
    if (running_) {
        wxBell();
        return false;
    }
    if (conversionSettings.runText.empty()) {
        statusBar->SetStatusText(wxS("There is no converted text yet: open a picture first."));
        return false;
    }
    return true;
}

void MurgleImgFrame::OnCopyTextMenu(wxCommandEvent&)
{
    if (!HaveFinishedText()) return;
    // Chats and posts take line feeds, not "<br/>"; no-break spaces stay as
    // they are (a copy from the preview's own selection goes the same way).
    const wxString text = ToolkitText(WithPlainLineBreaks(RunTextFrom(conversionSettings.runText)));
    if (!wxTheClipboard->Open()) {
        wxMessageBox(wxS("The clipboard could not be opened; nothing was copied."), wxS("Copy Text"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    NoteCopied(text);
}

void MurgleImgFrame::OnPasteImageMenu(wxCommandEvent&)
{
    // The shortcut is the window's, taken before the focused control sees
    // the key; in a field one types in (the split size) Ctrl+V pastes text.
    wxWindow* focus = FindFocus();
    if (wxTextEntry* entry = dynamic_cast<wxTextEntry*>(focus)) {
        entry->Paste();
        return;
    }
    if (wxDynamicCast(focus, wxSpinCtrl)) {
        // GTK's spin button is a text entry, though not the toolkit's.
        g_signal_emit_by_name(focus->GetHandle(), "paste-clipboard");
        return;
    }
    PastePicture();
}

bool MurgleImgFrame::PastePicture()
{
    if (RefuseWhileRunning()) return false;
    wxImage picture;
    wxString file;
    DecoderNotes notes;
    if (wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(wxDF_BITMAP)) {
            wxBitmapDataObject data;
            if (wxTheClipboard->GetData(data) && data.GetBitmap().IsOk()) picture = data.GetBitmap().ConvertToImage();
        } else if (wxTheClipboard->IsSupported(wxDF_FILENAME)) {
            // A picture file copied in a file manager.
            wxFileDataObject data;
            if (wxTheClipboard->GetData(data) && !data.GetFilenames().empty()) file = data.GetFilenames()[0];
        }
        wxTheClipboard->Close();
    }
    if (!file.empty()) return OpenPictureFile(file);
    if (!picture.IsOk()) {
        wxMessageBox(wxS("The clipboard holds no picture.\nCopy a picture or take a screenshot to the clipboard "
                         "first."),
                     wxS("Paste Image"), wxOK | wxICON_ERROR, this);
        return false;
    }
    TakePicture(picture);
    // Said after the run's figures, and at once.
    pictureNote_ = notes.Text();
    if (!pictureNote_.empty()) statusBar->SetStatusText(pictureNote_);
    return ConvertNewPicture();
}
