#include "settings_panel.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <glib-object.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "cell_geometry.h"
#include "window_settings.h"
#include "prepared_size.h"
#include "window_ids.h"

namespace {

wxFont HeadingFont()
{
    return wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

wxStaticText* Heading(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxString& name)
{
    wxStaticText* text = new wxStaticText(parent, id, label, pos, wxDefaultSize, 0, name);
    text->SetFont(HeadingFont());
    // Its size was measured in the normal face, and GTK measures the new
    // face only later; the bold text is wider.
    const wxSize bold = text->GetTextExtent(label);
    text->SetSize(std::max(bold.x, text->GetSize().x), text->GetSize().y);
    return text;
}

// GTK's theme draws no slider below 26 pixels of height and its full track
// only from 28; the sliders' given height of 22 would leave them invisible.
// A slider grows about its middle, so its track stays where it was meant.
constexpr int kSliderMinHeight = 28;

wxSlider* NewSlider(wxWindow* parent, wxWindowID id, int value, int minValue, int maxValue, const wxPoint& pos, const wxSize& size,
                    const wxString& name)
{
    const int height = std::max(size.y, kSliderMinHeight);
    return new wxSlider(parent, id, value, minValue, maxValue, wxPoint(pos.x, pos.y - (height - size.y) / 2),
                        wxSize(size.x, height), 0, wxDefaultValidator, name);
}

wxCheckBox* NewCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size, bool value,
                        const wxString& name)
{
    auto* box = new wxCheckBox(parent, id, label, pos, size, 0, wxDefaultValidator, name);
    box->SetValue(value);
    return box;
}

wxRadioButton* NewRadio(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxString& name)
{
    return new wxRadioButton(parent, id, label, pos, wxDefaultSize, 0, wxDefaultValidator, name);
}

// Moves `right` so that it starts after `left` when their rows overlap:
// some labels come out wider in GTK's fonts than the room they were given.
void KeepRightOf(const wxWindow* left, wxWindow* right)
{
    constexpr int kGap = 4;
    const int leftEnd = left->GetRect().GetRight() + 1 + kGap;
    if (right->GetPosition().x < leftEnd) right->Move(leftEnd, right->GetPosition().y);
}

// Pushes down every control that overlaps one above it, with all below it:
// GTK's fonts and controls come out taller than the room some were given
// (a description that wraps onto more lines, a spin button's least height).
void SettleOverlaps(wxWindow* panel)
{
    constexpr int kGap = 2;
    std::vector<wxWindow*> shown;
    for (wxWindow* child : panel->GetChildren()) {
        if (child->IsShown()) shown.push_back(child);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const wxWindow* a, const wxWindow* b) { return a->GetPosition().y < b->GetPosition().y; });
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const wxRect rect = shown[i]->GetRect();
        int push = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const wxRect above = shown[j]->GetRect();
            if (above.GetTop() < rect.GetTop() && above.Intersects(rect))
                push = std::max(push, above.GetBottom() + 1 + kGap - rect.GetTop());
        }
        if (push == 0) continue;
        for (std::size_t k = i; k < shown.size(); ++k) {
            const wxPoint at = shown[k]->GetPosition();
            if (at.y >= rect.GetTop()) shown[k]->Move(at.x, at.y + push);
        }
    }
}

// The lowest edge of the panel's visible controls.
int ContentBottom(const wxWindow* panel)
{
    int bottom = 0;
    for (const wxWindow* child : panel->GetChildren()) {
        if (child->IsShown()) bottom = std::max(bottom, child->GetRect().GetBottom() + 1);
    }
    return bottom;
}

// The pane's least width: `minimum`, or more where its controls come out
// wider in the fonts at hand, so that none is cut off.
int ContentWidth(const wxWindow* panel, int minimum)
{
    constexpr int kMargin = 8;
    int width = minimum;
    for (const wxWindow* child : panel->GetChildren()) {
        if (child->IsShown()) width = std::max(width, child->GetRect().GetRight() + 1 + kMargin);
    }
    return width;
}

constexpr int kPaneWidth = 230;

// The size sliders' position as a share of their range: 90 is 0 %, 180 is 100 %.
wxString PercentLabel(const wxString& name, int sliderValue)
{
    const int percent = (sliderValue - kSizeSliderMin) * 100 / (kSizeSliderMax - kSizeSliderMin);
    return name + wxString::Format(wxS("%i%%"), percent);
}

const wxString kWidthName = wxS("Width   ");
const wxString kHeightName = wxS("Height ");

void RestoreBox(const wxConfigBase& config, const wxString& key, wxCheckBox* box)
{
    bool value;
    if (config.Read(key, &value)) box->SetValue(value);
}

void RestoreSlider(const wxConfigBase& config, const wxString& key, wxSlider* slider)
{
    long value;
    if (config.Read(key, &value) && value >= slider->GetMin() && value <= slider->GetMax())
        slider->SetValue(static_cast<int>(value));
}

}  // namespace

bool RunSettings::operator==(const RunSettings& o) const
{
    return fill == o.fill && tint == o.tint && width == o.width && height == o.height && splitSize == o.splitSize &&
           block == o.block && border == o.border && blur == o.blur && speed == o.speed && split == o.split;
}

RunOptions RunSettings::Grid() const
{
    RunOptions options;
    options.prepare.border = border;
    options.prepare.blur = blur;
    options.widthSlider = width;
    options.heightSlider = height;
    return options;
}

SettingsPanel::SettingsPanel(wxWindow* parent)
    : wxScrolledWindow(parent, WindowIds::ID_PANEL1, wxPoint(466, 214), wxDefaultSize,
                       wxTAB_TRAVERSAL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | wxVSCROLL, wxS("ID_PANEL1"))
{
    SetMinSize(wxSize(kPaneWidth, 0));
    CreateControls();
    SettleOverlaps(this);
    SetVirtualSize(ContentWidth(this, kPaneWidth), ContentBottom(this) + 8);
    SetScrollRate(0, 8);
    // A scroll bar that stays in sight, so a cut-off pane is seen to scroll.
    GObject* const scroller = G_OBJECT(GetHandle());
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(scroller), "overlay-scrolling"))
        g_object_set(scroller, "overlay-scrolling", FALSE, nullptr);
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    leastWidth_ = ContentWidth(this, kPaneWidth) + std::max(scrollBar, 0);

    tint_->Bind(wxEVT_SCROLL_CHANGED, &SettingsPanel::OnTintSlider, this);
    width_->Bind(wxEVT_SCROLL_CHANGED, &SettingsPanel::OnWidthSlider, this);
    height_->Bind(wxEVT_SCROLL_CHANGED, &SettingsPanel::OnHeightSlider, this);
    max_->Bind(wxEVT_SCROLL_CHANGED, &SettingsPanel::OnMaxSlider, this);
    changeBothButton_->Bind(wxEVT_BUTTON, &SettingsPanel::OnChangeBoth, this);
    pickButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (pick_) pick_();
    });
    watch_->Bind(wxEVT_CHECKBOX, &SettingsPanel::OnWatchGrow, this);
    for (wxRadioButton* fill : {fillDot_, fillNbsp_, fillMinus_, fillComma_})
        fill->Bind(wxEVT_RADIOBUTTON, &SettingsPanel::OnFillChoice, this);
    // The border changes the grid the row count is measured on; the box's
    // own meaning is read by the run.
    border_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        event.Skip();
        GridChanged();
    });
}

void SettingsPanel::CreateControls()
{
    // Created in this order, which is also the order of the keyboard focus.
    tint_ = NewSlider(this, WindowIds::ID_SLIDER, 28, 25, 35, wxPoint(8, 128), wxSize(176, 22), wxS("ID_SLIDER"));
    tintHeading_ = Heading(this, WindowIds::ID_STATICTEXTREDUCE, _("Number of Murgles (Tint)"), wxPoint(8, 112), wxS("ID_STATICTEXTREDUCE"));
    tintValue_ = new wxStaticText(this, WindowIds::ID_STATICTEXT, _("28"), wxPoint(192, 128), wxSize(40, 16), 0, wxS("ID_STATICTEXT"));
    addHeading_ = Heading(this, WindowIds::ID_STATICTEXTADD, _("Select add. transparent color"), wxPoint(8, 512), wxS("ID_STATICTEXTADD"));
    addHeading_->Hide();
    sizeHeading_ = Heading(this, WindowIds::ID_STATICTEXTWH, _("Set Width and Height"), wxPoint(8, 152), wxS("ID_STATICTEXTWH"));
    sizeInfo_ = new wxStaticText(this, WindowIds::ID_STATICTEXTINFO,
                                 _("Use this option to limit the total number of lines or maximum number of "
                                   "root-characters for each line."),
                                 wxPoint(8, 168), wxSize(216, 72), 0, wxS("ID_STATICTEXTINFO"));
    width_ = NewSlider(this, WindowIds::ID_SLIDERWIDTH, 180, 90, 180, wxPoint(96, 240), wxSize(128, 22), wxS("ID_SLIDERWIDTH"));
    widthLabel_ = new wxStaticText(this, WindowIds::ID_STATICTEXTWIDTH, _("Width   100%"), wxPoint(8, 240), wxDefaultSize, 0,
                                   wxS("ID_STATICTEXTWIDTH"));
    heightLabel_ = new wxStaticText(this, WindowIds::ID_STATICTEXTHEIGHT, _("Height 100%"), wxPoint(8, 264), wxDefaultSize, 0,
                                    wxS("ID_STATICTEXTHEIGHT"));
    height_ = NewSlider(this, WindowIds::ID_SLIDERHEIGHT, 180, 90, 180, wxPoint(96, 264), wxSize(128, 22), wxS("ID_SLIDERHEIGHT"));
    changeBothButton_ = new wxButton(this, WindowIds::ID_BUTTONSAME, _("I"), wxPoint(208, 520), wxSize(16, 32), 0,
                                     wxDefaultValidator, wxS("ID_BUTTONSAME"));
    changeBothButton_->Hide();
    changeBothButton_->SetToolTip(_("Change both Values"));
    pickButton_ = new wxButton(this, WindowIds::ID_BUTTONPICK, _("Pick additional transp. color"), wxPoint(8, 520), wxSize(216, 31),
                               0, wxDefaultValidator, wxS("ID_BUTTONPICK"));
    pickButton_->Disable();
    pickButton_->Hide();
    miscHeading_ = Heading(this, WindowIds::ID_STATICTEXTMISC, _("Miscellaneous Options"), wxPoint(8, 352), wxS("ID_STATICTEXTMISC"));
    speed_ = NewCheckBox(this, WindowIds::ID_CHECKBOXSPEED, _("Improve speed (lower quality)"), wxPoint(8, 472), wxDefaultSize, true,
                         wxS("ID_CHECKBOXSPEED"));
    watch_ = NewCheckBox(this, WindowIds::ID_CHECKBOXWATCH, _("Watch Murgles grow (very slow)"), wxPoint(8, 536), wxDefaultSize, false,
                         wxS("ID_CHECKBOXWATCH"));
    watch_->Hide();
    block_ = NewCheckBox(this, WindowIds::ID_CHECKBOXCROP, _("Block Mode"), wxPoint(8, 88), wxDefaultSize, false, wxS("ID_CHECKBOXCROP"));
    // No radio button starts a group of its own: the four, with the heading
    // created between the second and the third, are one group.
    fillDot_ = NewRadio(this, WindowIds::ID_RADIOBUTTON1, _("Dot [Compatible with all sites]"), wxPoint(8, 24), wxS("ID_RADIOBUTTON1"));
    fillDot_->SetValue(true);
    fillNbsp_ = NewRadio(this, WindowIds::ID_RADIOBUTTON2, _("Unicode unbreakable space"), wxPoint(8, 40), wxS("ID_RADIOBUTTON2"));
    fillHeading_ = Heading(this, WindowIds::ID_STATICTEXTFILL, _("Fill empty space with"), wxPoint(8, 8), wxS("ID_STATICTEXTFILL"));
    fillMinus_ = NewRadio(this, WindowIds::ID_RADIOBUTTON3, _("Minus '-'"), wxPoint(8, 56), wxS("ID_RADIOBUTTON3"));
    fillComma_ = NewRadio(this, WindowIds::ID_RADIOBUTTON4, _("Comma ','"), wxPoint(8, 72), wxS("ID_RADIOBUTTON4"));
    preview_ = NewCheckBox(this, WindowIds::ID_CHECKBOXPRE, _("Show preview (slow)"), wxPoint(8, 496), wxDefaultSize, false,
                           wxS("ID_CHECKBOXPRE"));
    estimate_ = new wxStaticText(this, WindowIds::ID_STATICTEXTLABEL, wxEmptyString, wxPoint(8, 288), wxSize(216, 56), 0,
                                 wxS("ID_STATICTEXTLABEL"));
    border_ = NewCheckBox(this, WindowIds::ID_CHECKBOXBORDER, _("Add 10px white border to img"), wxPoint(8, 368), wxSize(216, 24), true,
                          wxS("ID_CHECKBOXBORDER"));
    blur_ = NewCheckBox(this, WindowIds::ID_CHECKBOXBLUR, _("Blur image (for very thin lines)"), wxPoint(8, 392), wxDefaultSize, false,
                        wxS("ID_CHECKBOXBLUR"));
    split_ = NewCheckBox(this, WindowIds::ID_CHECKBOXSPLIT, _("Split every x chars:"), wxPoint(8, 416), wxDefaultSize, false,
                         wxS("ID_CHECKBOXSPLIT"));
    // At its own size: GTK's spin button needs more than 71 x 23 for its
    // entry and two buttons, and complains on every layout when squeezed.
    splitSize_ = new wxSpinCtrl(this, WindowIds::ID_SPINCTRLSPLIT, wxS("1501"), wxPoint(152, 416), wxDefaultSize, 0, 0, 999999999, 1501,
                                wxS("ID_SPINCTRLSPLIT"));
    splitSize_->Move(152, 416 + (23 - splitSize_->GetSize().y) / 2);
    splitSize_->SetValue(wxS("1501"));
    KeepRightOf(split_, splitSize_);
    splitInfo_ = new wxStaticText(this, WindowIds::ID_STATICTEXTSPLIT, _("(Use this option for social-network sites\n or Instant Messaging)"),
                                  wxPoint(32, 440), wxDefaultSize, 0, wxS("ID_STATICTEXTSPLIT"));
    maxValue_ = new wxStaticText(this, WindowIds::ID_STATICTEXTMAX, _("140"), wxPoint(192, 512), wxSize(40, 17), 0,
                                 wxS("ID_STATICTEXTMAX"));
    maxValue_->Hide();
    max_ = NewSlider(this, WindowIds::ID_SLIDERMAX, 140, 35, 210, wxPoint(56, 512), wxSize(120, 17), wxS("ID_SLIDERMAX"));
    max_->Hide();
    aspect_ = NewCheckBox(this, WindowIds::ID_CHECKBOXAR, _("Preserve Aspect"), wxPoint(96, 216), wxDefaultSize, true, wxS("ID_CHECKBOXAR"));
    // The description above "Preserve Aspect" takes the lines it needs at
    // its width, measured on a wrapped copy (the label itself stays as written).
    wxStaticText probe(this, wxID_ANY, sizeInfo_->GetLabel());
    probe.Hide();
    probe.Wrap(216);
    sizeInfo_->SetSize(216, std::max(72, probe.GetBestSize().y));
}

void SettingsPanel::ScrollWindow(int dx, int dy, const wxRect*)
{
    for (wxWindow* child : GetChildren()) {
        const wxPoint at = child->GetPosition();
        child->Move(at.x + dx, at.y + dy);
    }
    Refresh();
}

RunSettings SettingsPanel::Read() const
{
    RunSettings settings;
    settings.fill = conversionSettings.fillChar;
    settings.tint = conversionSettings.tintThreshold;
    settings.width = width_->GetValue();
    settings.height = height_->GetValue();
    settings.splitSize = splitSize_->GetValue();
    settings.block = block_->IsChecked();
    settings.border = border_->IsChecked();
    settings.blur = blur_->IsChecked();
    settings.speed = speed_->IsChecked();
    settings.split = split_->IsChecked();
    return settings;
}

void SettingsPanel::LockForRun(bool running)
{
    // The grid and the split are read once at the run's start; the other
    // settings are read at each use and stay free.
    for (wxWindow* control : std::initializer_list<wxWindow*>{tint_, width_, height_, splitSize_, split_, pickButton_})
        control->Enable(!running);
}

void SettingsPanel::EnablePick(bool enable)
{
    pickButton_->Enable(enable);
}

void SettingsPanel::ShowSizeEstimate(const wxSize& picture, const RunOptions& grid)
{
    if (picture == wxDefaultSize) {
        estimate_->SetLabel(wxEmptyString);
        return;
    }
    // The run's own counts for the picture it converts (the prepared one),
    // border and last partial cell included: the figure "Characters per
    // row" shows and every row has before its trailing fill is trimmed.
    estimate_->SetLabel(wxString::Format(wxS("Resulting number of chars/lines:\nWidth: %i root-chars/line\nHeight: %i lines"),
                                         RunColumns(picture.x, grid), RunRows(picture.y, grid)));
}

bool SettingsPanel::SpeedMode() const
{
    return speed_->IsChecked();
}

bool SettingsPanel::PreviewEachCell() const
{
    return preview_->IsChecked();
}

bool SettingsPanel::BlockMode() const
{
    return block_->IsChecked();
}

bool SettingsPanel::SplitEnabled() const
{
    return split_->IsChecked();
}

int SettingsPanel::SplitSize() const
{
    return splitSize_->GetValue();
}

void SettingsPanel::GridChanged()
{
    if (gridChanged_) gridChanged_();
}

void SettingsPanel::OnTintSlider(wxScrollEvent&)
{
    const int value = tint_->GetValue();
    conversionSettings.tintThreshold = std::abs(value - 55);
    // Fully dark cells are stacked with the threshold, so their text is due again.
    conversionSettings.solidCellStale = true;
    tintValue_->SetLabel(wxString::Format(wxS("%i"), value));
}

void SettingsPanel::OnWidthSlider(wxScrollEvent&)
{
    const int value = width_->GetValue();
    widthLabel_->SetLabel(PercentLabel(kWidthName, value));
    if (aspect_->IsChecked()) {
        // The link copies the position, not a ratio.
        height_->SetValue(value);
        heightLabel_->SetLabel(PercentLabel(kHeightName, value));
    }
    GridChanged();
}

void SettingsPanel::OnHeightSlider(wxScrollEvent&)
{
    const int value = height_->GetValue();
    heightLabel_->SetLabel(PercentLabel(kHeightName, value));
    if (aspect_->IsChecked()) {
        width_->SetValue(value);
        widthLabel_->SetLabel(PercentLabel(kWidthName, value));
    }
    GridChanged();
}

void SettingsPanel::OnChangeBoth(wxCommandEvent&)
{
    changeBoth_ = !changeBoth_;
    changeBothButton_->SetLabel(changeBoth_ ? wxS("I") : wxS("X"));
}

void SettingsPanel::OnWatchGrow(wxCommandEvent&)
{
    // Toggles whatever the box shows; watching needs every cell stacked.
    conversionSettings.watchGrow = !conversionSettings.watchGrow;
    speed_->SetValue(!conversionSettings.watchGrow);
}

void SettingsPanel::OnFillChoice(wxCommandEvent&)
{
    wxChar fill = wxT('.');
    if (fillDot_->GetValue())
        fill = wxT('.');
    else if (fillNbsp_->GetValue())
        fill = wxT('\u00A0');
    else if (fillMinus_->GetValue())
        fill = wxT('-');
    else if (fillComma_->GetValue())
        fill = wxT(',');
    conversionSettings.fillChar = fill;
}

void SettingsPanel::OnMaxSlider(wxScrollEvent&)
{
    conversionSettings.solidCellStale = true;
    maxValue_->SetLabel(wxString::Format(wxS("%i"), max_->GetValue()));
}

void SettingsPanel::Remember(wxConfigBase& config, const wxString& group) const
{
    const wxRadioButton* fills[] = {fillDot_, fillNbsp_, fillMinus_, fillComma_};
    for (int i = 0; i < 4; ++i)
        if (fills[i]->GetValue()) config.Write(group + wxS("Fill"), i);
    // The tint counts only once it was moved: until then the threshold is
    // not the slider's.
    if (conversionSettings.tintThreshold == std::abs(tint_->GetValue() - 55))
        config.Write(group + wxS("Tint"), tint_->GetValue());
    config.Write(group + wxS("Width"), width_->GetValue());
    config.Write(group + wxS("Height"), height_->GetValue());
    config.Write(group + wxS("PreserveAspect"), aspect_->GetValue());
    config.Write(group + wxS("BlockMode"), block_->GetValue());
    config.Write(group + wxS("Border"), border_->GetValue());
    config.Write(group + wxS("Blur"), blur_->GetValue());
    config.Write(group + wxS("Speed"), speed_->GetValue());
    config.Write(group + wxS("Preview"), preview_->GetValue());
    config.Write(group + wxS("Split"), split_->GetValue());
    config.Write(group + wxS("SplitSize"), splitSize_->GetValue());
}

void SettingsPanel::Restore(const wxConfigBase& config, const wxString& group)
{
    long fill;
    wxRadioButton* fills[] = {fillDot_, fillNbsp_, fillMinus_, fillComma_};
    if (config.Read(group + wxS("Fill"), &fill) && fill >= 0 && fill < 4) {
        fills[fill]->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, fills[fill]->GetId());
        OnFillChoice(chosen);
    }
    if (config.HasEntry(group + wxS("Tint"))) {
        RestoreSlider(config, group + wxS("Tint"), tint_);
        wxScrollEvent moved(wxEVT_SCROLL_CHANGED, tint_->GetId());
        OnTintSlider(moved);
    }
    RestoreBox(config, group + wxS("PreserveAspect"), aspect_);
    RestoreSlider(config, group + wxS("Width"), width_);
    RestoreSlider(config, group + wxS("Height"), height_);
    // The labels follow; the link is not applied, both were stored.
    widthLabel_->SetLabel(PercentLabel(kWidthName, width_->GetValue()));
    heightLabel_->SetLabel(PercentLabel(kHeightName, height_->GetValue()));
    RestoreBox(config, group + wxS("BlockMode"), block_);
    RestoreBox(config, group + wxS("Border"), border_);
    RestoreBox(config, group + wxS("Blur"), blur_);
    RestoreBox(config, group + wxS("Speed"), speed_);
    RestoreBox(config, group + wxS("Preview"), preview_);
    RestoreBox(config, group + wxS("Split"), split_);
    long splitSize;
    if (config.Read(group + wxS("SplitSize"), &splitSize)) splitSize_->SetValue(static_cast<int>(splitSize));
}
