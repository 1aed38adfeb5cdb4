// Services of this platform that the original did not have: its configuration (Windows
// directory, drive table, clock), the screen and its back ends, and the test driver.
#pragma once

#if __has_include("zt/kernel_ext.h")
#include "zt/kernel_ext.h"
#endif
#if __has_include("zt/display.h")
#include "zt/display.h"
#endif
#if __has_include("zt/test_driver.h")
#include "zt/test_driver.h"
#endif
