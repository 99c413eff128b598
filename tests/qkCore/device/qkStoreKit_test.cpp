/*
 * Drives the shared store kit, with payments unavailable, through a product query, a purchase and
 * a purge that resets its debug flag.
 */
#include <gtest/gtest.h>

#include "device/qkStoreKit.h"

namespace {

TEST(StoreKit, DoesNothingOnThisPlatform) {
    qk::qkStoreKit* kit = qk::qkStoreKit::shareStoreKit();
    EXPECT_FALSE(kit->canMakePayments());
    EXPECT_FALSE(kit->isDebugMode());
    kit->setDebugMode(true);
    EXPECT_TRUE(kit->isDebugMode());
    auto pieces = kit->requestProductsData("gem_60;gem_300;");
    // The trailing semicolon adds a third, empty piece.
    ASSERT_EQ(3u, pieces.size());
    EXPECT_STREQ("gem_300", pieces[1].c_str());
    EXPECT_TRUE(kit->requestProductsData("").empty());
    kit->buyProduct("gem_60");
    kit->finishTransaction("gem_60");
    qk::qkStoreKit::purgeShareStoreKit();
    EXPECT_FALSE(qk::qkStoreKit::shareStoreKit()->isDebugMode());
}

}  // namespace
