#include "engine/web/LibcRandom.h"

namespace engine::web {

void LibcRandom::seed(unsigned seed) {
    // The GNU library treats seed 0 as 1.
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    std::array<int32_t, 31> start{};
    start[0] = word;
    for (int i = 1; i < 31; ++i) {
        // 16807 * word mod (2^31 - 1), without overflow (Schrage's method), as the library computes it.
        int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        start[i] = word;
    }
    for (int i = 0; i < 31; ++i)
        ring_[i] = static_cast<uint32_t>(start[i]);
    for (int i = 31; i < 34; ++i)
        ring_[i] = ring_[i - 31];
    at_ = 0;
    // The library throws the first 310 words of the feedback away.
    for (int i = 0; i < 310; ++i)
        next();
}

int LibcRandom::next() {
    // Word n is word n-31 plus word n-3 (mod 2^32); the ring holds the last 34.
    uint32_t value = ring_[(at_ + 34 - 31) % 34] + ring_[(at_ + 34 - 3) % 34];
    ring_[at_] = value;
    at_ = (at_ + 1) % 34;
    return static_cast<int>(value >> 1);
}

} // namespace engine::web
