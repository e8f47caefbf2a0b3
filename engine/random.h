#pragma once
// The engine's uniform random integers, seeded once. The same seed gives
// the same sequence on every machine.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rw {

class Random {
public:
    explicit Random(uint64_t seed = 0) { reseed(seed); }
    void reseed(uint64_t seed);
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t range(int32_t minInclusive, int32_t maxExclusive);
    // The generator's whole state, to continue a sequence elsewhere.
    std::array<uint64_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void setState(const std::array<uint64_t, 4>& s) {
        for (std::size_t i = 0; i < 4; ++i) s_[i] = s[i];
    }

private:
    uint64_t next();
    uint64_t s_[4];
};

}  // namespace rw
