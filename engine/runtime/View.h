#pragma once

#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

/// The design resolution and how it maps onto the window (exact fit: stretched, y flipped).
class View {
public:
    View() = default;
    /// A view whose design area and window are both `size` (the run's design size, before the window says
    /// its own).
    explicit View(Size size) : design_(size), frame_(size) {}
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    void setFrameSize(float widthPixels, float heightPixels) { frame_ = {widthPixels, heightPixels}; }
    Size getFrameSize() const { return frame_; }
    /// Window pixel (origin top left, y down) to design point (origin lower left, y up), and back.
    Vec2 pixelToDesign(Vec2 pixel) const;
    Vec2 designToPixel(Vec2 design) const;

private:
    Size design_;
    Size frame_;
};

} // namespace engine
