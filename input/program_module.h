// Libraries of ours that a program opens only when it needs them, found
// beside the program (the build tree, the window's own folder) or in the
// window's folder as seen from the converter's bin/.
#pragma once

#include <string>

/// The function `symbol` of our module `file`, opened once and kept open;
/// null with `why` set when it cannot be had. `purpose` says what the
/// module is for in messages ("reading WebP pictures"), `kind` what it is
/// ("picture module"); `packages` are the Debian packages it is linked
/// against.
void* OpenModuleFunction(const char* file, const char* symbol, const std::string& purpose, const char* kind,
                         const char* packages, std::string& why);

/// OpenModuleFunction for a module that reads `name` pictures.
void* OpenProgramModule(const char* file, const char* symbol, const char* name, const char* packages,
                        std::string& why);
