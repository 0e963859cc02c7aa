// The window's preparation pane: characters per row, black and white,
// invert, the font the text is made for, and plain line breaks for the
// copied text. Its settings make the
// picture the image view shows and the run converts, as the converter's
// --columns, --threshold, --dither, --invert, --font and --line-breaks do.
#pragma once

#include <functional>

#include <wx/panel.h>

#include "conversion_run.h"
#include "preparation_options.h"
#include "site_choice.h"

class wxButton;
class wxConfigBase;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;

class PreparationPane : public wxPanel {
public:
    /// `changed` is called whenever a setting that changes the picture does;
    /// `typed` when it is a count typed or spun, which may be one step of
    /// several, rather than a choice made at once.
    PreparationPane(wxWindow* parent, std::function<void(bool typed)> changed);

    /// The options as set; characters per row equal to the picture's own
    /// count on `grid` mean no scaling.
    PreparationOptions Options(int pictureWidth, const RunOptions& grid) const;

    /// A new picture, or a new grid: the row count starts at (or, until the
    /// user sets one, follows) the picture's own.
    void FollowPicture(int pictureWidth, const RunOptions& grid);

    /// The level the automatic threshold chose, shown on the threshold slider.
    void ShowAutomaticLevel(int level);

    /// Offers Dither in one line beside the controls, for a photograph
    /// opened with its colours as they are; or takes the offer back.
    void OfferDither(bool offer);

    /// Keeps the tone, threshold, invert, line breaks, font and the For
    /// choice under `group`.
    void Remember(wxConfigBase& config, const wxString& group) const;
    /// Takes them back; what was never kept stays as it is.
    void Restore(const wxConfigBase& config, const wxString& group);

    /// The font chosen for the text; empty for none (the built-in marks).
    wxString FontName() const;
    /// Asked whether the font the user picks (empty for none) can be
    /// taken; when not, the previous choice stays.
    void SetFontHandler(std::function<bool(const wxString&)> takeFont) { takeFont_ = std::move(takeFont); }

    /// "Plain line breaks" is ticked.
    bool PlainLineBreaks() const;

    /// The finished text as copied: with plain line breaks when ticked.
    wxString TextToCopy(const wxString& runText) const;

    /// Shows the figures of the last run's text, after `mark` (a partial
    /// text's word).
    void ShowTextLength(const wxString& runText, const wxString& mark = wxString());

    /// The site the For choice names, with its limit and number of messages.
    SiteRequest SiteAsked() const;
    /// What the fit of the characters per row to that site found, or what
    /// Calculate would do; empty for none.
    void ShowSiteFit(const wxString& note);

    /// Called with the text the Copy button put on the clipboard.
    void SetCopiedHandler(std::function<void(const wxString&)> copied) { copied_ = std::move(copied); }
    /// Called when the form of the copied text (its line breaks) changes.
    void SetFormHandler(std::function<void()> formChanged) { formChanged_ = std::move(formChanged); }

private:
    void OnToneChoice(wxCommandEvent& event);
    void OnThresholdSlider(wxCommandEvent& event);
    void OnColumns(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnFontChoice(wxCommandEvent& event);
    void Changed(bool typed = false);

    std::function<void(bool)> changed_;
    std::function<void(const wxString&)> copied_;
    std::function<void()> formChanged_;
    std::function<bool(const wxString&)> takeFont_;
    wxSpinCtrl* columns_;
    wxChoice* tone_;
    wxSlider* threshold_;
    wxStaticText* thresholdValue_;
    wxCheckBox* invert_;
    wxChoice* font_;
    /// The font entry chosen last, to go back to when a pick is refused.
    int fontEntry_ = 0;
    wxCheckBox* plainBreaks_;
    wxButton* copy_;
    wxStaticText* length_;
    SiteChoice* site_;
    wxPanel* hint_;
    wxString lastText_;
    wxString lastMark_;
    /// The row count was set by the user, not taken from the picture.
    bool columnsChosen_ = false;
    /// Set while the row count is being set from the picture.
    bool following_ = false;
};
