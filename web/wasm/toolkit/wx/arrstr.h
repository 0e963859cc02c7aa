// The toolkit's array of strings, as far as the engine uses it.
#pragma once

#include <vector>

#include "string.h"

class wxArrayString : public std::vector<wxString> {
public:
    void Add(const wxString& s) { push_back(s); }
    std::size_t GetCount() const { return size(); }
};
