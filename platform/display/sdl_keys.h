// Translation of SDL2 key codes to the platform's virtual keys.
#pragma once

#include <cstdint>

namespace zt::display {

// 0 for keys the platform has no virtual key for.
unsigned VirtualKeyFromSdl(std::int32_t sdlKeycode);

}  // namespace zt::display
