#pragma once

// Looks at and answers the grown-ups' gate of whatever screen is running, for the tests of the screens that
// use it.

#include "engine/testing/HeadlessEngine.h"
#include "scenes/common/GrownUpGate.h"

#include <gtest/gtest.h>

#include <array>

namespace gatetest {

/// Long enough for the gate's pop-in to settle, so its keys stand where they rest and take touches.
inline constexpr double kSettle = 0.3;

inline game::GrownUpGate* gate(engine::HeadlessEngine& engine) {
    return dynamic_cast<game::GrownUpGate*>(engine.findByName("grownUpGate"));
}

inline bool isOpen(engine::HeadlessEngine& engine) {
    game::GrownUpGate* g = gate(engine);
    return g && g->isOpen() && g->isVisibleInTree();
}

/// The code asked, or (`right` false) the same digits in another order, which is always wrong.
inline std::array<int, game::GrownUpGate::kDigits> codeToType(engine::HeadlessEngine& engine, bool right) {
    auto code = gate(engine)->code();
    if (!right) std::swap(code[0], code[1]);
    return code;
}

/// Lets the open gate settle, then types its code (or a wrong one) on the keys, a tap each.
inline void answer(engine::HeadlessEngine& engine, bool right) {
    ASSERT_TRUE(isOpen(engine)) << "the gate is not open";
    engine.advance(kSettle);
    for (int digit : codeToType(engine, right)) {
        engine.tap(game::GrownUpGate::keyAt(digit));
        engine.advanceFrames(1);
    }
}

} // namespace gatetest
