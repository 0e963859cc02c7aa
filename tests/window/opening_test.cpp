// The other ways in for a picture: named at start, dropped, pasted. Each
// converts what Open New Image would, and a failure keeps the picture.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>

#include "conversion_settings.h"
#include "startup_file.h"
#include "window_test_support.h"

namespace {

using OpeningTest = FrameTest;

// Sends pictures into the frame by start argument, drop, clipboard and direct open, and compares
// the text of each successful run with what CliText gives for the same file. The helpers at the
// top build argument lists and fill the clipboard; the tables of lambdas then let one loop body
// check many ways in. Runs finish through the event loop, so the success tests wait for a text and
// an idle frame before they compare. The failure cases share one frame with a picture already
// open, and the last test tries to open pictures from inside a running conversion.
wxArrayString List(std::initializer_list<wxString> items)
{
    wxArrayString list;
    for (const wxString& item : items) list.Add(item);
    return list;
}

void PutPictureOnClipboard(const wxImage& picture)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // with whatever the clipboard held before.
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture)));
    wxTheClipboard->Close();
}

void PutTextOnClipboard(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

TEST(StartupFile, TheFirstArgumentMadeAbsolute)
{
    const wxString here = wxFileName::GetCwd();
    // Only the first file name counts and a relative one is joined to the working directory. A
    // leading "--" is skipped, which lets a name such as "-dash.png" through as a file, while "-"
    // by itself comes back unchanged and is not made a path.
    const struct {
        std::initializer_list<wxString> arguments;
        wxString expected;
    } cases[] = {
        {{}, ""},
        {{"picture.png"}, here + "/picture.png"},
        {{"/tmp/a b.png", "ignored.png"}, "/tmp/a b.png"},
        {{"--", "-dash.png"}, here + "/-dash.png"},
        {{"--"}, ""},
        {{"-"}, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(StartupFile(List(c.arguments)), c.expected);
    }
}

// Each way in, on a fresh window, must end with the converter's text for
// the same picture.
TEST_F(OpeningTest, ArgumentDropAndPasteConvertAsOpenNewImageDoes)
{
    const wxImage picture = DrawnPicture(150, 90);
    const wxString path = SavePicture(picture, "opened");
    const wxString other = SavePicture(DrawnPicture(40, 40), "other");
    // One reference text serves every row, so a picture pasted as a bitmap has to convert exactly
    // like the file it was saved to.
    const std::string expected = CliText(path, {});
    const struct {
        const char* way;
        std::function<void(MurgleImgFrame*)> open;
        const char* statusNote;
    } ways[] = {
        {"named at start", [&](MurgleImgFrame* f) { OpenStartupFile(f, List({path})); }, ""},
        {"dropped", [&](MurgleImgFrame* f) {
             // The cast holds only as long as the frame's drop target is a wxFileDropTarget.
             // Calling OnDropFiles() directly stands in for the end of a real drag.
             static_cast<wxFileDropTarget*>(f->GetDropTarget())->OnDropFiles(5, 5, List({path}));
         }, ""},
        {"three dropped", [&](MurgleImgFrame* f) {
             // The second and third files are a different, 40 x 40 picture, so the comparison of
             // texts also shows that the first file was the one opened.
             static_cast<wxFileDropTarget*>(f->GetDropTarget())->OnDropFiles(5, 5, List({path, other, other}));
         }, "3 files were dropped; only the first was opened"},
        {"pasted", [&](MurgleImgFrame* f) {
             PutPictureOnClipboard(picture);
             f->PastePicture();
         }, ""},
        {"a copied file pasted", [&](MurgleImgFrame* f) {
             ASSERT_TRUE(wxTheClipboard->Open());
             auto* files = new wxFileDataObject;
             files->AddFile(path);
             wxTheClipboard->SetData(files);
             wxTheClipboard->Close();
             f->PastePicture();
         }, ""},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Called again for each row to get a fresh window, so no text from the row before can
        // satisfy the wait below. The lambdas take the frame as a parameter because it changes
        // here.
        SetUp();
        w.open(frame);
        // Both conditions are needed: an idle frame alone would also describe the moment before
        // the run has begun.
        ASSERT_TRUE(WaitUntil([this] { return !conversionSettings.runText.empty() && !frame->Running(); }));
        EXPECT_FALSE(conversionSettings.askForImage);
        EXPECT_EQ(RunTextBytes(), expected);
        EXPECT_TRUE(Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap().IsOk());
        const wxString status = frame->GetStatusBar()->GetStatusText();
        EXPECT_TRUE(status.StartsWith("Finished: 100% - ")) << status;
        EXPECT_TRUE(status.Contains(w.statusNote)) << status;
    }
}

// A JPEG cut short converts as far as its decoder makes it up (the rows it
// never reached grey), as the converter converts it, and the status bar
// says so.
TEST_F(OpeningTest, AJpegCutShortIsToldInTheStatusBar)
{
    const wxString whole = wxFileName::GetTempDir() + "/whole.jpg", cut = wxFileName::GetTempDir() + "/cut.jpg";
    ASSERT_TRUE(DrawnPicture(150, 90).SaveFile(whole, wxBITMAP_TYPE_JPEG));
    std::vector<char> bytes(static_cast<std::size_t>(wxFFile(whole, "rb").Length()));
    wxFFile(whole, "rb").Read(bytes.data(), bytes.size());
    // Integer division keeps the first half of the bytes. The temporary wxFFile closes at the end
    // of the statement, so the data is on disk before the converter and the frame read it.
    wxFFile(cut, "wb").Write(bytes.data(), bytes.size() / 2);
    const std::string expected = CliText(cut, {});
    frame->OpenPictureFile(cut);
    ASSERT_TRUE(WaitUntil([this] { return !conversionSettings.runText.empty() && !frame->Running(); }));
    EXPECT_EQ(RunTextBytes(), expected);
    const wxString status = frame->GetStatusBar()->GetStatusText();
    EXPECT_TRUE(status.Contains("the JPEG ends early: its last rows are grey")) << status;
}

TEST_F(OpeningTest, WhatCannotBeOpenedGivesOneBoxAndKeepsThePicture)
{
    const wxString notAnImage = wxFileName::GetTempDir() + "/words.txt";
    wxFFile(notAnImage, "w").Write("no picture here\n");
    const wxString crash = wxFileName::GetTempDir() + "/crash.svg";
    wxFFile(crash, "w").Write("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
                              "<text y='100' font-size='1e9'>W</text></svg>");
    // A PNG whose header claims 100000 x 100000 pixels: refused before decoding.
    const wxString huge = wxFileName::GetTempDir() + "/huge.png";
    {
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 2, 0, 0, 0, 0x1D, 0x75, 0x1D, 0x7D};
        // Nothing but the header is written, so the refusal has to come from the claimed size:
        // 100000 x 100000 is 10000000000 pixels, fifty times the limit of 200000000.
        wxFFile(huge, "wb").Write(header, sizeof header);
    }
    const struct {
        const char* what;
        std::function<void(MurgleImgFrame*)> open;
        const char* caption;
        const char* says;
        // No row sets this, so the default applies to all of them: a message in the window must
        // not advise a command line option.
        const char* neverSays = "--";  // a converter's option
    } cases[] = {
        {"a file that is no picture, named at start",
         [&](MurgleImgFrame* f) { f->OpenPictureFile(notAnImage); }, "Open Image", "not an image"},
        {"a picture over the window's limit of pixels, named at start",
         [&](MurgleImgFrame* f) { f->OpenPictureFile(huge); }, "Open Image",
         "100000 x 100000 pixels, more than the limit of 200000000 pixels.\nMake a smaller copy"},
        {"a drawing that crashes its renderer, named at start",
         [&](MurgleImgFrame* f) { f->OpenPictureFile(crash); }, "Open Image", "the SVG renderer failed"},
        {"a missing file dropped",
         [&](MurgleImgFrame* f) { f->OpenDroppedFiles(List({wxFileName::GetTempDir() + "/gone.png"})); },
         "Open Image", "no such file"},
        {"text on the clipboard",
         [&](MurgleImgFrame* f) {
             PutTextOnClipboard("only words");
             f->PastePicture();
         },
         "Paste Image", "no picture"},
    };
    // A good picture is opened once, before the loop, so that there is something to keep. The
    // frame is not renewed between rows, so each failure must leave it intact for the next.
    OpenPicture(DrawnPicture(60, 40));
    const wxBitmap shown = Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap();
    const wxString text = conversionSettings.runText;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeenBox box;
        // The dialog is answered by the RecordBox hook, which notes what was shown in box; a count
        // of 0 or 2 fails as well as a wrong text.
        wxTEST_DIALOG(c.open(frame), RecordBox(&box));
        EXPECT_EQ(box.shown, 1);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_TRUE(box.message.Contains(c.says)) << box.message;
        EXPECT_FALSE(box.message.Contains(c.neverSays)) << box.message;
        // IsSameAs() compares the shared bitmap data, not the pixels, so even an equal picture set
        // anew would fail.
        EXPECT_TRUE(Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap().IsSameAs(shown));
        EXPECT_EQ(conversionSettings.runText, text);
    }
}

// A drop or paste that the run's event pump delivers must not start a
// second run inside the first.
TEST_F(OpeningTest, NothingOpensWhileARunLasts)
{
    const wxString path = SavePicture(DrawnPicture(40, 40), "during");
    struct Tries : MurgleImgFrame {
        Tries() : MurgleImgFrame(nullptr, -1) {}
        void CellDone(const RunProgress& progress) override
        {
            MurgleImgFrame::CellDone(progress);
            if (tried) return;
            // Set before the attempts: should one of them start a nested run, its own CellDone
            // would otherwise try again without end.
            tried = true;
            // Each call's result is added as 0 or 1, so the sum stays 0 only if all three ways are
            // refused.
            opened += OpenPictureFile(path);
            opened += OpenDroppedFiles(wxArrayString(1, &path));
            opened += PastePicture();
            dropAccepted = GetDropTarget()->OnDragOver(1, 1, wxDragCopy) != wxDragNone;
        }
        wxString path;
        // dropAccepted starts as true, so the test cannot pass on a value that was never written.
        bool tried = false, dropAccepted = true;
        int opened = 0, runs = 0;
        void RunStarted(const RunGeometry& geometry) override
        {
            // Counted before the base class acts, so a second run inside the first would bring the
            // total to 2.
            ++runs;
            MurgleImgFrame::RunStarted(geometry);
        }
    };
    auto* tries = new Tries;
    // A local struct cannot use the test's variables, so the path is handed over, and before
    // OpenPicture starts the run that reads it.
    tries->path = path;
    UseFrame(tries);
    OpenPicture(DrawnPicture(120, 80));
    // Shows that the attempts took place at all; without it, a count of 0 opened would prove
    // nothing.
    EXPECT_TRUE(tries->tried);
    EXPECT_EQ(tries->opened, 0);
    EXPECT_FALSE(tries->dropAccepted);
    EXPECT_EQ(tries->runs, 1);
}

}  // namespace
