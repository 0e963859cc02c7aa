/*
 * Builds the strip of controls that decides how a picture is prepared and in what form its text is
 * copied, and turns their state into options when asked. A control that alters the picture ends in
 * Changed(), which calls the callback given at construction; the line break box goes through a
 * handler of its own. ShowTextLength keeps the last run's text, and the Copy button and the line
 * break box work from that kept text. The row count stays disabled until FollowPicture is called,
 * and it follows the picture until the user sets it.
 */
#include "preparation_ui.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/confbase.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "black_white.h"
#include "font_list.h"
#include "line_output.h"
#include "picture_image.h"
#include "window_settings.h"
#include "prepared_size.h"
#include "site_choice.h"
#include "text_figures.h"
#include "toolkit_text.h"

namespace {

// The tone choice's entries, in ToneMode's order.
const wxString kToneNames[] = {wxS("Off (colours)"), wxS("Threshold"), wxS("Automatic"), wxS("Dither")};
// The slider starts here, but its number label is built with the text "128", so both have to
// change together.
constexpr int kDefaultThreshold = 128;

wxStaticText* Heading(wxWindow* parent, const wxString& label)
{
    wxStaticText* text = new wxStaticText(parent, wxID_ANY, label);
    wxFont font = text->GetFont();
    font.MakeBold();
    text->SetFont(font);
    return text;
}

}  // namespace

// The controls are children of this pane, which deletes them, so the member pointers own nothing.
// Handlers are bound at the end, once the controls have their first values, so building the pane
// reports no change.
PreparationPane::PreparationPane(wxWindow* parent, std::function<void(bool)> changed)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("ID_PANELPREPARE")),
      changed_(std::move(changed))
{
    // A strip above the picture, its groups flowing onto as many rows as the
    // pane's width needs, so that none is cut off or overlaps another.
    auto* strip = new wxWrapSizer(wxHORIZONTAL);
    const int gap = FromDIP(4);
    // The strip wraps whole groups: a heading, its control and its number move to the next row
    // together.
    auto group = [&](std::initializer_list<wxWindow*> windows) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* w : windows) row->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        strip->Add(row, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    };
    // A provisional range; FollowPicture sets the lower end to what the grid needs.
    columns_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                              kColumnsMax, 1, wxS("ID_SPINCOLUMNS"));
    columns_->Disable();  // until a picture gives its own count
    group({Heading(this, _("Characters per row")), columns_});
    tone_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(kToneNames), kToneNames, 0,
                         wxDefaultValidator, wxS("ID_CHOICETONE"));
    tone_->SetSelection(0);
    group({Heading(this, _("Black and white")), tone_});
    threshold_ = new wxSlider(this, wxID_ANY, kDefaultThreshold, 1, 255, wxDefaultPosition, wxSize(FromDIP(110), -1),
                              wxSL_HORIZONTAL, wxDefaultValidator, wxS("ID_SLIDERTHRESHOLD"));
    threshold_->Disable();
    thresholdValue_ = new wxStaticText(this, wxID_ANY, wxS("128"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxS("ID_STATICTEXTTHRESHOLD"));
    // Room for four digits, more than the slider's 255 needs, so going from 99 to 100 does not
    // shift the neighbouring controls.
    thresholdValue_->SetMinSize(GetTextExtent(wxS("2550")));
    group({new wxStaticText(this, wxID_ANY, _("Threshold")), threshold_, thresholdValue_});
    invert_ = new wxCheckBox(this, wxID_ANY, _("Invert"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             wxS("ID_CHECKBOXINVERT"));
    group({invert_});
    // The first entry is no font: the built-in marks, as without --font.
    wxArrayString fonts;
    // FontName and Restore rely on this being entry 0: they take a font from entries above 0.
    fonts.Add(_("None (built-in marks)"));
    for (const std::string& family : FontsWithMarks()) fonts.Add(wxString::FromUTF8(family));
    font_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, fonts, 0, wxDefaultValidator,
                         wxS("ID_CHOICEFONT"));
    font_->SetSelection(0);
    font_->SetToolTip(_("Make the text for this font: the marks are chosen from its own ink"));
    group({Heading(this, _("Font")), font_});
    plainBreaks_ = new wxCheckBox(this, wxID_ANY, _("Plain line breaks"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxS("ID_CHECKBOXPLAIN"));
    plainBreaks_->SetToolTip(_("Rows end with a line break instead of <br/>, for chats that show <br/> as written"));
    copy_ = new wxButton(this, wxID_ANY, _("Copy text"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         wxS("ID_BUTTONCOPY"));
    copy_->Disable();
    length_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                               wxS("ID_STATICTEXTLENGTH"));
    group({plainBreaks_, copy_});
    group({length_});
    // The lambda looks at copied_ when it is called, so a handler set after construction is still
    // reached.
    site_ = new SiteChoice(this, [this](const wxString& message) { if (copied_) copied_(message); });
    group({site_});
    // A photograph converted with its colours as they are comes out as a
    // dark block: the line says so and sets the mode that reads best.
    hint_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("ID_PANELHINT"));
    auto* hintRow = new wxBoxSizer(wxHORIZONTAL);
    hintRow->Add(new wxStaticText(hint_, wxID_ANY, _("A photograph reads best in black and white:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    auto* useDither = new wxButton(hint_, wxID_ANY, _("Use Dither"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                   wxDefaultValidator, wxS("ID_BUTTONDITHER"));
    hintRow->Add(useDither, 0, wxALIGN_CENTER_VERTICAL);
    hint_->SetSizer(hintRow);
    hint_->Hide();
    strip->Add(hint_, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    SetSizer(strip);
    // SetSelection sends no event, so the tone handler is called by hand: the offer goes away, the
    // slider's state follows and the change is reported, as for a pick by the user.
    useDither->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        tone_->SetSelection(static_cast<int>(ToneMode::Dither));
        wxCommandEvent chosen(wxEVT_CHOICE, tone_->GetId());
        OnToneChoice(chosen);
    });

    // Arrows and typing arrive as different events, and one step may raise both, so the receiver
    // of `changed` must expect several calls for one new count.
    columns_->Bind(wxEVT_SPINCTRL, &PreparationPane::OnColumns, this);
    columns_->Bind(wxEVT_TEXT, &PreparationPane::OnColumns, this);
    tone_->Bind(wxEVT_CHOICE, &PreparationPane::OnToneChoice, this);
    // The level shows as the thumb moves; the picture, which takes a pass
    // over the whole loaded picture, is made again once it is let go.
    threshold_->Bind(wxEVT_SLIDER, &PreparationPane::OnThresholdSlider, this);
    threshold_->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent&) { Changed(); });
    invert_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Changed(); });
    // Line breaks do not alter the picture, so this reports to the form handler instead of
    // Changed(). With a text kept, its figures are counted again in the new form.
    plainBreaks_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (!lastText_.empty()) ShowTextLength(lastText_, lastMark_);
        if (formChanged_) formChanged_();
    });
    copy_->Bind(wxEVT_BUTTON, &PreparationPane::OnCopy, this);
    font_->Bind(wxEVT_CHOICE, &PreparationPane::OnFontChoice, this);
}

PreparationOptions PreparationPane::Options(int pictureWidth, const RunOptions& grid) const
{
    PreparationOptions options;
    const int own = RunColumns(pictureWidth, grid);
    // The field's range dates from the last FollowPicture, while `grid` may need more columns. If
    // the field holds 5 and the grid's fewest is 8, 8 is used.
    const int columns = std::max(columns_->GetValue(), FewestColumns(grid));
    // 0 stands for no scaling. With an own count of 120, a field at 120 gives 0 and one at 80
    // gives 80. An own count above kColumnsMax shows as the maximum, differs from it and so is
    // scaled down.
    options.columns = columns == own ? 0 : columns;
    // The entry's index is the ToneMode value. No selection is -1, which becomes 0, colours.
    options.tone = static_cast<ToneMode>(std::max(0, tone_->GetSelection()));
    options.threshold = threshold_->GetValue();
    options.invert = invert_->IsChecked();
    return options;
}

void PreparationPane::FollowPicture(int pictureWidth, const RunOptions& grid)
{
    // The range comes first, so that the count set below is held to the new grid's limits, not the
    // old ones.
    columns_->SetRange(FewestColumns(grid), kColumnsMax);
    columns_->Enable();
    if (columnsChosen_) return;
    // Setting the value can raise the same text event as typing. Without this flag OnColumns would
    // take it for the user's choice, and the count would stop following later pictures.
    following_ = true;
    columns_->SetValue(std::min(RunColumns(pictureWidth, grid), kColumnsMax));
    following_ = false;
}

// Keys are joined to `group` as they are, so it has to end in a slash: "/Settings/" gives
// "/Settings/Tone". The row count is not written here.
void PreparationPane::Remember(wxConfigBase& config, const wxString& group) const
{
    config.Write(group + wxS("Tone"), tone_->GetSelection());
    config.Write(group + wxS("Threshold"), threshold_->GetValue());
    config.Write(group + wxS("Invert"), invert_->GetValue());
    config.Write(group + wxS("PlainLineBreaks"), plainBreaks_->GetValue());
    // Kept by name, not by index, because the list depends on the fonts found at launch.
    config.Write(group + wxS("Font"), FontName());
    site_->Remember(config, group);
}

// Sets the controls without calling Changed(). The font handler has to be set beforehand,
// otherwise a kept font is taken without asking it.
void PreparationPane::Restore(const wxConfigBase& config, const wxString& group)
{
    long tone;
    // The file may hold any number: with four tones, 0 to 3 are taken and 4 leaves the choice
    // alone.
    if (config.Read(group + wxS("Tone"), &tone) && tone >= 0 && tone < static_cast<long>(WXSIZEOF(kToneNames)))
        tone_->SetSelection(static_cast<int>(tone));
    // Runs after the tone is settled, whether or not one was stored, so the slider is enabled for
    // the Threshold tone alone.
    threshold_->Enable(tone_->GetSelection() == static_cast<int>(ToneMode::Threshold));
    long level;
    if (config.Read(group + wxS("Threshold"), &level) && level >= 1 && level <= 255) {
        threshold_->SetValue(static_cast<int>(level));
        // SetValue raises no slider event, so the label is written here too.
        thresholdValue_->SetLabel(wxString::Format(wxS("%ld"), level));
    }
    bool value;
    if (config.Read(group + wxS("Invert"), &value)) invert_->SetValue(value);
    if (config.Read(group + wxS("PlainLineBreaks"), &value)) plainBreaks_->SetValue(value);
    // A font kept from before that is gone, or can no longer be taken, is none.
    wxString font;
    if (config.Read(group + wxS("Font"), &font) && !font.empty()) {
        const int entry = font_->FindString(font, true);
        // A font not in the list gives -1 and the first entry is 0; both mean no font.
        if (entry > 0 && (!takeFont_ || takeFont_(font))) {
            font_->SetSelection(entry);
            // Must follow the selection, or a refused pick later would fall back to an older
            // entry.
            fontEntry_ = entry;
        }
    }
    site_->Restore(config, group);
}

SiteRequest PreparationPane::SiteAsked() const
{
    return site_->Request();
}

void PreparationPane::ShowSiteFit(const wxString& note)
{
    site_->ShowFit(note);
}

wxString PreparationPane::FontName() const
{
    return font_->GetSelection() > 0 ? font_->GetStringSelection() : wxString();
}

void PreparationPane::OnFontChoice(wxCommandEvent&)
{
    // Picking the current entry again neither asks the handler nor remakes the picture.
    if (font_->GetSelection() == fontEntry_) return;
    // Asked before fontEntry_ changes, so on a refusal it still holds the entry to go back to.
    if (takeFont_ && !takeFont_(FontName())) {
        font_->SetSelection(fontEntry_);
        return;
    }
    fontEntry_ = font_->GetSelection();
    Changed();
}

bool PreparationPane::PlainLineBreaks() const
{
    return plainBreaks_->IsChecked();
}

wxString PreparationPane::TextToCopy(const wxString& runText) const
{
    return plainBreaks_->IsChecked() ? ToolkitText(WithPlainLineBreaks(RunTextFrom(runText))) : runText;
}

void PreparationPane::ShowTextLength(const wxString& runText, const wxString& mark)
{
    // The text is kept as the run gave it, not in its copied form, so that ticking or clearing the
    // box can derive either form from it.
    lastText_ = runText;
    lastMark_ = mark;
    copy_->Enable(!runText.empty());
    length_->SetLabel(runText.empty() ? wxString() : mark + ToolkitText(FiguresText(MeasureText(RunTextFrom(TextToCopy(runText))))));
    site_->ShowText(runText, mark);
    // The new label may be wider and push groups onto another row. The cached size is dropped so
    // that the parent's layout gives the strip its new height.
    InvalidateBestSize();
    GetParent()->Layout();
}

void PreparationPane::OfferDither(bool offer)
{
    // Repeating the present state costs no new layout.
    if (hint_->IsShown() == offer) return;
    hint_->Show(offer);
    InvalidateBestSize();
    GetParent()->Layout();
}

void PreparationPane::OnToneChoice(wxCommandEvent&)
{
    // Picking another tone withdraws the offer; going back to colours does not bring it back.
    if (tone_->GetSelection() != static_cast<int>(ToneMode::Colour)) OfferDither(false);
    threshold_->Enable(tone_->GetSelection() == static_cast<int>(ToneMode::Threshold));
    Changed();
}

// SetValue raises no event, so showing the level does not start another change. The level stays on
// the slider, where a later switch to Threshold starts from it.
void PreparationPane::ShowAutomaticLevel(int level)
{
    threshold_->SetValue(level);
    thresholdValue_->SetLabel(wxString::Format(wxS("%d"), level));
}

void PreparationPane::OnThresholdSlider(wxCommandEvent&)
{
    thresholdValue_->SetLabel(wxString::Format(wxS("%d"), threshold_->GetValue()));
}

void PreparationPane::OnColumns(wxCommandEvent&)
{
    if (following_) return;
    // Nothing in this class resets this, so the user's count outlasts later pictures, within the
    // range their grid allows.
    columnsChosen_ = true;
    Changed(true);
}

void PreparationPane::OnCopy(wxCommandEvent&)
{
    // With no text, or a clipboard that cannot be opened, nothing is copied and the handler is not
    // called.
    if (lastText_.empty() || !wxTheClipboard->Open()) return;
    const wxString text = TextToCopy(lastText_);
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    if (copied_) copied_(text);
}

void PreparationPane::Changed(bool typed)
{
    // Calling an empty std::function would throw, hence the test.
    if (changed_) changed_(typed);
}
