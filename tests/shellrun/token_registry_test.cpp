// The token registry: tokens redeem only for their own object, tag and binding, and never after
// they were revoked.
#include "zt/tokens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The fields fill 2 + 2 + 16 = 20 bytes without padding, and a shorter filter name is filled up
// with zeros, so bindings with equal fields are also equal byte for byte.
struct Binding {
    std::uint16_t window;
    std::int16_t kind;
    char filter[16];
};

constexpr DWORD kTag = 0x54534552;  // 'REST'

TEST(TokenRegistry, RedeemsOnlyWithTheSameTagAndBinding)
{
    int object = 0;
    Binding own {0x1234, 3, "Glow 2.0"};
    DWORD token = ZtIssueToken(&object, kTag, &own, sizeof own);
    ASSERT_NE(token, 0u);

    Binding otherWindow = own;
    otherWindow.window = 0x1235;
    Binding otherKind = own;
    otherKind.kind = 4;
    // The longer name just fits: 15 characters and the terminating zero fill the 16 bytes.
    Binding otherFilter {0x1234, 3, "Drop shadow 2.0"};

    struct Case {
        const char* what;
        DWORD token;
        DWORD tag;
        const void* binding;
        UINT size;
        bool redeems;
    };
    // The first row must redeem; the others each depart from it in the token, the tag or the
    // binding, so a refusal points to that one check. The last two shift the live token by 1024
    // and by 1.
    const Case cases[] = {
        {"own", token, kTag, &own, sizeof own, true},
        {"other window", token, kTag, &otherWindow, sizeof otherWindow, false},
        {"other kind", token, kTag, &otherKind, sizeof otherKind, false},
        {"other filter", token, kTag, &otherFilter, sizeof otherFilter, false},
        {"other tag", token, kTag + 1, &own, sizeof own, false},
        {"no binding", token, kTag, nullptr, 0, false},
        {"shorter binding", token, kTag, &own, sizeof own - 1, false},
        {"zero token", 0, kTag, &own, sizeof own, false},
        {"neighbour serial", token + (1u << 10), kTag, &own, sizeof own, false},
        {"neighbour slot", token + 1, kTag, &own, sizeof own, false},
    };
    for (const Case& c : cases) {
        void* got = ZtRedeemToken(c.token, c.tag, c.binding, c.size);
        EXPECT_EQ(got, c.redeems ? &object : nullptr) << c.what;
    }
    // Still true after the whole table, so neither the redemption nor the refused attempts used
    // the token up.
    EXPECT_TRUE(ZtRevokeToken(token));
}

TEST(TokenRegistry, RevokedTokenIsStaleEvenWhenItsSlotIsReused)
{
    int first = 0;
    DWORD stale = ZtIssueToken(&first, kTag, nullptr, 0);
    ASSERT_NE(stale, 0u);
    EXPECT_TRUE(ZtRevokeToken(stale));
    EXPECT_FALSE(ZtRevokeToken(stale));
    EXPECT_EQ(ZtRedeemToken(stale, kTag, nullptr, 0), nullptr);

    // Fill every slot once so the stale token's slot is certainly in use again.
    std::vector<DWORD> issued;
    int other = 0;
    // Runs until the registry has no room and returns 0, which leaves no slot free, the revoked
    // token's included.
    for (;;) {
        DWORD t = ZtIssueToken(&other, kTag, nullptr, 0);
        if (t == 0) {
            break;
        }
        EXPECT_NE(t, stale);
        issued.push_back(t);
    }
    EXPECT_GE(issued.size(), 1000u);
    // A lookup by slot alone would return &other here.
    EXPECT_EQ(ZtRedeemToken(stale, kTag, nullptr, 0), nullptr);
    for (DWORD t : issued) {
        EXPECT_EQ(ZtRedeemToken(t, kTag, nullptr, 0), &other);
        EXPECT_TRUE(ZtRevokeToken(t));
    }
    // Holds only if earlier tests in the same process revoked their tokens too.
    EXPECT_EQ(ZtLiveTokenCount(), 0u);
}

TEST(TokenRegistry, RefusesToIssueForBadArguments)
{
    int object = 0;
    // One byte over the largest binding allowed.
    std::uint8_t big[ZT_TOKEN_MAX_BINDING + 1] = {};
    EXPECT_EQ(ZtIssueToken(nullptr, kTag, nullptr, 0), 0u);
    EXPECT_EQ(ZtIssueToken(&object, kTag, big, sizeof big), 0u);
    // A null binding is accepted with size 0, as above, but not with a size of 4.
    EXPECT_EQ(ZtIssueToken(&object, kTag, nullptr, 4), 0u);
    EXPECT_EQ(ZtRedeemToken(0x12345678, kTag, nullptr, 0), nullptr);
    EXPECT_FALSE(ZtRevokeToken(0x12345678));
    EXPECT_EQ(ZtLiveTokenCount(), 0u);
}

}  // namespace
