// Keeps what the toolkit's image handlers log while they decode, so that a
// failure can be told in one line and a success stays quiet.
#pragma once

#include <wx/log.h>

class CollectingLog : public wxLog {
public:
    wxString lastError;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error) lastError = msg;
    }
};
