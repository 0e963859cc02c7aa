// A layout that fits: the window opens at a size that uses the screen, no
// smaller than the least size at which the settings pane scrolls to every
// control; no two settings overlap; and GTK warns of nothing at any size.
#include <glib.h>

#include <wx/display.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include "window_test_support.h"

namespace {

// Counts what GTK logs as a warning or a critical assertion while it lives.
class GtkComplaints {
public:
    GtkComplaints()
    {
        handler_ = g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                     &GtkComplaints::Note, this);
    }
    ~GtkComplaints() { g_log_remove_handler("Gtk", handler_); }
    int count = 0;
    std::string first;

private:
    static void Note(const gchar*, GLogLevelFlags, const gchar* message, gpointer self)
    {
        auto* complaints = static_cast<GtkComplaints*>(self);
        if (complaints->count++ == 0) complaints->first = message;
    }
    guint handler_;
};

void Settle()
{
    WaitUntil([] { return false; }, 0.4);
}

class LayoutTest : public FrameTest {
protected:
    // Every visible control of the settings pane can be scrolled into view,
    // and none overlaps another.
    void CheckSettingsPane()
    {
        auto* pane = Get<wxScrolledWindow>("ID_PANEL1");
        ASSERT_NE(pane, nullptr);
        std::vector<wxWindow*> shown;
        for (wxWindow* child : pane->GetChildren())
            if (child->IsShown()) shown.push_back(child);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                    << shown[i]->GetName() << " overlaps " << shown[j]->GetName();
        pane->Scroll(0, 100000);
        Settle();
        for (wxWindow* child : shown) {
            EXPECT_LE(child->GetRect().GetBottom(), pane->GetClientSize().y) << child->GetName();
            EXPECT_LE(child->GetRect().GetRight(), pane->GetClientSize().x) << child->GetName();
        }
        pane->Scroll(0, 0);
        Settle();
        for (wxWindow* child : shown) EXPECT_GE(child->GetRect().GetTop(), 0) << child->GetName();
    }
};

TEST_F(LayoutTest, OpensToTheScreenAndEverySizeFromTheLeastKeepsEveryControlReachable)
{
    GtkComplaints complaints;
    SetUp();  // a window made while GTK's complaints are counted
    const wxRect screen = wxDisplay(frame).GetClientArea();
    const wxSize least = frame->LeastClientSize();
    const wxSize opened = frame->GetClientSize();
    EXPECT_GE(opened.x, least.x);
    EXPECT_GE(opened.y, least.y);
    EXPECT_LE(frame->GetSize().x, screen.width);
    EXPECT_LE(frame->GetSize().y, screen.height);
    // More than half the screen's width: the picture gets room.
    EXPECT_GT(opened.x, screen.width / 2);

    // A photograph is shown at a useful scale as the window opens.
    OpenPicture(DrawnPicture(1200, 800));
    const wxString scale = Get<wxStaticText>("PictureSize")->GetLabel();
    long percent = 100;
    const int at = scale.Find("shown at ");
    if (at != wxNOT_FOUND) scale.Mid(at + 9).BeforeFirst(' ').ToLong(&percent);
    EXPECT_GE(percent, 25) << scale;

    const wxSize sizes[] = {opened, wxSize((opened.x + least.x) / 2, (opened.y + least.y) / 2), least};
    for (const wxSize& size : sizes) {
        SCOPED_TRACE(wxString::Format("%d x %d", size.x, size.y).utf8_string());
        frame->SetClientSize(size);
        Settle();
        CheckSettingsPane();
    }
    // Asked for less, the window keeps its least size.
    frame->SetClientSize(wxSize(320, 240));
    Settle();
    EXPECT_GE(frame->GetClientSize().x, least.x);
    EXPECT_GE(frame->GetClientSize().y, least.y);
    EXPECT_EQ(complaints.count, 0) << complaints.first;
}

TEST(DefaultClientSize, MostOfTheScreenWithinLimits)
{
    const wxSize least(700, 600);
    const struct {
        wxRect screen;
        wxSize want;
    } cases[] = {
        {wxRect(0, 0, 1600, 1000), wxSize(1280, 850)},
        {wxRect(0, 0, 3840, 2160), wxSize(1600, 1100)},  // not a wall on a large screen
        {wxRect(0, 0, 800, 600), wxSize(700, 600)},      // never below the least
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultClientSize(c.screen, least), c.want);
}

}  // namespace
