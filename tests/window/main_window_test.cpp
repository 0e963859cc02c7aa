// The main window as it opens: every control, the panes, the status bar
// and the browser pane.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>

#include "murgle_version.h"
#include "browser_control.h"
#include "conversion_settings.h"
#include "write_preview.h"
#include "window_test_support.h"

namespace {

using F = MurgleImgFrame;

// What a test can see of a control.
struct Seen {
    // Set by See() to a short word for the control's class. It stays empty for a class See() does
    // not know, and since no row of kControls has an empty kind, such a control fails its
    // comparison.
    wxString kind;
    // Blank for spins, sliders, gauges and panels, whatever GetLabel() returned for them.
    wxString label;
    // The control's own flag: IsShown() does not ask whether the parents are shown.
    bool shown;
    // Unlike the shown flag this one depends on the parents too: a control inside a disabled panel
    // counts as disabled.
    bool enabled;
    // The state as text, in a form that depends on the kind: "28 [25..35]" for a slider or spin,
    // "0/100" for a gauge, "on" or "off" for a check box or radio button, "picture" or "none" for
    // a bitmap. Buttons, texts and panels leave it empty.
    wxString value;
};

// Tries one class after another with wxDynamicCast, which gives null on a mismatch, and fills in
// what the first match can tell. A new kind of control needs a branch here before it can have a
// row in kControls.
Seen See(wxWindow* w)
{
    Seen seen{"", w->GetLabel(), w->IsShown(), w->IsEnabled(), ""};
    if (auto* spin = wxDynamicCast(w, wxSpinCtrl)) {
        seen.kind = "spin";
        // Value and limits go into one string, so a single comparison in the test also catches a
        // changed range: the split spin must read "1501 [0..999999999]".
        seen.value = wxString::Format("%d [%d..%d]", spin->GetValue(), spin->GetMin(), spin->GetMax());
        // Drops the text taken from GetLabel() above, so the rows of spins, sliders and gauges all
        // expect an empty label.
        seen.label = "";
    } else if (auto* slider = wxDynamicCast(w, wxSlider)) {
        seen.kind = "slider";
        seen.value = wxString::Format("%d [%d..%d]", slider->GetValue(), slider->GetMin(), slider->GetMax());
        seen.label = "";
    } else if (auto* gauge = wxDynamicCast(w, wxGauge)) {
        seen.kind = "gauge";
        seen.value = wxString::Format("%d/%d", gauge->GetValue(), gauge->GetRange());
        seen.label = "";
    } else if (auto* box = wxDynamicCast(w, wxCheckBox)) {
        seen.kind = "check";
        seen.value = box->GetValue() ? "on" : "off";
    } else if (auto* radio = wxDynamicCast(w, wxRadioButton)) {
        seen.kind = "radio";
        seen.value = radio->GetValue() ? "on" : "off";
    } else if (wxDynamicCast(w, wxButton)) {
        seen.kind = "button";
    } else if (wxDynamicCast(w, wxStaticText)) {
        seen.kind = "text";
    } else if (auto* view = wxDynamicCast(w, wxStaticBitmap)) {
        seen.kind = "bitmap";
        // A bitmap control that has been given no picture holds an invalid wxBitmap, which is the
        // state expected as the window opens.
        seen.value = view->GetBitmap().IsOk() ? "picture" : "none";
    } else if (wxDynamicCast(w, wxPanel)) {
        // wxScrolledWindow derives from wxPanel, so the scrolling settings pane ID_PANEL1 is
        // reported as a panel as well.
        seen.kind = "panel";
        seen.label = "";
    }
    return seen;
}

struct ControlRow {
    // The window name used for the lookup below the frame; it also labels the failure messages
    // through SCOPED_TRACE.
    const char* name;
    // An address and not a value: kControls is built during static initialization, and the id is
    // read only when the test dereferences the pointer. The table therefore does not depend on the
    // ids being set before it.
    const wxWindowID* id;
    Seen expected;
};

// One row per control, in the order the window creates them.
const ControlRow kControls[] = {
    {"ID_BUTTON", &F::ID_BUTTON, {"button", "Calculate Murgle-Image", true, true, ""}},
    {"ID_GAUGE1", &F::ID_GAUGE1, {"gauge", "", true, true, "0/100"}},
    {"ID_PANEL1", &F::ID_PANEL1, {"panel", "", true, true, ""}},
    {"ID_SLIDER", &F::ID_SLIDER, {"slider", "", true, true, "28 [25..35]"}},
    {"ID_STATICTEXTREDUCE", &F::ID_STATICTEXTREDUCE, {"text", "Number of Murgles (Tint)", true, true, ""}},
    {"ID_STATICTEXT", &F::ID_STATICTEXT, {"text", "28", true, true, ""}},
    {"ID_STATICTEXTADD", &F::ID_STATICTEXTADD, {"text", "Select add. transparent color", false, true, ""}},
    {"ID_STATICTEXTWH", &F::ID_STATICTEXTWH, {"text", "Set Width and Height", true, true, ""}},
    {"ID_STATICTEXTINFO", &F::ID_STATICTEXTINFO,
     {"text", "Use this option to limit the total number of lines or maximum number of root-characters for each line.",
      true, true, ""}},
    {"ID_SLIDERWIDTH", &F::ID_SLIDERWIDTH, {"slider", "", true, true, "180 [90..180]"}},
    {"ID_STATICTEXTWIDTH", &F::ID_STATICTEXTWIDTH, {"text", "Width   100%", true, true, ""}},
    {"ID_STATICTEXTHEIGHT", &F::ID_STATICTEXTHEIGHT, {"text", "Height 100%", true, true, ""}},
    {"ID_SLIDERHEIGHT", &F::ID_SLIDERHEIGHT, {"slider", "", true, true, "180 [90..180]"}},
    {"ID_BUTTONSAME", &F::ID_BUTTONSAME, {"button", "I", false, true, ""}},
    {"ID_BUTTONPICK", &F::ID_BUTTONPICK, {"button", "Pick additional transp. color", false, false, ""}},
    {"ID_STATICTEXTMISC", &F::ID_STATICTEXTMISC, {"text", "Miscellaneous Options", true, true, ""}},
    {"ID_CHECKBOXSPEED", &F::ID_CHECKBOXSPEED, {"check", "Improve speed (lower quality)", true, true, "on"}},
    {"ID_CHECKBOXWATCH", &F::ID_CHECKBOXWATCH, {"check", "Watch Murgles grow (very slow)", false, true, "off"}},
    {"ID_CHECKBOXCROP", &F::ID_CHECKBOXCROP, {"check", "Block Mode", true, true, "off"}},
    {"ID_RADIOBUTTON1", &F::ID_RADIOBUTTON1, {"radio", "Dot [Compatible with all sites]", true, true, "on"}},
    {"ID_RADIOBUTTON2", &F::ID_RADIOBUTTON2, {"radio", "Unicode unbreakable space", true, true, "off"}},
    {"ID_STATICTEXTFILL", &F::ID_STATICTEXTFILL, {"text", "Fill empty space with", true, true, ""}},
    {"ID_RADIOBUTTON3", &F::ID_RADIOBUTTON3, {"radio", "Minus '-'", true, true, "off"}},
    {"ID_RADIOBUTTON4", &F::ID_RADIOBUTTON4, {"radio", "Comma ','", true, true, "off"}},
    {"ID_CHECKBOXPRE", &F::ID_CHECKBOXPRE, {"check", "Show preview (slow)", true, true, "off"}},
    {"ID_STATICTEXTLABEL", &F::ID_STATICTEXTLABEL, {"text", "", true, true, ""}},
    {"ID_CHECKBOXBORDER", &F::ID_CHECKBOXBORDER, {"check", "Add 10px white border to img", true, true, "on"}},
    {"ID_CHECKBOXBLUR", &F::ID_CHECKBOXBLUR, {"check", "Blur image (for very thin lines)", true, true, "off"}},
    {"ID_CHECKBOXSPLIT", &F::ID_CHECKBOXSPLIT, {"check", "Split every x chars:", true, true, "off"}},
    {"ID_SPINCTRLSPLIT", &F::ID_SPINCTRLSPLIT, {"spin", "", true, true, "1501 [0..999999999]"}},
    {"ID_STATICTEXTSPLIT", &F::ID_STATICTEXTSPLIT,
     {"text", "(Use this option for social-network sites\n or Instant Messaging)", true, true, ""}},
    {"ID_STATICTEXTMAX", &F::ID_STATICTEXTMAX, {"text", "140", false, true, ""}},
    {"ID_SLIDERMAX", &F::ID_SLIDERMAX, {"slider", "", false, true, "140 [35..210]"}},
    {"ID_CHECKBOXAR", &F::ID_CHECKBOXAR, {"check", "Preserve Aspect", true, true, "on"}},
    {"ID_BUTTONNEW", &F::ID_BUTTONNEW, {"button", "Open New Image", true, true, ""}},
    {"ID_PANELIMAGE", &F::ID_PANELIMAGE, {"panel", "", true, true, ""}},
    {"ID_STATICBITMAPVIEW", &F::ID_STATICBITMAPVIEW, {"bitmap", "", true, true, "none"}},
};

using MainWindowTest = FrameTest;

// Compares what See() reports of each control with its row in kControls, then checks what the
// table has no column for: tooltip, least width, colour, status bar and browser pane. The values
// are starting values, so nothing may be clicked or opened before the comparison.
TEST_F(MainWindowTest, EveryControlStartsAsDescribed)
{
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        wxWindow* control = wxWindow::FindWindowByName(row.name, frame);
        // See() dereferences the pointer, so a missing control ends the whole test here and the
        // later rows go unchecked. The EXPECT lines below let the loop go on and report each
        // difference.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetId(), *row.id);
        const Seen seen = See(control);
        EXPECT_EQ(seen.kind, row.expected.kind);
        EXPECT_EQ(seen.label, row.expected.label);
        EXPECT_EQ(seen.shown, row.expected.shown);
        EXPECT_EQ(seen.enabled, row.expected.enabled);
        EXPECT_EQ(seen.value, row.expected.value);
    }
    EXPECT_EQ(frame->GetTitle(), "Murgle-Image Creator v2.0");
    // The title's version is the program's: --version and the package say the same.
    EXPECT_EQ(wxString("v" MURGLE_VERSION_MAJOR_MINOR), "v2.0");
    // The name is this literal text, not the wxWidgets constant of the same spelling.
    EXPECT_EQ(frame->GetName(), "wxID_ANY");
    EXPECT_EQ(Get<wxButton>("ID_BUTTONSAME")->GetToolTipText(), "Change both Values");
    EXPECT_GE(Get<wxPanel>("ID_PANEL1")->GetMinSize().x, 230);
    EXPECT_EQ(Get<wxPanel>("ID_PANELIMAGE")->GetBackgroundColour(), wxColour(255, 255, 255));

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetId(), F::ID_STATUSBAR1);
    EXPECT_EQ(status->GetName(), "ID_STATUSBAR1");
    EXPECT_EQ(status->GetFieldsCount(), 1);
    EXPECT_EQ(status->GetStatusText(0), "");

    // browserControl is a global, not looked up through the frame, so it is tested for null before
    // use; the parent check below then ties it to this test's window.
    ASSERT_NE(browserControl, nullptr);
    EXPECT_EQ(browserControl->GetId(), F::kBrowserId);
    EXPECT_EQ(browserControl->GetParent(), frame);
    EXPECT_NE(browserControl->WebView(), nullptr);
    EXPECT_FALSE(PreviewPending());

    // The window leaves the settings as the program started them: the
    // threshold stays at 20 although the tint slider shows 28.
    EXPECT_EQ(conversionSettings.tintThreshold, 20);
    // Agrees with the table, where ID_RADIOBUTTON1, the dot, is the radio button that starts on.
    EXPECT_EQ(conversionSettings.fillChar, wxT('.'));
}

TEST_F(MainWindowTest, FontsOfButtonsAndHeadings)
{
    const struct {
        const char* name;
        int points;
        wxFontWeight weight;
        const char* face;  // null: whatever the toolkit picks
    } fonts[] = {
        {"ID_BUTTON", 12, wxFONTWEIGHT_BOLD, "Sans"},
        {"ID_BUTTONNEW", 12, wxFONTWEIGHT_NORMAL, "Sans"},
        {"ID_STATICTEXTREDUCE", 10, wxFONTWEIGHT_BOLD, nullptr},
        {"ID_STATICTEXTWH", 10, wxFONTWEIGHT_BOLD, nullptr},
        {"ID_STATICTEXTMISC", 10, wxFONTWEIGHT_BOLD, nullptr},
        {"ID_STATICTEXTFILL", 10, wxFONTWEIGHT_BOLD, nullptr},
        {"ID_STATICTEXTADD", 10, wxFONTWEIGHT_BOLD, nullptr},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.name);
        wxWindow* control = wxWindow::FindWindowByName(f.name, frame);
        ASSERT_NE(control, nullptr);
        const wxFont font = control->GetFont();
        EXPECT_EQ(font.GetPointSize(), f.points);
        EXPECT_EQ(font.GetWeight(), f.weight);
        EXPECT_FALSE(font.GetUnderlined());
        if (f.face) {
            EXPECT_EQ(font.GetFaceName(), f.face);
        }
        // A heading is wide enough for its whole text in its face.
        if (wxDynamicCast(control, wxStaticText)) {
            // GetTextExtent() measures in the control's current font. A heading sized for the
            // normal face and made bold afterwards would come out narrower than its text and fail
            // here.
            EXPECT_GE(control->GetSize().x, control->GetTextExtent(control->GetLabel()).x);
        }
    }
}

// GetRect() is relative to a window's parent, so comparing these rectangles with each other
// presumes that the panes and the bottom row share one parent.
TEST_F(MainWindowTest, LayoutPlacesTheRowsAndPanes)
{
    const wxRect open = Get<wxButton>("ID_BUTTONNEW")->GetRect();
    const wxRect calculate = Get<wxButton>("ID_BUTTON")->GetRect();
    const wxRect gauge = Get<wxGauge>("ID_GAUGE1")->GetRect();
    const wxRect settings = Get<wxPanel>("ID_PANEL1")->GetRect();
    const wxRect image = Get<wxPanel>("ID_PANELIMAGE")->GetRect();
    const wxRect browser = browserControl->GetRect();
    // The bottom row, left to right.
    EXPECT_LT(open.GetRight(), calculate.GetLeft());
    // wxRect::GetRight() is the last column inside the rectangle: one at x 10 and 5 wide gives 14,
    // so a neighbour starting at 15 touches it without overlapping and passes.
    EXPECT_LT(calculate.GetRight(), gauge.GetLeft());
    EXPECT_GE(open.GetTop(), settings.GetBottom());
    // The settings on the right; the image above the browser in the centre.
    EXPECT_GT(settings.GetLeft(), image.GetRight());
    EXPECT_LT(image.GetBottom(), browser.GetTop());
    EXPECT_GT(browser.GetHeight(), 50);
    // The same left edge and width put the image and the browser in one column.
    EXPECT_EQ(image.GetLeft(), browser.GetLeft());
    EXPECT_EQ(image.GetWidth(), browser.GetWidth());
    // No pane has a caption bar: the settings and the picture begin at the
    // top of the window, below the menu bar.
    EXPECT_LE(settings.GetTop(), 2);
    EXPECT_LE(image.GetTop(), 2);
    // No visible control of the settings runs out of the panel.
    for (wxWindow* child : Get<wxPanel>("ID_PANEL1")->GetChildren()) {
        // Hidden controls, such as ID_BUTTONPICK at the start, need not fit.
        if (child->IsShown()) {
            // A child's rectangle is relative to the settings panel, so its right edge is held
            // against the panel's width and not against settings.GetRight().
            EXPECT_LE(child->GetRect().GetRight(), settings.GetWidth()) << child->GetName();
        }
    }
}

// Chooses the buttons in the order 4, 2, 3, 1. The dot, button 1, is on as the window opens, so
// beginning elsewhere makes each step a real change, and the dot is tested last as a return to it.
TEST_F(MainWindowTest, TheFourRadioButtonsAreOneGroup)
{
    const struct {
        const char* chosen;
        // The character conversionSettings.fillChar must hold after the choice. The one for
        // ID_RADIOBUTTON2 is U+00A0, the no-break space, not an ordinary space.
        wxChar fill;
    } choices[] = {
        {"ID_RADIOBUTTON4", wxT(',')},
        {"ID_RADIOBUTTON2", wxT('\u00A0')},
        {"ID_RADIOBUTTON3", wxT('-')},
        {"ID_RADIOBUTTON1", wxT('.')},
    };
    const char* group[] = {"ID_RADIOBUTTON1", "ID_RADIOBUTTON2", "ID_RADIOBUTTON3", "ID_RADIOBUTTON4"};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.chosen);
        Choose(Get<wxRadioButton>(choice.chosen));
        for (const char* name : group) EXPECT_EQ(Get<wxRadioButton>(name)->GetValue(), name == choice.chosen) << name;
        EXPECT_EQ(conversionSettings.fillChar, choice.fill);
    }
}

}  // namespace
