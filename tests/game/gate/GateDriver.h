#pragma once

// Looks at and answers the grown-ups' gate of whatever screen is running, for the tests of the screens that
// use it.

#include "engine/testing/HeadlessEngine.h"
#include "scenes/common/GrownUpGate.h"

#include <gtest/gtest.h>

namespace gatetest {

/// Long enough for the gate's pop-in to settle, so its buttons stand where they rest.
inline constexpr double kSettle = 0.3;

inline game::GrownUpGate* gate(engine::HeadlessEngine& engine) {
    return dynamic_cast<game::GrownUpGate*>(engine.findByName("grownUpGate"));
}

inline bool isOpen(engine::HeadlessEngine& engine) {
    game::GrownUpGate* g = gate(engine);
    return g && g->isOpen() && g->isVisibleInTree();
}

/// The button holding the right answer (0..2), or the first wrong one.
inline int answerIndex(engine::HeadlessEngine& engine, bool right) {
    game::GrownUpGate* g = gate(engine);
    for (int i = 0; i < game::GrownUpGate::kAnswers; ++i)
        if ((g->answers()[i] == g->first() + g->second()) == right) return i;
    ADD_FAILURE() << "no " << (right ? "right" : "wrong") << " answer on the gate";
    return 0;
}

/// Lets the open gate settle, then taps its right (or a wrong) answer.
inline void answer(engine::HeadlessEngine& engine, bool right) {
    ASSERT_TRUE(isOpen(engine)) << "the gate is not open";
    engine.advance(kSettle);
    engine.tap(game::GrownUpGate::kAnswerAt[answerIndex(engine, right)]);
    engine.advanceFrames(1);
}

} // namespace gatetest
