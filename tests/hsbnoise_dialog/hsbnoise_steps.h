// What HSB noise's dialog tests ask of its settings dialog and do in it, headless or in a real
// window: the values its controls show, and the steps a person takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_script.h"

std::string Number(int v);
// Every slider's edit box shows these values.
bool ControlsShow(int16_t h, int16_t s, int16_t b);
// Every slider holds these values.
bool SlidersAt(int16_t h, int16_t s, int16_t b);
// Waits past the double-click time and clicks the dialog's bare background, so that the next
// click on the preset list opens its menu instead of stepping to the next entry.
DialogScript::Step PastDoubleClickTime();
// Focuses an edit box by clicking it, then types over its text.
std::vector<DialogScript::Step> TypeInto(int edit, const char* text);
