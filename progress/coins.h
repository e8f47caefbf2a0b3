#pragma once
// The coin balance ("cashin"): the one place that reads, credits and spends
// it. Every change is a read followed at once by a write, so two callers in
// one frame never lose each other's coins.

#include <cstdint>

namespace rw {
class PreferenceStore;
}

namespace progress {

int32_t balance(const rw::PreferenceStore& prefs);

// Adds `amount`; the balance stops at the 32-bit limits instead of wrapping,
// so a huge stored balance never turns negative. Returns the new balance.
int32_t credit(rw::PreferenceStore& prefs, int32_t amount);

// Takes `amount` when the balance covers it and returns true; otherwise
// leaves the balance as it is and returns false.
bool spend(rw::PreferenceStore& prefs, int32_t amount);

// Adds two counters without wrapping past the 32-bit limits.
int32_t addClamped(int32_t a, int32_t b);

}  // namespace progress
