/*
 * Turns the chosen site, its limit and the number of messages into a SiteRequest, cuts the shown
 * text into messages for it and offers Copy buttons for them. A change the user makes goes through
 * Changed, which rebuilds messages and buttons in Update and then calls the change handler;
 * ShowText and Restore run Update without that handler. The buttons find their text in messages_
 * by index, so Update replaces both together. Entry 0 of the choice is Anywhere, so entry n stands
 * for SitePresets()[n - 1].
 */
#include "site_choice.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/confbase.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "site_length.h"
#include "toolkit_text.h"
#include "utf8_text.h"

namespace {

// The most Copy buttons shown: a text that needs more is better made with
// fewer characters per row. It is also the most messages the fit is asked for.
constexpr std::size_t kMostButtons = 10;
// The top of the limit spin's range, and the largest kept limit Restore accepts. It fits a 32-bit
// int, so a long checked against it can be cast without loss.
constexpr int kMostLimit = 999999999;

}  // namespace

SiteChoice::SiteChoice(wxWindow* parent, std::function<void(const wxString&)> copied)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("ID_PANELSITE")),
      copied_(std::move(copied))
{
    wxArrayString names;
    names.Add(_("Anywhere"));
    // The table's order is the order of the entries, moved on by one for Anywhere: the entry at
    // index 2 is SitePresets()[1]. Request, ShowSiteControls and Restore count on this.
    for (const SitePreset& site : SitePresets()) names.Add(wxString::FromUTF8(site.label));
    site_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names, 0, wxDefaultValidator,
                         wxS("ID_CHOICESITE"));
    site_->SetSelection(0);
    site_->SetToolTip(_("Fit the characters per row to the site's limit, as the site counts it, and cut the text "
                        "into messages that each fit"));
    limit_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                            kMostLimit, 1, wxS("ID_SPINSITELIMIT"));
    limit_->SetToolTip(_("This server's limit"));
    limit_->Hide();
    partsLabel_ = new wxStaticText(this, wxID_ANY, _("in"));
    parts_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                            static_cast<int>(kMostButtons), 1, wxS("ID_SPINSITEPARTS"));
    parts_->SetToolTip(_("The most messages the picture may take: more give more characters per row"));
    partsLabel_->Hide();
    parts_->Hide();
    fit_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            wxS("ID_STATICTEXTSITEFIT"));
    note_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                             wxS("ID_STATICTEXTMESSAGES"));
    // Empty until Update fills it. It is nested in the row, so the buttons come and go without the
    // other controls being added again.
    buttons_ = new wxBoxSizer(wxHORIZONTAL);
    const int gap = FromDIP(4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, _("For")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(site_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(limit_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(partsLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(parts_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(fit_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(note_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(buttons_, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);

    // The handlers are bound after the controls have their first values, so nothing set above
    // reaches Changed.
    site_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int chosen = site_->GetSelection() - 1;
        // A site that takes any limit starts from the table's limit for it, not from what the spin
        // held before. This comes ahead of Changed, whose Update reads the spin through Request.
        if (chosen >= 0 && SitePresets()[static_cast<std::size_t>(chosen)].anyLimit)
            limit_->SetValue(static_cast<int>(SitePresets()[static_cast<std::size_t>(chosen)].limit));
        ShowSiteControls();
        Changed();
    });
    limit_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { Changed(); });
    // Typing in the field is heard as well as the arrows, so the messages follow each edit. One
    // step may arrive as both events, and Changed then runs again for the same value.
    limit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Changed(); });
    parts_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { Changed(); });
    parts_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Changed(); });
}

SiteRequest SiteChoice::Request() const
{
    SiteRequest request;
    const int chosen = site_->GetSelection() - 1;
    // Anywhere gives 0 - 1 = -1, and no selection at all gives -2; both return a request with a
    // null site, for which Chosen() is false.
    if (chosen < 0) return request;
    const SitePreset& site = SitePresets()[static_cast<std::size_t>(chosen)];
    // The target keeps a pointer into the table, and SiteRequest compares sites by that address,
    // so the table's entries must stay where they are.
    request.target = SiteTarget{&site, site.anyLimit ? limit_->GetValue() : site.limit};
    // One message is asked for as 0, the value SiteRequest has for it: the spin's 1 becomes 0,
    // while 3 stays 3.
    request.parts = parts_->GetValue() > 1 ? parts_->GetValue() : 0;
    return request;
}

// Lays nothing out itself: Changed and Restore both call Update afterwards, which has the parent
// make room for what was shown or hidden.
void SiteChoice::ShowSiteControls()
{
    const int chosen = site_->GetSelection() - 1;
    limit_->Show(chosen >= 0 && SitePresets()[static_cast<std::size_t>(chosen)].anyLimit);
    partsLabel_->Show(chosen >= 0);
    parts_->Show(chosen >= 0);
}

void SiteChoice::Changed()
{
    // The shown text's messages follow at once; the fit, which converts
    // the picture a few times, comes with the next run.
    Update();
    if (changed_) changed_();
}

void SiteChoice::ShowFit(const wxString& note)
{
    // The same note again costs no new layout of the parent.
    if (note == fit_->GetLabel()) return;
    fit_->SetLabel(note);
    InvalidateBestSize();
    if (GetParent()) GetParent()->Layout();
}

// Text and mark are kept so that Update can cut the same text anew when only the site, limit or
// number of messages changes.
void SiteChoice::ShowText(const wxString& runText, const wxString& mark)
{
    runText_ = runText;
    mark_ = mark;
    Update();
}

void SiteChoice::Update()
{
    messages_.clear();
    // The true destroys the button windows too, not just their places in the sizer.
    buttons_->Clear(true);
    const SiteRequest request = Request();
    wxString note;
    if (request.Chosen() && !runText_.empty()) {
        // The site's line breaks go in before the split, so that the text is measured as it will
        // be posted. SiteFitting takes the same steps for its probes.
        const std::u32string posted = PostedText(RunTextFrom(runText_), request.target.site->breaks);
        messages_ = SplitIntoMessages(ToUtf8(posted), request.target);
        // The text is not empty here, so no messages at all is read as a row that does not fit.
        if (messages_.empty()) note = _("A row is longer than one message: choose fewer characters per row");
        else if (messages_.size() == 1) note = _("One message:");
        else if (messages_.size() <= kMostButtons) note = wxString::Format(_("%zu messages:"), messages_.size());
        else
            note = wxString::Format(_("%zu messages: fewer characters per row make fewer"), messages_.size());
    }
    // The mark is shown only along with a note, never alone.
    note_->SetLabel(note.empty() ? note : mark_ + note);
    // With 12 messages the note says 12 and the buttons run from Copy 1 to Copy 10; messages_
    // still holds all 12.
    for (std::size_t i = 0; i < messages_.size() && i < kMostButtons; ++i) {
        auto* copy = new wxButton(this, wxID_ANY, wxString::Format(_("Copy %zu"), i + 1), wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator,
                                  wxString::Format(wxS("ID_BUTTONCOPYMESSAGE%zu"), i + 1));
        copy->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
            if (i >= messages_.size() || !wxTheClipboard->Open()) return;
            const wxString message = wxString::FromUTF8(messages_[i]);
            // The clipboard takes ownership of the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(message));
            wxTheClipboard->Close();
            if (copied_) copied_(message);
        });
        buttons_->Add(copy, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(2));
    }
    InvalidateBestSize();
    if (GetParent()) GetParent()->Layout();
}

void SiteChoice::Remember(wxConfigBase& config, const wxString& group) const
{
    const SiteRequest request = Request();
    // By its --for word, so that a site added to the table moves no other.
    config.Write(group + wxS("For"), request.Chosen() ? wxString::FromUTF8(request.target.site->name) : wxString());
    // With a fixed-limit site or Anywhere nothing is written, and a limit kept earlier stays in
    // the configuration.
    if (request.Chosen() && request.target.site->anyLimit) config.Write(group + wxS("ForLimit"), request.target.limit);
    config.Write(group + wxS("ForMessages"), parts_->GetValue());
}

void SiteChoice::Restore(const wxConfigBase& config, const wxString& group)
{
    wxString name;
    if (config.Read(group + wxS("For"), &name)) {
        // An empty name is how Remember writes Anywhere, so it is entry 0 at once. Otherwise -1
        // means not found yet; a name that is not in the table leaves it so, and the selection is
        // untouched.
        int entry = name.empty() ? 0 : -1;
        for (std::size_t i = 0; i < SitePresets().size() && entry < 0; ++i)
            if (name == wxString::FromUTF8(SitePresets()[i].name)) entry = static_cast<int>(i) + 1;
        if (entry >= 0) {
            site_->SetSelection(entry);
            // The table's limit goes in first; a kept ForLimit, read below, then replaces it.
            if (entry > 0 && SitePresets()[static_cast<std::size_t>(entry - 1)].anyLimit)
                limit_->SetValue(static_cast<int>(SitePresets()[static_cast<std::size_t>(entry - 1)].limit));
        }
    }
    long value;
    // The value is looked at only when Read found one, and its range is checked as a long before
    // the cast: 0 or 1000000000 leaves the spin alone.
    if (config.Read(group + wxS("ForLimit"), &value) && value >= 1 && value <= kMostLimit)
        limit_->SetValue(static_cast<int>(value));
    if (config.Read(group + wxS("ForMessages"), &value) && value >= 1 && value <= static_cast<long>(kMostButtons))
        parts_->SetValue(static_cast<int>(value));
    ShowSiteControls();
    Update();
}
