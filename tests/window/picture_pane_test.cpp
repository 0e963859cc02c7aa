// The picture pane shows the whole picture scaled down to fit, never up,
// with its size; runs and colour picks work on the picture itself.
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "cell_geometry.h"
#include "conversion_settings.h"
#include "window_test_support.h"

namespace {

using PicturePaneTest = FrameTest;

TEST_F(PicturePaneTest, TheWholePictureFitsThePaneAndRunsUseThePictureItself)
{
    const struct {
        int width, height;
        bool scaled;
    } pictures[] = {{2400, 600, true}, {300, 1800, true}, {40, 30, false}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(wxString::Format("%d x %d", p.width, p.height));
        SetUp();
        const wxString path = SavePicture(DrawnPicture(p.width, p.height), "fitted");
        {
            ScopedImagePrompt prompt(path);
            Click(Get<wxButton>("ID_BUTTONNEW"));
        }
        const wxSize pane = Get<wxPanel>("ID_PANELIMAGE")->GetClientSize();
        const wxBitmap shown = Get<wxStaticBitmap>("ID_STATICBITMAPVIEW")->GetBitmap();
        ASSERT_TRUE(shown.IsOk());
        if (p.scaled) {
            EXPECT_LE(shown.GetWidth(), pane.x);
            EXPECT_LT(shown.GetHeight(), pane.y);
            // The shape stays: within a pixel of rounding.
            EXPECT_NEAR(static_cast<double>(shown.GetWidth()) / shown.GetHeight(),
                        static_cast<double>(p.width) / p.height, static_cast<double>(p.width) / p.height / 20);
        } else {
            EXPECT_EQ(shown.GetSize(), wxSize(p.width, p.height));
        }
        const wxString label = Get<wxStaticText>("PictureSize")->GetLabel();
        EXPECT_TRUE(label.StartsWith(wxString::Format(wxS("%d \u00D7 %d pixels"), p.width, p.height))) << label;
        EXPECT_EQ(label.Contains("shown at"), p.scaled) << label;
        // The size estimate is the picture's, not the shown copy's: the
        // run's counts, with the border's 20 columns and 10 rows.
        EXPECT_TRUE(Get<wxStaticText>("ID_STATICTEXTLABEL")
                        ->GetLabel()
                        .EndsWith(wxString::Format("Width: %i root-chars/line\nHeight: %i lines",
                                                   (p.width + 20 + 5) / 6, (p.height + 10 + 19) / 20)));
        EXPECT_EQ(RunTextBytes(), CliText(path, {}));
    }
}

TEST_F(PicturePaneTest, AClickReadsThePicturesOwnPixelAndThePickWhitensIt)
{
    // Four quarters of distinct colours; the view shows the picture at a
    // fraction of its size.
    const int width = 2000, height = 1000;
    wxImage picture(width, height);
    const unsigned char colours[4][3] = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {90, 90, 90}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* c = colours[(y >= height / 2) * 2 + (x >= width / 2)];
            picture.SetRGB(x, y, c[0], c[1], c[2]);
        }
    OpenPicture(picture);
    wxStaticBitmap* view = Get<wxStaticBitmap>("ID_STATICBITMAPVIEW");
    const wxSize shown = view->GetBitmap().GetSize();
    ASSERT_LT(shown.x, width);

    const struct {
        wxPoint at;
        wxPoint pixel;
    } points[] = {
        {{0, 0}, {0, 0}},
        {{shown.x - 1, shown.y - 1}, {(shown.x - 1) * width / shown.x, (shown.y - 1) * height / shown.y}},
        {{shown.x, 0}, {-1, -1}},
        {{-1, 3}, {-1, -1}},
    };
    for (const auto& p : points) EXPECT_EQ(frame->PicturePixelAt(p.at), p.pixel) << p.at.x << "," << p.at.y;

    // A click in the lower right quarter: the dialog then holds its colour,
    // and the pick turns that quarter, and only it, white.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(shown.x * 3 / 4, shown.y * 3 / 4));
    click.SetEventObject(view);
    view->HandleWindowEvent(click);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(),
              wxString::Format("Pixel (%d, %d): #5A5A5A", shown.x * 3 / 4 * width / shown.x,
                               shown.y * 3 / 4 * height / shown.y));
    wxTEST_DIALOG(Click(Get<wxButton>("ID_BUTTONPICK")), wxExpectDismissableModal<wxColourDialog>(wxID_OK));
    Click(Get<wxButton>("ID_BUTTON"));
    const wxImage after = frame->ShownPicture();
    EXPECT_EQ(after.GetSize(), wxSize(width, height));
    EXPECT_EQ(after.GetRed(width - 2, height - 2), 255);
    EXPECT_EQ(after.GetBlue(width - 2, height - 2), 255);
    EXPECT_EQ(after.GetRed(1, 1), 200);
    // The run converted the whitened picture at its own size.
    for (int y = height / 2; y < height; ++y)
        for (int x = width / 2; x < width; ++x) picture.SetRGB(x, y, 255, 255, 255);
    EXPECT_EQ(RunTextBytes(), CliText(SavePicture(picture, "whitened"), {}));
}

}  // namespace
