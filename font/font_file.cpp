#include "font_file.h"

#include <strings.h>
#include <sys/stat.h>

#include <fontconfig/fontconfig.h>

namespace {

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The pattern's family values, first to last.
bool HasFamily(FcPattern* pattern, const char* family, std::string* first)
{
    FcChar8* value = nullptr;
    bool found = false;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (i == 0 && first) *first = reinterpret_cast<const char*>(value);
        if (family && strcasecmp(reinterpret_cast<const char*>(value), family) == 0) found = true;
    }
    return found;
}

}  // namespace

bool FindFontFile(const std::string& nameOrPath, FontFile& found, std::string& error)
{
    // A file needs no font configuration, which takes longer to load than
    // the font takes to measure.
    if (IsFile(nameOrPath)) {
        found.path = nameOrPath;
        found.index = 0;
        // The family a page names: what fontconfig reads from the file.
        int count = 0;
        FcPattern* query = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(nameOrPath.c_str()), 0, nullptr, &count);
        if (query) {
            HasFamily(query, nullptr, &found.family);
            FcPatternDestroy(query);
        }
        return true;
    }
    if (!FcInit()) {
        error = "fontconfig cannot be started";
        return false;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(nameOrPath.c_str()));
    if (!pattern) {
        error = "'" + nameOrPath + "' is not a font name fontconfig understands";
        return false;
    }
    FcChar8* asked = nullptr;
    std::string family;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &asked) == FcResultMatch)
        family = reinterpret_cast<const char*>(asked);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool ok = false;
    FcChar8* file = nullptr;
    // fontconfig always answers with some font; only one of the family
    // asked for is the font asked for.
    if (match && !family.empty() && HasFamily(match, family.c_str(), nullptr) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        found.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
        found.family = family;
        ok = true;
    }
    if (match) FcPatternDestroy(match);
    if (!ok) error = "unknown font '" + nameOrPath + "': neither a font file nor a font fontconfig knows";
    return ok;
}
