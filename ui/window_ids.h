// The identifiers of the window's controls, allocated once when the
// program starts, in this order. The frame and its parts create their
// controls with them; the frame offers them as its own (MurgleImgFrame::ID_…).
#pragma once

#include <wx/defs.h>

// Groups the control identifiers under one name, so they are reached as WindowIds::ID_SLIDER and
// no object is ever needed. The members are only declared here; window_ids.cpp defines them with
// values obtained at run time. They are therefore constants to their users but not constant
// expressions: a switch cannot have them as case labels, so an event's id has to be compared with
// if.
struct WindowIds {
    // Being static, each member is one object for the whole program, so every file that includes
    // this header sees the same number.
    static const wxWindowID ID_BUTTON;
    static const wxWindowID ID_GAUGE1;
    static const wxWindowID ID_SLIDER;
    static const wxWindowID ID_STATICTEXTREDUCE;
    static const wxWindowID ID_STATICTEXT;
    static const wxWindowID ID_STATICTEXTADD;
    static const wxWindowID ID_STATICTEXTWH;
    static const wxWindowID ID_STATICTEXTINFO;
    static const wxWindowID ID_SLIDERWIDTH;
    static const wxWindowID ID_STATICTEXTWIDTH;
    static const wxWindowID ID_STATICTEXTHEIGHT;
    static const wxWindowID ID_SLIDERHEIGHT;
    static const wxWindowID ID_BUTTONSAME;
    static const wxWindowID ID_BUTTONPICK;
    static const wxWindowID ID_STATICTEXTMISC;
    static const wxWindowID ID_CHECKBOXSPEED;
    static const wxWindowID ID_CHECKBOXWATCH;
    static const wxWindowID ID_CHECKBOXCROP;
    static const wxWindowID ID_RADIOBUTTON1;
    static const wxWindowID ID_RADIOBUTTON2;
    static const wxWindowID ID_STATICTEXTFILL;
    static const wxWindowID ID_RADIOBUTTON3;
    static const wxWindowID ID_RADIOBUTTON4;
    static const wxWindowID ID_CHECKBOXPRE;
    static const wxWindowID ID_STATICTEXTLABEL;
    static const wxWindowID ID_CHECKBOXBORDER;
    static const wxWindowID ID_CHECKBOXBLUR;
    static const wxWindowID ID_CHECKBOXSPLIT;
    static const wxWindowID ID_SPINCTRLSPLIT;
    static const wxWindowID ID_STATICTEXTSPLIT;
    static const wxWindowID ID_STATICTEXTMAX;
    static const wxWindowID ID_SLIDERMAX;
    static const wxWindowID ID_CHECKBOXAR;
    static const wxWindowID ID_PANEL1;
    static const wxWindowID ID_BUTTONNEW;
    static const wxWindowID ID_STATICBITMAPVIEW;
    static const wxWindowID ID_PANELIMAGE;
    static const wxWindowID ID_STATUSBAR1;
};
