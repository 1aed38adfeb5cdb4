// How much of a parameter record the host's block really holds. The host hands back whatever
// block it kept from an earlier run, which may be shorter than the record the effect expects,
// so the hooks read no further than the end of the global memory block the record lies in.
#pragma once

#include <cstddef>

// The bytes from `record` to the end of its global block, or `wanted` when the record does not
// lie in a global block (a record of the effect's own, a caller's copy). Null: 0.
size_t RecordBytesAvailable(const void* record, size_t wanted);
