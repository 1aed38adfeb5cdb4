// Runs build/bin/painthost for the end-to-end tests and reads what it leaves behind.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"
#include "png_io.h"

struct HostRun {
    int status = -1;
    std::string err;
};

inline std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A scratch directory of its own per test.
inline std::string ScratchDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = std::string(ZT_TEST_SCRATCH) + "/" + info->test_suite_name() + "." + info->name();
    std::string cmd = "rm -rf " + Quote(dir) + " && mkdir -p " + Quote(dir);
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dir;
}

// Runs painthost with `args` (already quoted as needed); the test effect logs into `effectLog`
// when it is given; `shellPrefix` runs before it in the same shell (a ulimit).
inline HostRun RunPainthost(const std::string& args, const std::string& scratch,
                            const std::string& effectLog = "", const std::string& shellPrefix = "")
{
    HostRun run;
    std::string errFile = scratch + "/stderr.txt";
    std::string cmd = shellPrefix;
    if (!effectLog.empty())
        cmd += "ZT_TEST_EFFECT_LOG=" + Quote(effectLog) + " ";
    cmd += Quote(ZT_PAINTHOST) + " " + args + " 2>" + Quote(errFile) + " </dev/null";
    int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadText(errFile);
    return run;
}

// A deterministic RGB (or grey) test image.
inline Image Pattern(int32_t width, int32_t height, int32_t planes)
{
    Image image;
    ResizeImage(image, width, height, planes, planes == 1 ? 1 : 3);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < planes; ++c)
                image.Row(y)[x * planes + c] = static_cast<uint8_t>(x * 3 + y * 5 + c * 70);
    return image;
}

inline void Save(const Image& image, const std::string& path)
{
    std::string error;
    ASSERT_TRUE(WritePng(path, image, error)) << error;
}

inline Image Load(const std::string& path)
{
    Image image;
    std::string error;
    EXPECT_TRUE(ReadPng(path, image, error)) << error;
    return image;
}

inline bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}
