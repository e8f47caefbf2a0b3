#pragma once
// The engine's uniform random integers, seeded once. The same seed gives
// the same sequence on every machine.

#include <cstdint>

namespace rw {

class Random {
public:
    explicit Random(uint64_t seed = 0) { reseed(seed); }
    void reseed(uint64_t seed);
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t range(int32_t minInclusive, int32_t maxExclusive);

private:
    uint64_t next();
    uint64_t s_[4];
};

}  // namespace rw
