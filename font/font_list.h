// The installed fonts that can draw the text: those whose characters cover
// every combining mark U+0300..U+036F, as fontconfig lists them.
#pragma once

#include <string>
#include <vector>

/// The families of the installed fonts that cover U+0300..U+036F, each
/// once, in alphabetical order (a family counts when any of its faces
/// covers them). Empty when fontconfig cannot be started.
std::vector<std::string> FontsWithMarks();

/// What to run to list those fonts, said after a font that is not found.
inline constexpr char kFontListHint[] = "fonts that have the combining marks: fc-list :charset=300 family";
