// The progress bar of `apply` on a terminal (standard error).
#pragma once

#include <cstdint>

void ShowProgress(int32_t done, int32_t total);
void EndProgress();
