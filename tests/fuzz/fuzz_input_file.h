// The fuzz input as a file: the readers under test take paths, as they do in the programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Replaces the file's content with `size` bytes; the path stays the same for the process.
// Answers "" when the file cannot be written (the input is then skipped).
std::string WriteFuzzInputFile(const char* name, const std::uint8_t* data, std::size_t size);
// A directory of this process's own, made once, for files the target writes.
const std::string& FuzzScratchDirectory();
