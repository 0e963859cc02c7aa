#include "site_choice.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "line_output.h"
#include "site_length.h"
#include "toolkit_text.h"

namespace {

// The most Copy buttons shown: a text that needs more is better made with
// fewer characters per row.
constexpr std::size_t kMostButtons = 10;
constexpr int kMostLimit = 999999999;

}  // namespace

SiteChoice::SiteChoice(wxWindow* parent, std::function<void(const wxString&)> copied)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("ID_PANELSITE")),
      copied_(std::move(copied))
{
    wxArrayString names;
    names.Add(_("Anywhere"));
    for (const SitePreset& site : SitePresets()) names.Add(wxString::FromUTF8(site.label));
    site_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names, 0, wxDefaultValidator,
                         wxS("ID_CHOICESITE"));
    site_->SetSelection(0);
    site_->SetToolTip(_("Cut the text into messages that fit the site's limit, as the site counts it"));
    limit_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                            kMostLimit, 1, wxS("ID_SPINSITELIMIT"));
    limit_->SetToolTip(_("This server's limit"));
    limit_->Hide();
    note_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                             wxS("ID_STATICTEXTMESSAGES"));
    buttons_ = new wxBoxSizer(wxHORIZONTAL);
    const int gap = FromDIP(4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, _("For")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(site_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(limit_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(note_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(buttons_, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);

    site_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int chosen = site_->GetSelection() - 1;
        const bool anyLimit = chosen >= 0 && SitePresets()[static_cast<std::size_t>(chosen)].anyLimit;
        if (anyLimit) limit_->SetValue(static_cast<int>(SitePresets()[static_cast<std::size_t>(chosen)].limit));
        limit_->Show(anyLimit);
        Update();
    });
    limit_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { Update(); });
    limit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
}

void SiteChoice::ShowText(const wxString& runText, const wxString& mark)
{
    runText_ = runText;
    mark_ = mark;
    Update();
}

void SiteChoice::Update()
{
    messages_.clear();
    buttons_->Clear(true);
    const int chosen = site_->GetSelection() - 1;
    wxString note;
    if (chosen >= 0 && !runText_.empty()) {
        const SitePreset& site = SitePresets()[static_cast<std::size_t>(chosen)];
        const SiteTarget target{&site, site.anyLimit ? limit_->GetValue() : site.limit};
        wxString text = ToolkitText(WithPlainLineBreaks(RunTextFrom(runText_)));
        text.Replace(wxS("\n"), RowEnd(site.breaks));
        messages_ = SplitIntoMessages(std::string(text.utf8_str()), target);
        if (messages_.empty()) note = _("A row is longer than one message: choose fewer characters per row");
        else if (messages_.size() == 1) note = _("One message:");
        else if (messages_.size() <= kMostButtons) note = wxString::Format(_("%zu messages:"), messages_.size());
        else
            note = wxString::Format(_("%zu messages: fewer characters per row make fewer"), messages_.size());
    }
    note_->SetLabel(note.empty() ? note : mark_ + note);
    for (std::size_t i = 0; i < messages_.size() && i < kMostButtons; ++i) {
        auto* copy = new wxButton(this, wxID_ANY, wxString::Format(_("Copy %zu"), i + 1), wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator,
                                  wxString::Format(wxS("ID_BUTTONCOPYMESSAGE%zu"), i + 1));
        copy->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
            if (i >= messages_.size() || !wxTheClipboard->Open()) return;
            const wxString message = wxString::FromUTF8(messages_[i]);
            wxTheClipboard->SetData(new wxTextDataObject(message));
            wxTheClipboard->Close();
            if (copied_) copied_(message);
        });
        buttons_->Add(copy, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(2));
    }
    InvalidateBestSize();
    if (GetParent()) GetParent()->Layout();
}
