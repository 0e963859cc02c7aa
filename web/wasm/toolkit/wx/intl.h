// Translation as the engine calls it: the page has one language.
#pragma once

#include "string.h"

inline const wxString& wxGetTranslation(const wxString& text) { return text; }
