// The in-process test module: its filter name and the recorded messages.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr const char* kTestFilterMenuName = "Shift test 2.0/16...";
extern std::vector<int16_t> gMessagesShown;
extern int16_t gMessageAnswer;  // the button the next messages answer with (IDYES 6, IDNO 7)
