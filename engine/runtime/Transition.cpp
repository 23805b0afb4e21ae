/*
 * Turns a transition's kind into its trace name; unlisted kinds read as "none".
 */
#include "engine/runtime/Transition.h"

namespace engine {

const char* Transition::name() const {
    switch (kind) {
    case Kind::Fade:
        return "fade";
    case Kind::PageTurn:
        return "pageturn";
    default:
        return "none";
    }
}

} // namespace engine
