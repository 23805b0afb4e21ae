#pragma once

#include "engine/scene/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Factories of the game's screens by class name, so tools can start at any screen (`--start Scene_Spa`).
/// The game registers them when its application is made, into the current run's registry (each run has
/// its own; see Run).
class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;
    using Factories = std::map<std::string, Factory>;
    /// Where the current run keeps its screens; null: the process's own.
    static void useFactories(Factories* factories);
    static void add(const std::string& name, Factory factory);
    static std::unique_ptr<Scene> create(const std::string& name);
    static std::vector<std::string> names();
    static void clear();
};

} // namespace engine
