// Until the two-pass run exists no saved state is ever found and nothing is stored.
#include "two_pass.h"

int16_t CopyMaskTile(PixelBuffer*, const Rect32*, const void*, int32_t) { return 0; }

void StoreSavedRunState(void*) {}
void* FetchSavedRunState() { return nullptr; }
bool HostKeepsStateInSettings() { return false; }

int16_t RestoreSavedRunState(void*) { return 0; }
int16_t StoreRunStateAndRerun() { return 0; }
void DeselectAndRerun() {}
