// What the end-to-end tests share: a temporary folder of the test program's own, painthost
// run as a user runs it, and small file helpers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The program's own temporary folder, ending in '/': made on first use, removed with all in
// it when the tests are done.
std::string TempDir();

// Runs painthost with the arguments, its standard error into TempDir()'s stderr.txt and, when
// stdoutFile is given, its standard output there. Returns the exit status (-1 when it did not
// exit).
int RunPainthost(const std::vector<std::string>& args, const std::string& stdoutFile = "");

// The arguments with "--host-kind 0" after every "apply": the 16-bit host, whose menus carry
// the second pass of a filter that draws outside the selection.
std::vector<std::string> AsSixteenBitHost(const std::vector<std::string>& args);

// What the last painthost run wrote to its standard error.
std::string LastStderr();

// The whole file as text ("" when it cannot be read).
std::string FileText(const std::string& path);

void WriteBytes(const std::string& path, const void* bytes, size_t size);
