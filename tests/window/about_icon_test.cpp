// About shows the program's icon whether the program runs from its build
// tree or installed: the icon file is found beside it in either layout.
#include <wx/filename.h>
#include <wx/image.h>

#include "about_info.h"
#include "window_test_support.h"

namespace {

TEST(AboutIcon, FoundInTheBuildTreeAndWhereInstalled)
{
    const wxString root = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/about-");
    wxRemoveFile(root);
    const struct {
        const char* what;
        const char* program;  // under root
        const char* icon;     // under root; null for none
    } cases[] = {
        {"the build tree", "build/murgleimg", "build/dist/icons/128/murgleimg.png"},
        {"installed", "usr/lib/murgleimg/murgleimg", "usr/share/icons/hicolor/128x128/apps/murgleimg.png"},
        {"neither", "elsewhere/murgleimg", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wxString expected;
        if (c.icon) {
            const wxFileName icon(root + "/" + c.icon);
            ASSERT_TRUE(wxFileName::Mkdir(icon.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
            ASSERT_TRUE(wxImage(8, 8).SaveFile(icon.GetFullPath(), wxBITMAP_TYPE_PNG));
            expected = icon.GetFullPath();
        }
        const wxString found = AboutIconPath(root + "/" + c.program);
        EXPECT_EQ(found.empty(), expected.empty()) << found;
        if (!expected.empty()) {
            wxFileName normal(found);
            normal.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            EXPECT_EQ(normal.GetFullPath(), expected);
        }
    }
    wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}

}  // namespace
