// Host detection and the host's menu commands.
#pragma once

#include <cstdint>

#include "win/types.h"

// Host kinds: -1 while not identified; 0 to 6 from the built-in class table; 7 on from the
// settings file's patches.
inline constexpr int16_t kHostKindUnknown = -1;

// 1 after refusing to run on this host (result 5 set); 0 to go on.
int16_t HostCannotRun();
// 2 runnable, 3 not runnable.
int16_t CheckHostModule();
// 1 OK, 0 refuse (the host's mask must first be made a transparency mask).
int16_t CheckTransparencyMask();

int16_t DetectHost();
int16_t GetHostKind();
HWND GetHostWindow();
bool IsHostKind(int16_t kind);

// Post the host's deselect, re-run and undo-mask commands.
void HostSelectNone();
void HostRerunFilter(const char* name);
void HostUndoMask();
