// Copy Text, Save Text As and Save Page As hand over exactly what the
// converter writes for the same picture and options.
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>

#include "conversion_settings.h"
#include "file_prompts.h"
#include "image_prompt.h"
#include "window_test_support.h"

namespace {

using TextOutputTest = FrameTest;

// A file that can't be opened gives "(no file)", which tells it apart from an empty one.
std::string FileBytes(const wxString& path)
{
    std::string bytes;
    wxFFile file(path, "rb");
    if (!file.IsOpened()) return "(no file)";
    bytes.resize(static_cast<std::size_t>(file.Length()));
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// The converter's text with each "<br/>" as a line feed.
std::string WithLineFeeds(std::string text)
{
    // The search goes on just after the line feed put in: "a<br/><br/>b" is matched at 1, becomes
    // "a\n<br/>b", and is matched again at 2.
    for (std::size_t at = text.find("<br/>"); at != std::string::npos; at = text.find("<br/>", at + 1))
        text.replace(at, 5, "\n");
    return text;
}

// The handler runs before ProcessWindowEvent returns, so a caller can check the outcome on its
// next line.
void Menu(wxFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame->ProcessWindowEvent(event);
}

// Answers the save dialog with `path` and the filter entry `format` while it lives.
class ScopedSavePrompt {
public:
    ScopedSavePrompt(const wxString& path, int format)
    {
        // The stored function holds `this`, so the object must stay where it was made for as long
        // as the function is installed.
        SetSaveFilePrompt([path, format, this](wxWindow*, const SaveRequest& request) {
            asked = request;
            return SaveChoice{path, format};
        });
    }
    // Puts an empty function back, which also drops the captured `this` before `asked` is
    // destroyed.
    ~ScopedSavePrompt() { SetSaveFilePrompt(SaveFilePrompt()); }
    // The latest request only; each further dialog overwrites it.
    SaveRequest asked;
};

TEST_F(TextOutputTest, CopyAndSaveGiveTheConvertersTextWithNoBreakSpacesKept)
{
    const wxString picture = SavePicture(DrawnPicture(140, 80), "saved");
    // Chosen before the picture is opened, so that the first conversion already uses this fill.
    Choose(Get<wxRadioButton>("ID_RADIOBUTTON2"));  // U+00A0 as the fill
    {
        ScopedImagePrompt prompt(picture);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    const std::string text = CliText(picture, {"--fill", "nbsp"});
    // Without a no-break space in the expected text, the comparisons below could not show that any
    // were kept.
    ASSERT_NE(text.find("\xC2\xA0"), std::string::npos);

    Menu(frame, MurgleImgFrame::ID_MENUCOPYTEXT);
    wxString copied;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    copied = data.GetText();
    // Closed before the frame is used again, since an open clipboard can't be opened a second
    // time.
    wxTheClipboard->Close();
    const wxScopedCharBuffer copiedBytes = copied.utf8_str();
    EXPECT_EQ(std::string(copiedBytes.data(), copiedBytes.length()), WithLineFeeds(text));
    // The count is of characters, not bytes: a no-break space is two bytes in UTF-8 but counts
    // once, and each "<br/>" counts as one line feed.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(),
              wxString::Format("Copied %zu characters.", wxString::FromUTF8(WithLineFeeds(text)).length()));

    const wxString saved = wxFileName::GetTempDir() + "/saved.txt";
    // Format 0 keeps "<br/>" and format 1 writes line feeds. Both go to the same path, so the
    // second save must replace the first one's contents entirely.
    const struct {
        int format;
        std::string expected;
    } formats[] = {{0, text}, {1, WithLineFeeds(text)}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        ScopedSavePrompt prompt(saved, f.format);
        Menu(frame, wxID_SAVEAS);
        EXPECT_EQ(FileBytes(saved), f.expected);
        EXPECT_TRUE(prompt.asked.wildcard.Contains("<br/>")) << prompt.asked.wildcard;
    }

    const wxString page = wxFileName::GetTempDir() + "/saved.xhtml";
    const wxString cliPage = wxFileName::GetTempDir() + "/cli.xhtml";
    // Called for the page that --preview writes; the returned text is not needed here.
    CliText(picture, {"--fill", "nbsp", "--preview", cliPage});
    {
        ScopedSavePrompt prompt(page, 0);
        Menu(frame, MurgleImgFrame::ID_MENUSAVEPAGE);
    }
    EXPECT_EQ(FileBytes(page), FileBytes(cliPage));
    for (const wxString& file : {saved, page, cliPage}) wxRemoveFile(file);
}

TEST_F(TextOutputTest, ASaveThatFailsSaysSoAndChangesNothing)
{
    OpenPicture(DrawnPicture(60, 40));
    const wxString dir = wxFileName::GetTempDir();
    const wxString kept = dir + "/kept.txt";
    wxFFile(kept, "w").Write("old contents");
    // Two ways for the file not to open: its parent folder is missing, or the path is itself a
    // folder.
    const struct {
        const char* what;
        wxString path;
    } cases[] = {
        {"no such folder", dir + "/no/such/folder/out.txt"},
        {"a folder", dir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedSavePrompt prompt(c.path, 0);
        SeenBox box;
        // wxTEST_DIALOG answers the message box, which would otherwise wait for a user and hang
        // the run. `box` is new for each case, so its count starts from zero.
        wxTEST_DIALOG(Menu(frame, wxID_SAVEAS), RecordBox(&box));
        EXPECT_EQ(box.shown, 1);
        EXPECT_EQ(box.caption, "Save Text As");
        EXPECT_TRUE(box.message.Contains(c.path)) << box.message;
    }
    EXPECT_EQ(FileBytes(kept), "old contents");
    wxRemoveFile(kept);
}

TEST_F(TextOutputTest, BeforeAnyRunThereIsNothingToCopyOrSave)
{
    // The prompt would answer with a usable path, so a save that went ahead in spite of the
    // message would leave never.txt for the last check to find.
    ScopedSavePrompt prompt(wxFileName::GetTempDir() + "/never.txt", 0);
    for (int id : {static_cast<int>(MurgleImgFrame::ID_MENUCOPYTEXT), static_cast<int>(wxID_SAVEAS),
                   static_cast<int>(MurgleImgFrame::ID_MENUSAVEPAGE)}) {
        Menu(frame, id);
        EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().StartsWith("There is no converted text yet")) << id;
    }
    EXPECT_FALSE(wxFileName::FileExists(wxFileName::GetTempDir() + "/never.txt"));
}

TEST(FileDialogs, ThePictureFilterListsTheReadersAndAllFiles)
{
    const wxString wildcard = PictureFileWildcard();
    for (const char* extension : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.tif", "*.tiff", "*.pnm", "*.pcx",
                                  "*.tga", "*.xpm", "*.ico", "*.cur", "*.ani"})
        EXPECT_TRUE(wildcard.Contains(extension)) << extension;
    EXPECT_TRUE(wildcard.EndsWith("|All files (*)|*")) << wildcard;
    // An entry is a description and its patterns with a bar between, and a further bar parts the
    // entries: "A|a|B|b" has three.
    EXPECT_EQ(wildcard.Freq('|'), 3) << wildcard;  // two entries
}

TEST(FileDialogs, TheNextDialogOpensWhereTheLastFileWasChosen)
{
    // The picture need not exist, as only the folder part of the answered path is checked.
    ScopedImagePrompt prompt("/usr/share/pixmaps/some.png");
    PromptForImageFile(nullptr);
    EXPECT_EQ(LastFileFolder(), "/usr/share/pixmaps");
    SetSaveFilePrompt([](wxWindow*, const SaveRequest&) { return SaveChoice{"/var/tmp/out.txt", 0}; });
    // The save prompt follows the picture prompt on purpose: the remembered folder is shared, so
    // it must move from the first path's folder to this one's.
    PromptForSaveFile(nullptr, {});
    SetSaveFilePrompt(SaveFilePrompt());
    EXPECT_EQ(LastFileFolder(), "/var/tmp");
}

}  // namespace
