/*
 * Reads and changes the stored coin balance, with credit going through addClamped and spend
 * refusing what the balance does not cover.
 */
#include "progress/coins.h"

#include <limits>

#include "engine/preference_store.h"
#include "progress/progress_keys.h"

namespace progress {

int32_t addClamped(int32_t a, int32_t b) {
    // Added in 64 bits, where two 32-bit values cannot overflow: 2147483600 + 300 gives
    // 2147483900, which is then cut to 2147483647.
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

int32_t balance(const rw::PreferenceStore& prefs) { return prefs.getInt(kCashin); }

int32_t credit(rw::PreferenceStore& prefs, int32_t amount) {
    const int32_t next = addClamped(prefs.getInt(kCashin), amount);
    prefs.setInt(kCashin, next);
    return next;
}

bool spend(rw::PreferenceStore& prefs, int32_t amount) {
    const int32_t now = prefs.getInt(kCashin);
    // A negative amount would add coins, so it is refused too; past this line the subtraction
    // cannot go below zero.
    if (amount < 0 || now < amount) return false;
    prefs.setInt(kCashin, now - amount);
    return true;
}

}  // namespace progress
