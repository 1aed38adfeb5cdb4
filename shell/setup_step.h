// What one step of a filter's settings dialog answers the shell's preview states.
#pragma once

#include <cstdint>

enum class SetupStepResult : std::int16_t {
    NoLibrary = -1,  // the resource library is missing; its box has been shown
    Ok = 0,
    Cancel = 1,
    Refresh = 2,    // render the preview again
    ViewMoved = 3,  // show the source of the moved view first
};
