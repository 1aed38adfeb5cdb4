// Metafiles.
#include "gdi/objects.h"

using namespace zt::gdi;

// Placeholders until playback is in.
HMETAFILE SetMetaFileBits(HGLOBAL) { return 0; }
HGLOBAL GetMetaFileBits(HMETAFILE) { return 0; }
BOOL PlayMetaFile(HDC, HMETAFILE) { return FALSE; }
BOOL DeleteMetaFile(HMETAFILE) { return FALSE; }
