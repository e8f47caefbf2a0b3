/*
 * Tests crediting and spending coins at the edges of the 32-bit range and of the balance. Each
 * case writes a balance under kCashin into a fresh in-memory store, makes one call, then compares
 * the returned value and the balance left behind.
 */
#include "progress/coins.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/preference_store.h"
#include "progress/progress_keys.h"

namespace {

// INT32_MAX - 10 plus 300 would pass the top by 290, so INT32_MAX is expected; a negative amount
// meets the lower limit likewise.
TEST(Coins, CreditStopsAtTheLimitsInsteadOfWrapping) {
    struct Case {
        int32_t stored, amount, expected;
    } cases[] = {
        {0, 300, 300},
        {INT32_MAX - 10, 300, INT32_MAX},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MIN + 5, -100, INT32_MIN},
    };
    for (const Case& c : cases) {
        auto prefs = rw::PreferenceStore::inMemory();
        prefs->setInt(progress::kCashin, c.stored);
        EXPECT_EQ(progress::credit(*prefs, c.amount), c.expected) << c.stored << " + " << c.amount;
        // The stored value is checked as well as the returned one, since clamping only the return
        // would leave a wrong balance.
        EXPECT_EQ(prefs->getInt(progress::kCashin), c.expected);
    }
}

TEST(Coins, SpendTakesTheExactBalanceAndRefusesAShortfall) {
    struct Case {
        int32_t stored, price;
        bool paid;
        int32_t left;
    } cases[] = {
        {2500, 2500, true, 0},
        {2499, 2500, false, 2499},
        {10000, 4500, true, 5500},
        {100, -50, false, 100},  // a negative price never credits
    };
    for (const Case& c : cases) {
        auto prefs = rw::PreferenceStore::inMemory();
        prefs->setInt(progress::kCashin, c.stored);
        EXPECT_EQ(progress::spend(*prefs, c.price), c.paid) << c.stored << " - " << c.price;
        EXPECT_EQ(progress::balance(*prefs), c.left);
    }
}

}  // namespace
