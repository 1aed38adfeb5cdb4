// Every in-process test starts as a freshly loaded module in an empty window system, with its
// own empty Windows directory.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "effect/shift_effect.h"
#include "grey_levels.h"
#include "host_detection.h"
#include "mini_host.h"
#include "pixel_memory.h"
#include "run_state.h"
#include "test_module.h"

class ShellRunTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
