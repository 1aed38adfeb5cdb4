/*
 * Prepares a run's folder and reads its files back whole, as bytes or as a decoded PNG.
 */
#include "real_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "png_io.h"

std::string FreshFolder(const std::string& root, const std::string& name)
{
    const std::string dir = root + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

Image ReadPngImage(const std::string& path)
{
    Image image;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void; the
    // caller gets the image either way.
    EXPECT_TRUE(ReadPng(path, image, error)) << error;
    return image;
}
