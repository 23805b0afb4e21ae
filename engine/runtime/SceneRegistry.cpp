/*
 * Keeps screen factories by name in a swappable map: the one last given to useFactories, or a
 * process-wide one while that is null.
 */
#include "engine/runtime/SceneRegistry.h"

namespace engine {

namespace {
SceneRegistry::Factories* current = nullptr;

SceneRegistry::Factories& factories() {
    if (current) return *current;
    // Never freed, so it stays usable while other statics are destroyed at exit.
    static auto* own = new SceneRegistry::Factories;
    return *own;
}
} // namespace

void SceneRegistry::useFactories(Factories* factories) {
    current = factories;
}

void SceneRegistry::add(const std::string& name, Factory factory) {
    factories()[name] = std::move(factory);
}

std::unique_ptr<Scene> SceneRegistry::create(const std::string& name) {
    auto it = factories().find(name);
    // An unknown name gives null.
    return it == factories().end() ? nullptr : it->second();
}

std::vector<std::string> SceneRegistry::names() {
    std::vector<std::string> list;
    for (auto& [name, f] : factories())
        list.push_back(name);
    return list;
}

void SceneRegistry::clear() {
    factories().clear();
}

} // namespace engine
