// Finding the engine directory, on small directory trees made here.
#include <cctype>
#include <string>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "engine_directory.h"

namespace {

// Trees are built under a fresh root, with the program taken to be at a/b/prog. So "a/b/xulrunner"
// is beside it, "a/xulrunner" one level up and "xulrunner" two.
struct TreeCase {
    const char* what;
    std::vector<const char*> directories;  // below the tree's root
    std::vector<const char*> files;
    const char* expected;                  // relative to the root; "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in TreeCase's namespace.
void PrintTo(const TreeCase& c, std::ostream* out)
{
    *out << c.what;
}

class EngineDirectoryTest : public testing::TestWithParam<TreeCase> {};

TEST_P(EngineDirectoryTest, FirstExistingCandidateAsWritten)
{
    const TreeCase& c = GetParam();
    const wxString root = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/tree-");
    // CreateTempFileName makes an empty file to claim the name; a directory can't be made there
    // until it is gone.
    wxRemoveFile(root);
    // Made for every case, since "a/b/../xulrunner" only resolves if a/b exists.
    ASSERT_TRUE(wxFileName::Mkdir(root + "/a/b", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    for (const char* dir : c.directories) ASSERT_TRUE(wxFileName::Mkdir(root + "/" + dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // The temporary wxFFile closes at the end of the statement and leaves an empty file.
    for (const char* file : c.files) ASSERT_TRUE(wxFFile(root + "/" + file, "w").IsOpened());

    const wxString found = LocateEngineDirectoryFor(root + "/a/b/prog", "xulrunner");
    // Compared as text: "a/b/../xulrunner" and "a/xulrunner" name one directory but would not
    // match here. An empty `expected` stands for an empty result, not for the root.
    EXPECT_EQ(found, *c.expected ? root + "/" + c.expected : wxString()) << c.what;
    wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, EngineDirectoryTest,
    testing::Values(TreeCase{"beside", {"a/b/xulrunner"}, {}, "a/b/xulrunner"},
                    TreeCase{"one up, kept unnormalised", {"a/xulrunner"}, {}, "a/b/../xulrunner"},
                    TreeCase{"two up", {"xulrunner"}, {}, "a/b/../../xulrunner"},
                    TreeCase{"beside wins over one up", {"a/b/xulrunner", "a/xulrunner"}, {}, "a/b/xulrunner"},
                    TreeCase{"a plain file does not count", {}, {"a/b/xulrunner"}, ""},
                    TreeCase{"a file beside, the directory two up", {"xulrunner"}, {"a/b/xulrunner"},
                             "a/b/../../xulrunner"},
                    TreeCase{"none", {}, {}, ""}),
    [](const testing::TestParamInfo<TreeCase>& info) {
        std::string name;
        // Test names take letters, digits and underscores only, so "two up" becomes "two_up".
        // Descriptions must still differ after this. The cast keeps negative char values out of
        // isalnum, where they are undefined.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(EngineDirectory, TheBuildPutsOneWhereTheProgramsFindIt)
{
    // The build makes the directory beside the window program, at the
    // build's top; this test program, two levels below, finds it too.
    const wxString found = LocateEngineDirectory("xulrunner");
    // Only the end is compared, as the front depends on where the build lies.
    EXPECT_TRUE(found.EndsWith("/../../xulrunner")) << found;
    EXPECT_TRUE(wxFileName::FileExists(found + "/README"));
}

TEST(PluginDirectory, OneSeparatorBeforeTheFolder)
{
    const struct {
        const char* programFiles;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\", "C:\\Program Files\\Mozilla Firefox\\plugins"},
        {"C:\\Program Files", "C:\\Program Files\\Mozilla Firefox\\plugins"},
        {"", "\\Mozilla Firefox\\plugins"},
    };
    for (const auto& c : cases) EXPECT_EQ(PluginDirectoryFrom(c.programFiles), c.expected) << c.programFiles;
}

}  // namespace
