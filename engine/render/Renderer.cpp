/*
 * Turns node rectangles and tints into the corners and colours of quads.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quad transformRect(const AffineTransform& t, const Rect& r) {
    return {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
            t.apply({r.getMaxX(), r.getMaxY()}), t.apply({r.getMinX(), r.getMaxY()})};
}

Color4B quadColor(Color3B tint, float opacity) {
    // Clamping first keeps the cast within 0..255; 0.5 gives 127.5, which lround takes to 128.
    auto a = static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    return {tint.r, tint.g, tint.b, a};
}

} // namespace engine
