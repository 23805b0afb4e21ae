/*
 * Draws a line of text as a node whose content size follows its string. Creating a label and
 * changing its string both measure the text again, so layout can rely on the size without drawing
 * first.
 */
#include "engine/scene/Label.h"

#include "engine/render/Renderer.h"
#include "engine/scene/NodeReport.h"
#include "engine/services/Services.h"

namespace engine {

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize) {
    auto label = std::make_unique<Label>();
    label->text_ = text;
    label->font_ = fontFile;
    label->fontSize_ = fontSize;
    // Measuring reads the text, font and font size, so all three must be set by now.
    label->updateSize();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateSize();
}

void Label::updateSize() {
    // Empty text is not measured: at font size 24 it is 0 wide and 24 high, so the label keeps a
    // height.
    setContentSize(text_.empty() ? Size{0, fontSize_}
                                 : Services::resources().textSize(text_, font_, fontSize_));
}

void Label::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (text_.empty()) return;
    renderer.drawText(text_, font_, fontSize_, quadColor(getColor(), opacity), world);
}

void Label::listDrawn(DrawnContent& out) const {
    out.text(text_, font_);
}

void Label::describeFields(NodeFields& out) const {
    out.text(text_);
}

} // namespace engine
