#pragma once

namespace engine {

/// How a scene change looks: none, a fade to and from black, or a forward page turn, over `seconds`.
struct Transition {
    enum class Kind { None, Fade, PageTurn };
    Kind kind = Kind::None;
    float seconds = 0;
    static Transition none() { return {}; }
    static Transition fade(float seconds) { return {Kind::Fade, seconds}; }
    static Transition pageTurn(float seconds) { return {Kind::PageTurn, seconds}; }
    /// The name the trace gives it: "none", "fade" or "pageturn".
    const char* name() const;
};

} // namespace engine
