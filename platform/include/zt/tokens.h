// Tokens: 32-bit stand-ins for objects that must travel through a 32-bit field or a text file
// (a parameter block's head, a settings-file entry) and come back to the same process.
//
// A token is handed out for an object together with a type tag and a binding (a few bytes that
// say who may redeem it: a host window, a host kind, a filter). Redeeming checks everything: a
// token that was never issued, was revoked, belongs to an earlier process, carries another tag
// or another binding gives null, so a value read back from outside is never taken as a pointer.
#pragma once

#include "win/types.h"

// Longest binding a token can carry.
#define ZT_TOKEN_MAX_BINDING 64

// A new token for `object` (not null) under `tag` and `binding` (bindingSize bytes, at most
// ZT_TOKEN_MAX_BINDING; binding may be null when bindingSize is 0). 0 when no token can be
// handed out: a null object, an oversized binding, or a full registry. Never 0 otherwise.
WINAPI_EXPORT DWORD ZtIssueToken(void* object, DWORD tag, const void* binding, UINT bindingSize);

// The object of a live token whose tag and binding match exactly; null otherwise. The token
// stays live.
WINAPI_EXPORT void* ZtRedeemToken(DWORD token, DWORD tag, const void* binding, UINT bindingSize);

// Ends a token (whatever its tag or binding): it never redeems again. Unknown tokens are ignored.
// Returns TRUE when a live token was ended.
WINAPI_EXPORT BOOL ZtRevokeToken(DWORD token);

// Number of live tokens (for leak checks).
WINAPI_EXPORT UINT ZtLiveTokenCount();
