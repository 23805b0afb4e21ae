/*
 * Converts points between window pixels and design coordinates, scaling each axis on its own; a
 * size that is not positive gives the origin instead of a division by zero.
 */
#include "engine/runtime/View.h"

namespace engine {

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    design_ = {width, height};
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
    if (frame_.width <= 0 || frame_.height <= 0) return {};
    // With a 1096x640 design in a 548x320 window, pixel (274, 80) becomes (548, 480).
    return {pixel.x * design_.width / frame_.width,
            design_.height - pixel.y * design_.height / frame_.height};
}

Vec2 View::designToPixel(Vec2 design) const {
    if (design_.width <= 0 || design_.height <= 0) return {};
    return {design.x * frame_.width / design_.width,
            (design_.height - design.y) * frame_.height / design_.height};
}

} // namespace engine
