// The process's token registry (see zt/tokens.h).
//
// A token is a slot index in the low bits and a serial number in the high bits. The serial
// starts at a per-process random value and advances with every issue, so a revoked slot's old
// tokens, tokens written by an earlier process and guessed values all miss.
#include "zt/tokens.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>

namespace {

constexpr unsigned kSlotBits = 10;
constexpr std::uint32_t kSlotCount = 1u << kSlotBits;
constexpr std::uint32_t kSlotMask = kSlotCount - 1;

struct Entry {
    bool live = false;
    std::uint32_t token = 0;
    void* object = nullptr;
    std::uint32_t tag = 0;
    std::uint16_t bindingSize = 0;
    std::array<std::uint8_t, ZT_TOKEN_MAX_BINDING> binding {};
};

struct Registry {
    std::mutex lock;
    std::array<Entry, kSlotCount> entries {};
    std::uint32_t serial = 0;
    std::uint32_t nextSlot = 0;
    unsigned live = 0;

    Registry()
    {
        std::random_device seed;
        serial = static_cast<std::uint32_t>(seed());
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

bool SameBinding(const Entry& e, const void* binding, UINT size)
{
    if (e.bindingSize != size) {
        return false;
    }
    return size == 0 || std::memcmp(e.binding.data(), binding, size) == 0;
}

}  // namespace

DWORD ZtIssueToken(void* object, DWORD tag, const void* binding, UINT bindingSize)
{
    if (object == nullptr || bindingSize > ZT_TOKEN_MAX_BINDING || (bindingSize > 0 && binding == nullptr)) {
        return 0;
    }
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Slots are taken round-robin so a freed slot is not reused at once.
    for (std::uint32_t n = 0; n < kSlotCount; ++n) {
        std::uint32_t slot = (r.nextSlot + n) & kSlotMask;
        Entry& e = r.entries[slot];
        if (e.live) {
            continue;
        }
        std::uint32_t token = 0;
        while (token == 0) {
            ++r.serial;
            token = (r.serial << kSlotBits) | slot;
        }
        e.live = true;
        e.token = token;
        e.object = object;
        e.tag = tag;
        e.bindingSize = static_cast<std::uint16_t>(bindingSize);
        e.binding.fill(0);
        if (bindingSize > 0) {
            std::memcpy(e.binding.data(), binding, bindingSize);
        }
        r.nextSlot = (slot + 1) & kSlotMask;
        ++r.live;
        return token;
    }
    return 0;
}

void* ZtRedeemToken(DWORD token, DWORD tag, const void* binding, UINT bindingSize)
{
    if (token == 0 || bindingSize > ZT_TOKEN_MAX_BINDING || (bindingSize > 0 && binding == nullptr)) {
        return nullptr;
    }
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const Entry& e = r.entries[token & kSlotMask];
    if (!e.live || e.token != token || e.tag != tag || !SameBinding(e, binding, bindingSize)) {
        return nullptr;
    }
    return e.object;
}

BOOL ZtRevokeToken(DWORD token)
{
    if (token == 0) {
        return FALSE;
    }
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    Entry& e = r.entries[token & kSlotMask];
    if (!e.live || e.token != token) {
        return FALSE;
    }
    e = Entry {};
    --r.live;
    return TRUE;
}

UINT ZtLiveTokenCount()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return static_cast<UINT>(r.live);
}
