// What a user does to the preparation section's controls, as the events
// the toolkit sends for it.
#pragma once

#include <wx/choice.h>
#include <wx/spinctrl.h>

/// Typing a number into a spin control.
inline void TypeInto(wxSpinCtrl* spin, int value)
{
    spin->SetValue(value);
    wxCommandEvent typed(wxEVT_TEXT, spin->GetId());
    typed.SetEventObject(spin);
    spin->HandleWindowEvent(typed);
}

/// Picking an entry of a choice.
inline void ChooseEntry(wxChoice* choice, int entry)
{
    choice->SetSelection(entry);
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetEventObject(choice);
    chosen.SetInt(entry);
    choice->HandleWindowEvent(chosen);
}
