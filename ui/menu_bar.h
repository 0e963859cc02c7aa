// The window's menu bar: File, Edit, View and Help with the usual shortcuts.
#pragma once

#include <wx/defs.h>

/// The menu commands with no stock identifier.
constexpr wxWindowID kMenuSavePage = wxID_HIGHEST + 101;
constexpr wxWindowID kMenuCopyText = wxID_HIGHEST + 102;
constexpr wxWindowID kMenuPasteImage = wxID_HIGHEST + 103;
constexpr wxWindowID kMenuExportPicture = wxID_HIGHEST + 104;

class wxMenuBar;

/// The menus, their commands not yet connected; Undo and Export Picture
/// start disabled.
wxMenuBar* NewMenuBar();
