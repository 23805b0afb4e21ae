/*
 * Resets the engine's process-wide state through one routine that runs both when a run is made and
 * when it ends, so leftovers from earlier use are cleared too.
 */
#include "engine/runtime/RunState.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/scene/Node.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

namespace engine {

RunState::RunState() {
    clear();
}

RunState::~RunState() {
    clear();
}

void RunState::clear() {
    Director::resetInstance();
    Services::reset();
    Trace::close();
    setToday(std::nullopt);
    SceneRegistry::clear();
    Node::resetOrderOfArrival();
}

} // namespace engine
