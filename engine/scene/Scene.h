#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// Root of a screen. Its name is the screen's class name ("Scene_Home"); the trace and dumps report it.
class Scene : public Node {
public:
    Scene();
    static std::unique_ptr<Scene> create(std::string name);
    const char* typeName() const override { return "Scene"; }
};

/// A full-screen node that scenes derive their screens from: content size is the design size, anchor (0, 0).
class Layer : public Node {
public:
    Layer();
    /// Builds the layer's nodes; a layer whose init fails leaves its scene empty.
    virtual bool init() { return true; }
    const char* typeName() const override { return "Layer"; }
};

} // namespace engine
