#pragma once

#include "engine/scene/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Factories of the game's screens by class name, so tools can start at any screen (`--start Scene_Spa`).
/// The game registers them when its application is made; a run's end (RunState) forgets them.
class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;
    static void add(const std::string& name, Factory factory);
    static std::unique_ptr<Scene> create(const std::string& name);
    static std::vector<std::string> names();
    static void clear();
};

} // namespace engine
