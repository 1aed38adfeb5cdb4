// The fixture of the shadow render tests: every test gives back every global block (the pixel
// memory of the renders comes from the shell's own handles on the global heap) and leaves the
// heap's failure plan off.
#pragma once

#include <gtest/gtest.h>

#include "zt/kernel_ext.h"

class ShadowRenderTest : public ::testing::Test {
protected:
    void SetUp() override { liveAtStart_ = ZtLiveGlobalBlocks(); }
    void TearDown() override
    {
        ZtFailGlobalAllocAfter(-1);
        EXPECT_EQ(ZtLiveGlobalBlocks(), liveAtStart_) << "global blocks left behind";
    }

private:
    int liveAtStart_ = 0;
};
