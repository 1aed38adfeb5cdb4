// The [Temp] Save entry of the settings file, through which the shell hands a saved run state
// from one invocation of a filter to the next on the hosts that keep it there (host kinds 3 and
// 4). It holds the state's far pointer as its selector and offset, each a signed 16-bit decimal,
// then the host's main window and the host kind: "%d, %d, %d, %d", or nothing.
#pragma once

#include <windows.h>

#include <cstdint>

// A far pointer as the entry holds it: the selector in the high word, the offset in the low; 0
// is null. (The shell's far pointers to a saved state are tokens of the platform's registry.)
using StateBlockPointer = std::uint32_t;

inline constexpr char kTempSection[] = "Temp";
inline constexpr char kTempSaveKey[] = "Save";

// Writes the pointer with the current host window and kind, or, for null, an empty value: the
// entry is emptied, never removed. Not followed by a flush. Answers the write's result.
BOOL SaveStateBlockPointer(StateBlockPointer pointer);
// The pointer the entry holds when the current host window (its low 16 bits) and host kind wrote
// it; null when the entry is missing or empty or another host wrote it. Reading leaves the entry
// as it is: the shell clears it by saving null once it has taken the state.
StateBlockPointer LoadStateBlockPointer();
