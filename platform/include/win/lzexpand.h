// LZEXPAND: files compressed in the SZDD format (the "SZDD" header, mode 'A': LZSS over a
// 4096-byte window), opened and expanded through the platform's file handles. A file without
// the header is an ordinary file and is copied as it is.
#pragma once

#include "win/kernel.h"
#include "win/types.h"

#define LZERROR_BADINHANDLE  (-1)  // the source cannot be opened or is no open file
#define LZERROR_BADOUTHANDLE (-2)  // the destination cannot be opened or is no open file
#define LZERROR_READ         (-3)  // the source cannot be read, or its compressed data is damaged
#define LZERROR_WRITE        (-4)  // the destination took fewer bytes than were written (disk full)
#define LZERROR_GLOBALLOC    (-5)  // no memory for the expansion
#define LZERROR_GLOBLOCK     (-6)
#define LZERROR_BADVALUE     (-7)
#define LZERROR_UNKNOWNALG   (-8)  // an SZDD header with a compression mode other than 'A'

// Prepares the expansion of files; 1, or a negative LZERROR_ code.
WINAPI_EXPORT int LZStart();
// Ends what LZStart prepared. Each LZStart is balanced by one LZDone.
WINAPI_EXPORT void LZDone();
// Opens a file as OpenFile does. Opened for reading, a file with an SZDD header is read as its
// expansion; a damaged header answers LZERROR_READ or LZERROR_UNKNOWNALG.
WINAPI_EXPORT HFILE LZOpenFile(LPSTR fileName, OFSTRUCT* info, WORD style);
// Writes the source's expansion (or its bytes) to the destination from the current positions;
// the number of bytes written, or a negative LZERROR_ code. A compressed source yields exactly
// the length its header declares, or LZERROR_READ when its data ends or breaks off before that.
WINAPI_EXPORT LONG CopyLZFile(HFILE source, HFILE destination);
WINAPI_EXPORT void LZClose(HFILE file);
