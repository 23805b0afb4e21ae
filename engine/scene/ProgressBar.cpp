/*
 * Draws the part of a picture that matches a percentage. visibleFraction computes that part in
 * 0..1 coordinates, and draw applies the same rectangle to the node's area and to the texture, so
 * the picture is cut off rather than squeezed.
 */
#include "engine/scene/ProgressBar.h"

#include "engine/render/Renderer.h"
#include "engine/scene/NodeReport.h"
#include "engine/services/Services.h"

#include <algorithm>

namespace engine {

ProgressBar::ProgressBar() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<ProgressBar> ProgressBar::create(const std::string& file) {
    auto bar = std::make_unique<ProgressBar>();
    bar->file_ = file;
    bar->setContentSize(file.empty() ? Size{} : Services::resources().imageSize(file));
    return bar;
}

void ProgressBar::setPercentage(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

Rect ProgressBar::visibleFraction() const {
    // Along an axis with change rate r the visible length is r * fraction + (1 - r), centred on the midpoint
    // and pushed back inside the picture where it would stick out.
    float alpha = percent_ / 100.0f;
    // Half the visible length per axis. With rate (1, 0), midpoint (0, 0.5) and 25 percent, x gets
    // 0.125 and spans -0.125..0.125, which is shifted to 0..0.25; y gets 0.5 and stays whole.
    float half[2] = {((1 - changeRate_.x) + alpha * changeRate_.x) * 0.5f,
                     ((1 - changeRate_.y) + alpha * changeRate_.y) * 0.5f};
    float mid[2] = {midpoint_.x, midpoint_.y};
    float lo[2], hi[2];
    for (int i = 0; i < 2; ++i) {
        lo[i] = mid[i] - half[i];
        hi[i] = mid[i] + half[i];
        if (lo[i] < 0) {
            hi[i] -= lo[i];
            lo[i] = 0;
        }
        if (hi[i] > 1) {
            lo[i] -= hi[i] - 1;
            hi[i] = 1;
        }
        // Change rates and midpoints are not limited by their setters, so this final clamp
        // guarantees 0 <= lo <= hi <= 1.
        lo[i] = std::clamp(lo[i], 0.0f, 1.0f);
        hi[i] = std::clamp(hi[i], lo[i], 1.0f);
    }
    return {lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]};
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    Size s = getContentSize();
    Rect f = visibleFraction();
    if (file_.empty() || s.width <= 0 || s.height <= 0 || f.size.width <= 0 || f.size.height <= 0) return;
    TexturedQuad q;
    q.corners = transformRect(world, {f.origin.x * s.width, f.origin.y * s.height, f.size.width * s.width,
                                      f.size.height * s.height});
    // Texture rows run top down.
    q.uv = {f.getMinX(), 1 - f.getMaxY(), f.size.width, f.size.height};
    q.color = quadColor(getColor(), opacity);
    renderer.drawImage(file_, q);
}

// Listed at 0 percent too, when draw itself shows nothing.
void ProgressBar::listDrawn(DrawnContent& out) const {
    out.picture(file_);
}

void ProgressBar::describeFields(NodeFields& out) const {
    out.picture(file_);
    out.number("percent", percent_);
}

} // namespace engine
