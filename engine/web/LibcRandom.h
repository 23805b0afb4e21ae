#pragma once

#include <array>
#include <cstdint>

namespace engine::web {

/// The C library's rand() as the desktop's (GNU) C library draws it: its additive feedback generator over 34
/// words, seeded through the minimal standard generator. The browser build's C library draws other numbers,
/// and the game draws some of its choices with rand() (the cheer after a sparkle), so the browser build's
/// rand() is this one (CRand.cpp): a game played in the browser replays on the desktop to the same trace.
class LibcRandom {
public:
    explicit LibcRandom(unsigned seed = 1) { this->seed(seed); }
    void seed(unsigned seed);
    /// 0 to 2^31 - 1, as rand() returns.
    int next();

private:
    std::array<uint32_t, 34> ring_{};
    int at_ = 0;
};

} // namespace engine::web
