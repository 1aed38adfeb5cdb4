// The result codes of the plug-in interface: what a selector call, and every kernel and
// effect hook, answers.
#pragma once

#include <cstdint>

inline constexpr int16_t kResultOK = 0;
inline constexpr int16_t kResultRefused = 1;    // refused after telling the user (or the silent re-run step)
inline constexpr int16_t kResultCancelled = 5;  // user cancel, host abort, or after a refusal message
inline constexpr int16_t kResultOutOfMemory = -108;
inline constexpr int16_t kResultBadHandle = -109;  // the handle service's own error, never a run result
inline constexpr int16_t kResultBadSelector = -30100;
