#pragma once

// Small fakes shared by the engine tests: pictures of known sizes and a renderer that records what it is
// asked.

#include "engine/services/Resources.h"
#include "engine/services/Services.h"
#include "engine/testing/HeadlessEngine.h"

#include <map>
#include <string>
#include <vector>

namespace enginetest {

/// Every picture is 100 x 50 unless given another size.
class FakeResources : public engine::Resources {
public:
    std::map<std::string, engine::Size> sizes;
    std::map<std::string, engine::ParticleConfig> particles;

    engine::Size imageSize(const std::string& file) override {
        auto it = sizes.find(file);
        return it == sizes.end() ? engine::Size{100, 50} : it->second;
    }
    engine::Size textSize(const std::string& text, const std::string&, float size) override {
        return {size * 0.5f * static_cast<float>(text.size()), size};
    }
    std::optional<engine::ParticleConfig> particleConfig(const std::string& file) override {
        auto it = particles.find(file);
        if (it == particles.end()) return std::nullopt;
        return it->second;
    }
    std::string pathOf(const std::string& file) const override { return file; }
    std::optional<std::vector<unsigned char>> readFile(const std::string&) override { return std::nullopt; }
};

/// Installs FakeResources into the services and hands back a pointer to tune it.
inline FakeResources* installFakeResources() {
    auto fake = std::make_unique<FakeResources>();
    FakeResources* raw = fake.get();
    engine::Services::setResources(std::move(fake));
    return raw;
}

/// A scene holding one plain node, for tests that only need something running.
inline engine::Node* runSceneWithNode(engine::HeadlessEngine& engine, const std::string& name = "S") {
    auto scene = engine::Scene::create(name);
    engine::Node* node = scene->addChild(engine::Node::create());
    engine.runScene(std::move(scene));
    return node;
}

} // namespace enginetest
