// The converter counts a text as a site does through the Unicode module,
// opened when a run is given --for.
#pragma once

#include <string>

/// Opens the module; false with `why` set when it cannot be had.
bool OpenSiteCount(std::string& why);
