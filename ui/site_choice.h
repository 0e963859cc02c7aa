// The window's For choice: where the text is posted. With a site chosen,
// the picture's characters per row are fitted so that the text, as the
// site counts it, fits one message, or the number of messages asked for
// (the user's own count is the most tried); the finished text is cut at
// row ends into messages with the site's line breaks, and each message
// has a Copy button of its own. The sites are the converter's --for table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "site_presets.h"

class wxBoxSizer;
class wxChoice;
class wxConfigBase;
class wxSpinCtrl;
class wxStaticText;

/// Where the text is posted, as the For choice asks.
struct SiteRequest {
    SiteTarget target;  ///< target.site null: Anywhere
    int parts = 0;      ///< the most messages the text may take; 0: one, as --for without --parts
    bool Chosen() const { return target.site != nullptr; }
    bool operator==(const SiteRequest& o) const
    {
        return target.site == o.target.site && target.limit == o.target.limit && parts == o.parts;
    }
    bool operator!=(const SiteRequest& o) const { return !(*this == o); }
};

class SiteChoice : public wxPanel {
public:
    /// `copied` is called with each message a Copy button puts on the
    /// clipboard.
    SiteChoice(wxWindow* parent, std::function<void(const wxString&)> copied);

    /// Called when the site, its limit or the number of messages changes:
    /// the columns are fitted anew.
    void SetChangeHandler(std::function<void()> changed) { changed_ = std::move(changed); }

    /// The site as chosen, with its limit and the number of messages.
    SiteRequest Request() const;

    /// What the fit of the characters per row found for the shown text
    /// ("fitted: 62 per row"), or what Calculate would do; empty for none.
    void ShowFit(const wxString& note);

    /// The run's text (rows ended with <br/>), cut into messages for the
    /// chosen site; `mark` (a partial or out-of-date text's word) goes
    /// before the count of messages.
    void ShowText(const wxString& runText, const wxString& mark);

    /// The messages as offered, each as copied (UTF-8); empty with no site.
    const std::vector<std::string>& Messages() const { return messages_; }

    /// Keeps the site, its limit and the number of messages under `group`;
    /// takes them back, leaving alone what was never kept or is unknown.
    void Remember(wxConfigBase& config, const wxString& group) const;
    void Restore(const wxConfigBase& config, const wxString& group);

private:
    /// The controls follow the chosen site: the limit spin for a site that
    /// takes any limit, the messages spin for any site.
    void ShowSiteControls();
    void Update();
    void Changed();

    std::function<void(const wxString&)> copied_;
    std::function<void()> changed_;
    wxChoice* site_;
    wxSpinCtrl* limit_;
    wxStaticText* partsLabel_;
    wxSpinCtrl* parts_;
    wxStaticText* fit_;
    wxStaticText* note_;
    wxBoxSizer* buttons_;
    wxString runText_;
    wxString mark_;
    std::vector<std::string> messages_;
};
