// Putting a picture into the window: a cancelled or failed choice changes
// nothing, and a picked colour turns white.
#include <cstdlib>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

#include "conversion_settings.h"
#include "transparent_colour.h"
#include "window_test_support.h"

namespace {

using ImageInputTest = FrameTest;

TEST_F(ImageInputTest, CancelledFileSelectorChangesNothing)
{
    // Before any picture: Calculate asks, a cancel starts nothing, and the
    // next press asks again.
    {
        ScopedImagePrompt cancel("");
        NoDialogs none;
        Click(Get<wxButton>("ID_BUTTON"));
        Click(Get<wxButton>("ID_BUTTON"));
        EXPECT_EQ(cancel.Calls(), 2);
    }
    EXPECT_TRUE(conversionSettings.askForImage);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "");
    EXPECT_FALSE(Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap().IsOk());

    // With a picture shown: Open New Image cancelled keeps it, and keeps
    // the estimate and the last run's text.
    OpenPicture(DrawnPicture(60, 40));
    const wxBitmap shown = Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap();
    const wxString estimate = Get<wxStaticText>("ID_STATICTEXTLABEL")->GetLabel();
    const wxString text = conversionSettings.runText;
    {
        ScopedImagePrompt cancel("");
        NoDialogs none;
        Click(Get<wxButton>("ID_BUTTONNEW"));
        EXPECT_EQ(cancel.Calls(), 1);
    }
    EXPECT_TRUE(Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap().IsSameAs(shown));
    EXPECT_FALSE(conversionSettings.askForImage);
    EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXTLABEL")->GetLabel(), estimate);
    EXPECT_EQ(conversionSettings.runText, text);
}

TEST_F(ImageInputTest, AFileThatCannotBeReadGivesOneMessageAndKeepsThePicture)
{
    const wxString dir = wxFileName::GetTempDir();
    const wxString notAnImage = dir + "/notes.txt";
    wxFFile(notAnImage, "w").Write("just some words, no picture\n");
    const wxString damaged = dir + "/damaged.png";
    {
        wxFFile full(SavePicture(DrawnPicture(50, 50), "whole"), "rb");
        std::string bytes(static_cast<std::size_t>(full.Length()), '\0');
        full.Read(bytes.data(), bytes.size());
        wxFFile(damaged, "wb").Write(bytes.data(), bytes.size() / 2);
    }
    const struct {
        wxString path;
        const char* reason;
    } cases[] = {
        {dir + "/no-such-picture.png", "no such file"},
        {notAnImage, "not an image"},
        {damaged, ""},
    };

    OpenPicture(DrawnPicture(60, 40));
    const wxBitmap shown = Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap();
    const wxString text = conversionSettings.runText;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (const char* button : {"ID_BUTTONNEW", "ID_BUTTON"}) {
            SCOPED_TRACE(button);
            // Calculate asks for a file only while no picture was chosen.
            conversionSettings.askForImage = wxString(button) == "ID_BUTTON";
            ScopedImagePrompt prompt(c.path);
            SeenBox box;
            wxTEST_DIALOG(Click(Get<wxButton>(button)), RecordBox(&box));
            EXPECT_EQ(box.shown, 1);
            EXPECT_TRUE(box.message.Contains(c.path)) << box.message;
            EXPECT_TRUE(box.message.Contains(c.reason)) << box.message;
            EXPECT_TRUE(Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap().IsSameAs(shown));
            EXPECT_EQ(conversionSettings.askForImage, wxString(button) == "ID_BUTTON");
            EXPECT_EQ(conversionSettings.runText, text);
        }
    }
}

// A JPEG as a phone stores it: turned a quarter, with an Exif tag saying
// that it must be turned back clockwise to be upright.
wxString PhonePhoto(const wxImage& upright)
{
    const wxString stored = SavePicture(upright.Rotate90(false), "stored");
    wxImage(stored).SaveFile(stored + ".jpg", wxBITMAP_TYPE_JPEG);
    wxFFile in(stored + ".jpg", "rb");
    std::string bytes(static_cast<std::size_t>(in.Length()), '\0');
    in.Read(bytes.data(), bytes.size());
    const char exif[] = "\xFF\xE1\x00\x22" "Exif\0\0" "MM\0\x2A\0\0\0\x08" "\0\x01"
                        "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0" "\0\0\0\0";
    bytes.insert(2, exif, sizeof exif - 1);
    const wxString path = wxFileName::GetTempDir() + "/phone-photo.jpg";
    wxFFile(path, "wb").Write(bytes.data(), bytes.size());
    return path;
}

// The photograph recompressed as JPEG XL by cjxl, which keeps the
// orientation in the JPEG XL header.
wxString AsJpegXl(const wxString& jpeg)
{
    const wxString path = wxFileName::GetTempDir() + "/phone-photo.jxl";
    const wxString command = "cjxl --lossless_jpeg=1 '" + jpeg + "' '" + path + "' >/dev/null 2>&1";
    return std::system(command.utf8_str()) == 0 ? path : wxString();
}

TEST_F(ImageInputTest, PicturesAreShownAndConvertedAsTheConverterReadsThem)
{
    // A photograph with an orientation tag, as JPEG or JPEG XL, comes
    // upright, and an SVG drawing is read at its own size; the text is the
    // converter's.
    const wxString drawing = wxFileName::GetTempDir() + "/drawing.svg";
    wxFFile(drawing, "w").Write("<svg xmlns='http://www.w3.org/2000/svg' width='90' height='50'>"
                                "<rect x='10' y='10' width='40' height='20'/><circle cx='70' cy='25' r='12'/></svg>");
    const wxString phone = PhonePhoto(DrawnPicture(80, 50));
    const struct {
        wxString path;
        wxSize shown;
    } cases[] = {{phone, wxSize(80, 50)},
                 {AsJpegXl(phone), wxSize(80, 50)},
                 {drawing, wxSize(90, 50)}};
    ASSERT_FALSE(cases[1].path.empty()) << "cjxl (Debian's package libjxl-tools) is needed";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        {
            ScopedImagePrompt prompt(c.path);
            NoDialogs none;
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        EXPECT_EQ(frame->ShownPictureSize(), c.shown);
        EXPECT_EQ(RunTextBytes(), CliText(c.path, {}));
    }
    for (const auto& c : {cases[0], cases[1]})
        EXPECT_NE(CliText(c.path, {}), CliText(c.path, {"--no-orient"})) << c.path;
}

TEST_F(ImageInputTest, AnAnimationSaysAfterTheRunThatItsFirstFrameWasConverted)
{
    const wxString first = SavePicture(DrawnPicture(60, 40), "first");
    const wxString second = SavePicture(DrawnPicture(40, 60).Size(wxSize(60, 40), wxPoint()), "second");
    const wxString animation = wxFileName::GetTempDir() + "/animated.webp";
    const wxString command = "img2webp -lossless '" + first + "' '" + second + "' -o '" + animation + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.utf8_str()), 0) << "img2webp (Debian's package webp) is needed";
    {
        ScopedImagePrompt prompt(animation);
        NoDialogs none;
        Click(Get<wxButton>("ID_BUTTONNEW"));
    }
    EXPECT_EQ(RunTextBytes(), CliText(first, {}));
    const wxString status = frame->GetStatusBar()->GetStatusText();
    EXPECT_TRUE(status.StartsWith("Finished: 100% - ")) << status;
    EXPECT_TRUE(status.EndsWith(" (an animated WebP picture of 2 frames: the first frame is converted)")) << status;

    // The next picture is no animation: the note goes.
    OpenPicture(DrawnPicture(60, 40));
    EXPECT_FALSE(frame->GetStatusBar()->GetStatusText().Contains("animated"));
}

TEST(WhitenColour, OnlyExactMatchesTurnWhiteAndAlphaStays)
{
    const unsigned char pixels[][3] = {{10, 20, 30}, {11, 20, 30}, {10, 21, 30}, {10, 20, 31}, {0, 0, 0}, {10, 20, 30}};
    const unsigned char expected[][3] = {{255, 255, 255}, {11, 20, 30}, {10, 21, 30}, {10, 20, 31}, {0, 0, 0}, {255, 255, 255}};
    const int count = static_cast<int>(std::size(pixels));
    wxImage picture(count, 1);
    picture.InitAlpha();
    for (int x = 0; x < count; ++x) {
        picture.SetRGB(x, 0, pixels[x][0], pixels[x][1], pixels[x][2]);
        picture.SetAlpha(x, 0, static_cast<unsigned char>(x * 40));
    }
    WhitenColour(picture, 10, 20, 30);
    for (int x = 0; x < count; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(picture.GetRed(x, 0), expected[x][0]);
        EXPECT_EQ(picture.GetGreen(x, 0), expected[x][1]);
        EXPECT_EQ(picture.GetBlue(x, 0), expected[x][2]);
        EXPECT_EQ(picture.GetAlpha(x, 0), x * 40);
    }
}

TEST_F(ImageInputTest, PickButtonWhitensTheChosenColourOfTheShownPicture)
{
    // The dialog test hook answers OK or Cancel; the colour is then the one
    // the dialog holds, at first the default black. (GTK's dialog reads the
    // colour from its own widget, which the hook cannot set.)
    wxImage picture(3, 1);
    picture.SetRGB(0, 0, 0, 0, 0);
    picture.SetRGB(1, 0, 1, 0, 0);
    picture.SetRGB(2, 0, 0, 0, 0);
    OpenPicture(picture);
    const wxString text = conversionSettings.runText;
    wxStaticBitmap* view = Get<wxStaticBitmap>("ID_STATICBITMAPVIEW");
    const wxBitmap before = view->GetBitmap();

    wxTEST_DIALOG(Click(Get<wxButton>("ID_BUTTONPICK")), wxExpectDismissableModal<wxColourDialog>(wxID_CANCEL));
    EXPECT_TRUE(view->GetBitmap().IsSameAs(before));

    wxTEST_DIALOG(Click(Get<wxButton>("ID_BUTTONPICK")), wxExpectDismissableModal<wxColourDialog>(wxID_OK));
    const wxImage after = view->GetBitmap().ConvertToImage();
    EXPECT_EQ(after.GetRed(0, 0), 255);
    EXPECT_EQ(after.GetRed(1, 0), 1);
    EXPECT_EQ(after.GetRed(2, 0), 255);
    EXPECT_EQ(conversionSettings.runText, text);  // picking starts no run
}

}  // namespace
