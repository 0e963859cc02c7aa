/*
 * Gives each identifier declared in WindowIds its number, one wxNewId call apiece. The calls draw
 * on a counter the whole program shares, so the numbers differ from each other but depend on what
 * called it before. C++ keeps the order of definitions within one source file, not between files:
 * a static initialiser elsewhere that reads one of these may still find zero.
 */
#include "window_ids.h"

#include <wx/utils.h>

// Allocated in this order when the program starts.
const wxWindowID WindowIds::ID_BUTTON = wxNewId();
const wxWindowID WindowIds::ID_GAUGE1 = wxNewId();
// A line added or moved shifts the numbers handed out after it, so they should not be written to a
// configuration or compared between builds.
const wxWindowID WindowIds::ID_SLIDER = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTREDUCE = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXT = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTADD = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTWH = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTINFO = wxNewId();
const wxWindowID WindowIds::ID_SLIDERWIDTH = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTWIDTH = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTHEIGHT = wxNewId();
const wxWindowID WindowIds::ID_SLIDERHEIGHT = wxNewId();
const wxWindowID WindowIds::ID_BUTTONSAME = wxNewId();
const wxWindowID WindowIds::ID_BUTTONPICK = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTMISC = wxNewId();
const wxWindowID WindowIds::ID_CHECKBOXSPEED = wxNewId();
const wxWindowID WindowIds::ID_CHECKBOXWATCH = wxNewId();
const wxWindowID WindowIds::ID_CHECKBOXCROP = wxNewId();
const wxWindowID WindowIds::ID_RADIOBUTTON1 = wxNewId();
const wxWindowID WindowIds::ID_RADIOBUTTON2 = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTFILL = wxNewId();
const wxWindowID WindowIds::ID_RADIOBUTTON3 = wxNewId();
const wxWindowID WindowIds::ID_RADIOBUTTON4 = wxNewId();
const wxWindowID WindowIds::ID_CHECKBOXPRE = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTLABEL = wxNewId();
const wxWindowID WindowIds::ID_CHECKBOXBORDER = wxNewId();
const wxWindowID WindowIds::ID_CHECKBOXBLUR = wxNewId();
const wxWindowID WindowIds::ID_CHECKBOXSPLIT = wxNewId();
const wxWindowID WindowIds::ID_SPINCTRLSPLIT = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTSPLIT = wxNewId();
const wxWindowID WindowIds::ID_STATICTEXTMAX = wxNewId();
const wxWindowID WindowIds::ID_SLIDERMAX = wxNewId();
const wxWindowID WindowIds::ID_CHECKBOXAR = wxNewId();
const wxWindowID WindowIds::ID_PANEL1 = wxNewId();
const wxWindowID WindowIds::ID_BUTTONNEW = wxNewId();
const wxWindowID WindowIds::ID_STATICBITMAPVIEW = wxNewId();
const wxWindowID WindowIds::ID_PANELIMAGE = wxNewId();
// A new identifier needs a definition here beside its declaration in the struct; with the
// declaration alone, code that uses it does not link.
const wxWindowID WindowIds::ID_STATUSBAR1 = wxNewId();
