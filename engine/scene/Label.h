/*
 * Declares a scene node that stores a string, a font file and a font size, and overrides the hooks
 * for drawing, content listing and dumps that Node leaves empty.
 */
#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A line of text in a TrueType or OpenType font. Anchor defaults to the centre.
class Label : public Node {
public:
    Label();
    static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                                float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontFile() const { return font_; }
    float getFontSize() const { return fontSize_; }
    // The text colour is the node's own colour, so getColor reads it back and a later setColor
    // replaces it.
    void setTextColor(Color3B color) { setColor(color); }

    void draw(Renderer& renderer, const AffineTransform& worldTransform, float opacity) override;
    void listDrawn(DrawnContent& out) const override;
    void describeFields(NodeFields& out) const override;
    const char* typeName() const override { return "Label"; }

private:
    void updateSize();
    std::string text_;
    std::string font_;
    float fontSize_ = 12;
};

} // namespace engine
