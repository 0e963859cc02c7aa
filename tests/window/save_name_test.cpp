// The small things: the title names the picture, and Save Text proposes the
// picture's name and folder in the line breaks the preparation box asks for.
#include <fstream>
#include <iterator>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>

#include "file_prompts.h"
#include "window_test_support.h"

namespace {

using SaveNameTest = FrameTest;

// Accepts whatever the save dialog proposes, in `folder` when it names none.
class AcceptingSavePrompt {
public:
    // The installed handler captures this object, so it may only be called while the object lives;
    // the destructor takes it out again before `asked` is destroyed.
    AcceptingSavePrompt()
    {
        SetSaveFilePrompt([this](wxWindow*, const SaveRequest& request) {
            asked = request;
            // A picture that came from no file has no folder to propose, and its text then goes to
            // the temporary directory.
            const wxString folder = request.folder.empty() ? wxFileName::GetTempDir() : request.folder;
            return SaveChoice{wxFileName(folder, request.defaultName).GetFullPath(), request.format};
        });
    }
    ~AcceptingSavePrompt() { SetSaveFilePrompt(SaveFilePrompt()); }
    // The last request as the window made it, before the fallback folder is put in, so a test can
    // still see that the folder was empty.
    SaveRequest asked;
};

// Read as binary so that the line breaks compare byte for byte. A file that can't be opened gives
// an empty string.
std::string FileText(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SaveNameTest, TitleAndSaveFollowThePictureAndThePlainBreaksBox)
{
    // The dot inside the name shows that only the last extension is replaced: holiday.photo.png
    // becomes holiday.photo.txt.
    const wxString picture = SavePicture(DrawnPicture(120, 70), "holiday.photo");
    {
        ScopedImagePrompt prompt(picture);
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    EXPECT_EQ(frame->GetTitle(), "Murgle-Image Creator v2.0 - holiday.photo.png");

    const struct {
        bool plain;
        std::vector<wxString> cli;
    } cases[] = {{false, {}}, {true, {"--line-breaks", "newline"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain ? "plain line breaks" : "<br/>");
        Tick(Get<wxCheckBox>("ID_CHECKBOXPLAIN"), c.plain);
        // Made anew in each pass, so `asked` can't still hold the request of the case before.
        AcceptingSavePrompt prompt;
        wxCommandEvent save(wxEVT_MENU, wxID_SAVEAS);
        // The event is handled before the call returns, so the request is recorded and the file
        // written by the next line.
        frame->ProcessWindowEvent(save);
        EXPECT_EQ(prompt.asked.defaultName, "holiday.photo.txt");
        EXPECT_EQ(prompt.asked.folder, wxFileName(picture).GetPath());
        const wxString saved = wxFileName(wxFileName(picture).GetPath(), "holiday.photo.txt").GetFullPath();
        EXPECT_EQ(FileText(saved), CliText(picture, c.cli));
        // Removed so that the next case, which saves under the same name, can't pass on this one's
        // file.
        wxRemoveFile(saved);
    }
}

TEST_F(SaveNameTest, APastedPictureIsNamedSo)
{
    // A picture from a file comes first, so that its name and folder would show up below if the
    // paste failed to replace them.
    OpenPicture(DrawnPicture(60, 40));

    wxImage picture = DrawnPicture(80, 50);
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture)));
    wxTheClipboard->Close();
    EXPECT_TRUE(frame->PastePicture());
    EXPECT_EQ(frame->GetTitle(), "Murgle-Image Creator v2.0 - pasted picture");
    AcceptingSavePrompt prompt;
    wxCommandEvent save(wxEVT_MENU, wxID_SAVEAS);
    frame->ProcessWindowEvent(save);
    EXPECT_EQ(prompt.asked.defaultName, "murgle-image.txt");
    EXPECT_TRUE(prompt.asked.folder.empty());
    // With no folder proposed, the prompt's fallback put the file in the temporary directory.
    wxRemoveFile(wxFileName(wxFileName::GetTempDir(), "murgle-image.txt").GetFullPath());
}

}  // namespace
