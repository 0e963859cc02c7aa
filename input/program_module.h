// Libraries of ours that a program opens only when it needs them, found
// beside the program (the build tree, the window's own folder) or in the
// window's folder as seen from the converter's bin/.
#pragma once

#include <string>

/// The function `symbol` of our module `file`, opened once and kept open;
/// null with `why` set when it cannot be had. `name` names what the module
/// reads in messages; `packages` are the Debian packages it is linked against.
void* OpenProgramModule(const char* file, const char* symbol, const char* name, const char* packages,
                        std::string& why);
