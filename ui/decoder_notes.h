// While one lives, what the toolkit's decoders log goes to it instead of
// the window's log target, which shows every warning in a modal box at the
// next idle moment. A harmless warning (a PNG's colour profile that libpng
// finds odd) is worth a note in the status bar, not a dialog to dismiss.
#pragma once

#include <wx/log.h>

class DecoderNotes : public wxLog {
public:
    DecoderNotes() : previous_(wxLog::SetActiveTarget(this)) {}
    ~DecoderNotes() override { wxLog::SetActiveTarget(previous_); }
    DecoderNotes(const DecoderNotes&) = delete;
    DecoderNotes& operator=(const DecoderNotes&) = delete;

    /// What was logged, one note after another; empty when nothing was.
    const wxString& Text() const { return text_; }

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        if (!text_.empty()) text_ += wxS("; ");
        text_ += message;
    }

private:
    wxLog* previous_;
    wxString text_;
};
