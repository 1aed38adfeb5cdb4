// What the bevel dialog tests read from a dialog and do in it, on the headless screen and in a
// real window alike.
#pragma once

#include <windows.h>

#include <string>

#include "bevel_params.h"
#include "dialog_script.h"
#include "script_pauses.h"

// The settings the controls show, in record form (darkenDeep the default where there is no
// slider for it); the head is 0.
BevelParams ShownSettings(HWND dialog);
// Every field after the head alike.
bool SameFields(const BevelParams& a, const BevelParams& b);
std::string Describe(const BevelParams& p);
// Empty when every edit box shows what its control holds and the film strip the dropoff chosen;
// else the controls out of step.
std::string ControlsOutOfStep(HWND dialog, bool carve);

// Clicks a control of the settings dialog at a point given in parts of its client area.
DialogScript::Step ClickControl(int id, double across, double down = 0.5);
// Focuses an edit box and types into it.
DialogScript::Step TypeInto(int id, const char* text);
// Chooses entry `index` of the dropoff pick list through its pop-up menu.
DialogScript::Step ChooseDropoff(int index);
// Waits until the preset list shows `name`.
DialogScript::Step PresetShown(const char* name);
