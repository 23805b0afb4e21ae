#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A picture from a file. Anchor defaults to the centre; the content size follows the picture.
class Sprite : public Node {
public:
    Sprite();
    static std::unique_ptr<Sprite> create(const std::string& file);

    /// Swaps the picture; position, scale, rotation, visibility and running actions stay as they are.
    void setTexture(const std::string& file);
    const std::string& getTextureFile() const { return file_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform, float opacity) override;
    void listDrawn(DrawnContent& out) const override;
    void describeFields(NodeFields& out) const override;
    const char* typeName() const override { return "Sprite"; }

private:
    std::string file_;
};

} // namespace engine
