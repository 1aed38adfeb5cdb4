// The three shadow renders as the in-process tile run drives them, each named for messages.
#pragma once

#include <gtest/gtest.h>

#include "effect_run.h"

struct ShadowModule {
    const char* name;
    EffectHooks hooks;
};

extern const ShadowModule kGlow;
extern const ShadowModule kCutout;
extern const ShadowModule kDropShadow;

// Runs the module over the affected rectangle as the shell's final run does.
inline HostImage RunShadow(const ShadowModule& module, const RunSetup& setup, int16_t* code)
{
    return RunEffect(module.hooks, setup, code);
}

// The module's run in tiles of tileSize, which must succeed.
inline HostImage Render(const ShadowModule& module, RunSetup setup, int32_t tileSize = 128)
{
    setup.tileSize = tileSize;
    int16_t code = -1;
    HostImage out = RunShadow(module, setup, &code);
    EXPECT_EQ(code, 0) << module.name;
    return out;
}
