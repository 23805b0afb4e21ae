/*
 * Keeps scene factories in one map that is built on first use, so registering does not depend on
 * the order in which statics are initialised.
 */
#include "engine/runtime/SceneRegistry.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, SceneRegistry::Factory>& factories() {
    static std::map<std::string, SceneRegistry::Factory> map;
    return map;
}
} // namespace

void SceneRegistry::add(const std::string& name, Factory factory) {
    // Adding a name again replaces its earlier factory.
    factories()[name] = std::move(factory);
}

std::unique_ptr<Scene> SceneRegistry::create(const std::string& name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

std::vector<std::string> SceneRegistry::names() {
    std::vector<std::string> list;
    // Map order, so the names come out sorted.
    for (auto& [name, f] : factories())
        list.push_back(name);
    return list;
}

void SceneRegistry::clear() {
    factories().clear();
}

} // namespace engine
