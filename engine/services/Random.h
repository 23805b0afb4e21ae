#pragma once

#include <cstdint>

namespace engine {

/// The game's one source of chance. A splitmix64 stream of our own rather than the standard library's
/// engines and distributions, whose results differ between library versions: a recording keeps the seed,
/// and a replay on any machine must draw exactly the same numbers.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { this->seed(seed); }

    /// Starts the stream again from `seed` (any value, 0 included).
    void seed(std::uint64_t seed);
    /// The seed the stream started from, however many numbers have been drawn since.
    std::uint64_t seedValue() const { return seed_; }

    /// The next 64 raw bits.
    std::uint64_t next();
    /// A whole number from lo to hi, both included, every one equally likely (bounds given the wrong way
    /// round are swapped).
    int between(int lo, int hi);

private:
    std::uint64_t seed_ = 1;
    std::uint64_t state_ = 1;
};

} // namespace engine
