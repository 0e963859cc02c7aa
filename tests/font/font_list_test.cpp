// The fonts offered for the text: the families fontconfig's own lister
// gives for the combining marks' range, each once, and each one the font
// finder knows by that name.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "font_file.h"
#include "font_list.h"

namespace {

// fc-list's answer: the first family name of every face covering the range.
std::set<std::string> ListedByFcList()
{
    std::set<std::string> families;
    FILE* pipe = popen("fc-list --format '%{family[0]}\\n' ':charset=300-36f'", "r");
    if (!pipe) return families;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string family(line);
        while (!family.empty() && (family.back() == '\n' || family.back() == '\r')) family.pop_back();
        if (!family.empty()) families.insert(family);
    }
    pclose(pipe);
    return families;
}

TEST(FontsWithMarks, TheFamiliesFcListGivesForTheMarks)
{
    const std::vector<std::string> offered = FontsWithMarks();
    const std::set<std::string> expected = ListedByFcList();
    ASSERT_FALSE(expected.empty()) << "no font with the combining marks is installed";
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), expected);
    // In order, each once.
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
    EXPECT_EQ(offered.size(), expected.size());
}

TEST(FontsWithMarks, EachIsFoundByItsName)
{
    for (const std::string& family : FontsWithMarks()) {
        FontFile found;
        std::string error;
        EXPECT_TRUE(FindFontFile(family, found, error)) << family << ": " << error;
        EXPECT_FALSE(found.path.empty()) << family;
    }
}

}  // namespace
