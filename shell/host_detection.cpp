// Until host detection exists every host is taken as runnable and not identified.
#include "host_detection.h"

int16_t HostCannotRun() { return 0; }
int16_t CheckHostModule() { return 2; }
int16_t CheckTransparencyMask() { return 1; }

int16_t DetectHost() { return kHostKindUnknown; }
int16_t GetHostKind() { return DetectHost(); }
HWND GetHostWindow() { return 0; }
bool IsHostKind(int16_t kind) { return GetHostKind() == kind; }

void HostSelectNone() {}
void HostRerunFilter(const char*) {}
void HostUndoMask() {}
