// What the tests that run painthost (a settings dialog in a real window under the X server, the
// gui session) share: a fresh folder for each run's files, and reading back what the run wrote.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "image.h"

// The folder `name` under `root`, emptied (made when missing); its path.
std::string FreshFolder(const std::string& root, const std::string& name);
// The bytes of the file at `path`; empty when it cannot be read.
std::string FileBytes(const std::string& path);
// The record a run wrote to the file at `path`; a failure of the test when the file is shorter
// (the fields it lacks read as 0).
template <typename Record> Record RecordInFile(const std::string& path)
{
    Record r {};
    const std::string bytes = FileBytes(path);
    EXPECT_GE(bytes.size(), sizeof r) << path;
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
}
// The PNG file at `path`; a failure of the test (and an empty image) when it cannot be read.
Image ReadPngImage(const std::string& path);
