// Messages to the user by string id.
#pragma once

#include <cstdint>

// Shows message `id`; answers the button pressed (IDOK 1, IDYES 6, IDNO 7).
int16_t ShowMessage(int16_t id);
// The id of the last message shown in this module, 0 when none yet.
int16_t LastMessageShown();
