// The commands of painthost. Each takes the arguments after the command name and returns
// the process exit status.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int CommandList(const Args& args);
int CommandApply(const Args& args);
int CommandView(const Args& args);
int CommandGui(const Args& args);

// The title of the real window in which `apply --dialog` shows the dialog when a display is there.
inline constexpr char kApplyWindowTitle[] = "painthost apply";

// Exit statuses.
inline constexpr int kExitOK = 0;
inline constexpr int kExitUsage = 1;         // bad command line or bad input; nothing written
inline constexpr int kExitFilterFailed = 2;  // the plug-in answered a non-zero result
inline constexpr int kExitLeak = 3;          // the run left buffers allocated (or its state, waiting)
inline constexpr int kExitWriteFailed = 4;   // the output could not be written
inline constexpr int kExitOutOfMemory = 5;   // the host ran out of memory; nothing written
