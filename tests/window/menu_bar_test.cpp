// The menu bar: its commands, their shortcuts, and what About says.
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/clipbrd.h>

#include "about_info.h"
#include "conversion_settings.h"
#include "murgle_version.h"
#include "window_test_support.h"

namespace {

using MenuBarTest = FrameTest;

// Checks the menu bar at three levels: what its entries look like, what one command does when
// fired, and what the About data holds. The first two tests work on the frame the fixture
// supplies, while the About test needs no window and asks AboutInfo() directly. The paste test
// sends the menu command straight to the frame, so the outcome depends on which control has the
// focus and on what the clipboard holds at that moment.
TEST_F(MenuBarTest, FourMenusWithTheUsualShortcuts)
{
    using F = MurgleImgFrame;
    const struct {
        const char* menu;
        int id;
        const char* label;
        const char* shortcut;  // as the toolkit writes it; "" for none
    } items[] = {
        {"File", wxID_OPEN, "Open Image\u2026", "Ctrl+O"},
        {"File", wxID_SAVEAS, "Save Text As\u2026", "Ctrl+S"},
        {"File", F::ID_MENUSAVEPAGE, "Save Page As\u2026", ""},
        {"File", wxID_EXIT, "Quit", "Ctrl+Q"},
        {"Edit", F::ID_MENUCOPYTEXT, "Copy Text", "Ctrl+Shift+C"},
        {"Edit", F::ID_MENUPASTEIMAGE, "Paste Image", "Ctrl+V"},
        {"View", wxID_ZOOM_IN, "Zoom In", "Ctrl++"},
        {"View", wxID_ZOOM_OUT, "Zoom Out", "Ctrl+-"},
        {"View", wxID_ZOOM_100, "Normal Size", "Ctrl+0"},
        {"Help", wxID_ABOUT, "About", ""},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    for (const auto& item : items) {
        SCOPED_TRACE(item.label);
        // The id is looked up inside the named menu, not in the whole bar, so an entry moved to
        // another menu fails its row.
        wxMenu* menu = bar->GetMenu(bar->FindMenu(item.menu));
        ASSERT_NE(menu, nullptr);
        const wxMenuItem* found = menu->FindItem(item.id);
        ASSERT_NE(found, nullptr);
        // GetItemLabelText() leaves out mnemonics and the shortcut, which is why the table keeps
        // the shortcut in a column of its own.
        EXPECT_EQ(found->GetItemLabelText(), wxString::FromUTF8(item.label));
        const wxAcceleratorEntry* accel = found->GetAccel();
        EXPECT_EQ(accel ? accel->ToString() : wxString(), item.shortcut);
        // GetAccel() returns a new object that the caller owns, or null for an entry without a
        // shortcut. The checks above it are EXPECTs, so a mismatch still reaches this delete.
        delete accel;
    }
}

TEST_F(MenuBarTest, PasteInTheSplitSizeFieldPastesText)
{
    wxSpinCtrl* split = Get<wxSpinCtrl>("ID_SPINCTRLSPLIT");
    // Without a window manager the window has the keyboard only once it is
    // raised; then the field takes the focus as a user's click gives it.
    frame->Raise();
    split->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == split; }, 5)) << "the field took no focus";
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("42"));
    wxTheClipboard->Close();
    // The field is emptied first, so a later "42" can only have come from the clipboard.
    split->SetValue("");
    wxCommandEvent paste(wxEVT_MENU, MurgleImgFrame::ID_MENUPASTEIMAGE);
    NoDialogs none;
    frame->ProcessWindowEvent(paste);
    EXPECT_TRUE(WaitUntil([&] { return split->GetTextValue() == "42"; }, 5)) << split->GetTextValue();
    EXPECT_TRUE(conversionSettings.runText.empty());  // no picture opened
}

TEST(About, NameVersionLicenceAndTheFontsForTheMarks)
{
    const wxAboutDialogInfo info = AboutInfo();
    EXPECT_EQ(info.GetName(), "Murgle-Image Creator");
    EXPECT_EQ(info.GetVersion(), MURGLE_VERSION);
    EXPECT_TRUE(info.GetLicence().StartsWith(MURGLE_LICENSE)) << info.GetLicence();
    EXPECT_TRUE(info.GetDescription().Contains("fonts-freefont-ttf")) << info.GetDescription();
}

}  // namespace
