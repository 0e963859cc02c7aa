// The page reuses the converter's options (cli_options.h), whose paths and
// messages are the toolkit's strings; the page sets none of them. This is
// only the type, so that those declarations compile without the toolkit.
#pragma once

#include <string>

class wxString : public std::wstring {
public:
    using std::wstring::wstring;
};
