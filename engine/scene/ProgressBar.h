#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A bar progress indicator showing part of a picture. The midpoint is where the bar grows from (in 0..1 of
/// the picture), the change rate says which axes grow with the percentage ((1, 0): horizontally only).
class ProgressBar : public Node {
public:
    ProgressBar();
    static std::unique_ptr<ProgressBar> create(const std::string& file);

    void setMidpoint(Vec2 midpoint) { midpoint_ = midpoint; }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate) { changeRate_ = rate; }
    Vec2 getBarChangeRate() const { return changeRate_; }
    /// Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    const std::string& getTextureFile() const { return file_; }

    /// The visible part of the picture, in the picture's own 0..1 coordinates (y up).
    Rect visibleFraction() const;

    void draw(Renderer& renderer, const AffineTransform& worldTransform, float opacity) override;
    void listDrawn(DrawnContent& out) const override;
    void describeFields(NodeFields& out) const override;
    const char* typeName() const override { return "ProgressBar"; }

private:
    std::string file_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percent_ = 0;
};

} // namespace engine
