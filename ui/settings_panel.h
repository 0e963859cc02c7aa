// The settings pane on the window's right: the fill character, Block Mode,
// the tint, the width and height sliders with the size estimate below them,
// and the miscellaneous options. It scrolls when the window is too low for
// it. It reads the settings a run converts with in one place, and locks
// in one place the controls a run cannot take mid-way.
#pragma once

#include <functional>

#include <wx/scrolwin.h>

#include "conversion_run.h"

class wxButton;
class wxCheckBox;
class wxConfigBase;
class wxRadioButton;
class wxScrollEvent;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;

/// The settings pane's values a run converts with.
struct RunSettings {
    wxChar fill = 0;
    int tint = 0, width = 0, height = 0, splitSize = 0;
    bool block = false, border = false, blur = false, speed = false, split = false;
    bool operator==(const RunSettings& o) const;
    bool operator!=(const RunSettings& o) const { return !(*this == o); }
    /// The run's options from the border, blur and size settings: the grid
    /// the preparation measures characters on, and what the run reads.
    RunOptions Grid() const;
};

class SettingsPanel : public wxScrolledWindow {
public:
    explicit SettingsPanel(wxWindow* parent);

    /// The settings as they stand (the fill and tint as the run takes them).
    RunSettings Read() const;

    /// Locks the controls a run reads once at its start, or frees them.
    void LockForRun(bool running);

    /// The least width at which no control is cut off, scroll bar included.
    int LeastWidth() const { return leastWidth_; }

    /// The size estimate for a picture of `picture` pixels on `grid`;
    /// empty for wxDefaultSize (no picture).
    void ShowSizeEstimate(const wxSize& picture, const RunOptions& grid);

    /// Called when the grid changes: the size sliders or the border.
    void SetGridHandler(std::function<void()> changed) { gridChanged_ = std::move(changed); }
    /// Called by the (hidden) Pick additional transparent colour button.
    void SetPickHandler(std::function<void()> pick) { pick_ = std::move(pick); }
    /// The pick button follows whether there is a picture to pick from.
    void EnablePick(bool enable);

    // What the run reads at each use.
    bool SpeedMode() const;
    bool PreviewEachCell() const;
    bool BlockMode() const;
    bool SplitEnabled() const;
    int SplitSize() const;

    /// Keeps the settings under `group`; takes them back, leaving alone
    /// what was never kept.
    void Remember(wxConfigBase& config, const wxString& group) const;
    void Restore(const wxConfigBase& config, const wxString& group);

    /// GTK's own scrolling of a panel gives every child a new place on
    /// screen, the hidden ones too, and complains for each hidden one on
    /// every step; moving the children one by one leaves the hidden ones alone.
    void ScrollWindow(int dx, int dy, const wxRect* rect) override;

private:
    void CreateControls();
    void OnTintSlider(wxScrollEvent& event);
    void OnWidthSlider(wxScrollEvent& event);
    void OnHeightSlider(wxScrollEvent& event);
    void OnChangeBoth(wxCommandEvent& event);
    void OnWatchGrow(wxCommandEvent& event);
    void OnFillChoice(wxCommandEvent& event);
    void OnMaxSlider(wxScrollEvent& event);
    void GridChanged();

    std::function<void()> gridChanged_;
    std::function<void()> pick_;
    int leastWidth_ = 0;
    /// Caption state of the hidden "I"/"X" button.
    bool changeBoth_ = true;

    wxStaticText* fillHeading_ = nullptr;
    wxRadioButton* fillDot_ = nullptr;
    wxRadioButton* fillNbsp_ = nullptr;
    wxRadioButton* fillMinus_ = nullptr;
    wxRadioButton* fillComma_ = nullptr;
    wxCheckBox* block_ = nullptr;
    wxStaticText* tintHeading_ = nullptr;
    wxSlider* tint_ = nullptr;
    wxStaticText* tintValue_ = nullptr;
    wxStaticText* sizeHeading_ = nullptr;
    wxStaticText* sizeInfo_ = nullptr;
    wxCheckBox* aspect_ = nullptr;
    wxStaticText* widthLabel_ = nullptr;
    wxSlider* width_ = nullptr;
    wxStaticText* heightLabel_ = nullptr;
    wxSlider* height_ = nullptr;
    wxStaticText* estimate_ = nullptr;
    wxStaticText* miscHeading_ = nullptr;
    wxCheckBox* border_ = nullptr;
    wxCheckBox* blur_ = nullptr;
    wxCheckBox* split_ = nullptr;
    wxSpinCtrl* splitSize_ = nullptr;
    wxStaticText* splitInfo_ = nullptr;
    wxCheckBox* speed_ = nullptr;
    wxCheckBox* preview_ = nullptr;
    wxStaticText* addHeading_ = nullptr;
    wxButton* pickButton_ = nullptr;
    wxButton* changeBothButton_ = nullptr;
    wxCheckBox* watch_ = nullptr;
    wxSlider* max_ = nullptr;
    wxStaticText* maxValue_ = nullptr;
};
