// Numbers that agree: the settings pane's estimate is the run's count for
// the picture it converts, the count label and the status bar give the same
// figures, and the automatic threshold shows the level it chose.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "conversion_settings.h"
#include "pane_actions.h"
#include "window_test_support.h"

namespace {

using FiguresTest = FrameTest;

TEST_F(FiguresTest, EstimateCountAndStatusBarAgreeWithTheText)
{
    const int columnsCases[] = {0, 80, 33};  // 0: the picture's own count
    for (const int columns : columnsCases) {
        SCOPED_TRACE(columns);
        SetUp();
        // Block Mode keeps every row whole: rows are trimmed of their
        // trailing fill characters without it.
        Get<wxCheckBox>("ID_CHECKBOXCROP")->SetValue(true);
        OpenPicture(DrawnPicture(260, 130));
        if (columns > 0) {
            TypeInto(Get<wxSpinCtrl>("ID_SPINCOLUMNS"), columns);
            // Converted again by itself.
            ASSERT_TRUE(WaitUntil([&] {
                return !frame->Running() && wxString(Get<wxStaticText>("ID_STATICTEXTLENGTH")->GetLabel())
                                                .StartsWith(wxString::Format("%i per row", columns));
            }));
        }
        const int perRow = Get<wxSpinCtrl>("ID_SPINCOLUMNS")->GetValue();
        if (columns > 0) {
            EXPECT_EQ(perRow, columns);
        }

        // The text's own figures, counted here.
        const wxString text = conversionSettings.runText;
        std::size_t rows = 0;
        for (std::size_t at = text.find("<br/>"); at != wxString::npos; at = text.find("<br/>", at + 1)) ++rows;
        const wxString estimate = Get<wxStaticText>("ID_STATICTEXTLABEL")->GetLabel();
        EXPECT_TRUE(estimate.EndsWith(wxString::Format("Width: %i root-chars/line\nHeight: %zu lines", perRow, rows)))
            << estimate;
        const wxString figures = Get<wxStaticText>("ID_STATICTEXTLENGTH")->GetLabel();
        EXPECT_TRUE(figures.StartsWith(wxString::Format("%i per row, %zu rows, %zu characters, ", perRow, rows,
                                                        text.length())))
            << figures;
        EXPECT_TRUE(frame->GetStatusBar()->GetStatusText().Contains(figures)) << frame->GetStatusBar()->GetStatusText();
    }
}

TEST_F(FiguresTest, TheAutomaticThresholdShowsItsLevel)
{
    // Two greys, 40 and 200: every level between them splits the picture
    // alike, and the first one, 40, makes the threshold 41.
    wxImage picture(120, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const unsigned char v = x < 50 ? 40 : 200;
            picture.SetRGB(x, y, v, v, v);
        }
    OpenPicture(picture);
    ChooseEntry(Get<wxChoice>("ID_CHOICETONE"), 2);  // Automatic
    EXPECT_EQ(Get<wxSlider>("ID_SLIDERTHRESHOLD")->GetValue(), 41);
    EXPECT_EQ(Get<wxStaticText>("ID_STATICTEXTTHRESHOLD")->GetLabel(), "41");
    EXPECT_FALSE(Get<wxSlider>("ID_SLIDERTHRESHOLD")->IsEnabled());
}

}  // namespace
