// The window's For choice: where the text is posted. With a site chosen,
// the finished text is cut at row ends into messages that each fit the
// site's limit as the site counts it, with the site's line breaks, and each
// message has a Copy button of its own. The sites are the converter's
// --for table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

class wxBoxSizer;
class wxChoice;
class wxSpinCtrl;
class wxStaticText;

class SiteChoice : public wxPanel {
public:
    /// `copied` is called with each message a Copy button puts on the
    /// clipboard.
    SiteChoice(wxWindow* parent, std::function<void(const wxString&)> copied);

    /// The run's text (rows ended with <br/>), cut into messages for the
    /// chosen site; `mark` (a partial or out-of-date text's word) goes
    /// before the count of messages.
    void ShowText(const wxString& runText, const wxString& mark);

    /// The messages as offered, each as copied (UTF-8); empty with no site.
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    void Update();

    std::function<void(const wxString&)> copied_;
    wxChoice* site_;
    wxSpinCtrl* limit_;
    wxStaticText* note_;
    wxBoxSizer* buttons_;
    wxString runText_;
    wxString mark_;
    std::vector<std::string> messages_;
};
