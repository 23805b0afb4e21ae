#pragma once

#include "engine/base/Types.h"

// The animals' overlays in the spa and the salon, read from OverlayLayout.def: the one place their positions
// are written, shared with the asset generator that draws the pictures to line up there.

namespace game {

enum class OverlayKind {
    spaBubbles,
    spaDirt,
    spaDrops,
    spaLeaf1,
    spaLeaf2,
    spaLeaf3,
    salonBubbles,
    salonDrops,
    shampooDrop,
    count
};

struct Overlay {
    OverlayKind kind;
    int animal; // 0 cat, 1 lion, 2 zebra
    const char* picture;
    engine::Vec2 at;
    float rotation; // degrees clockwise
    float scale;
};

inline constexpr Overlay kOverlays[] = {
#define OVERLAY(what, animal, picture, x, y, rotation, scale)                                                \
    {OverlayKind::what, animal, picture, {x, y}, rotation, scale},
#include "scenes/common/OverlayLayout.def"
#undef OVERLAY
};

/// The overlay `kind` of `animal` (0..2; anything else gets the cat's).
constexpr const Overlay& overlay(OverlayKind kind, int animal) {
    if (animal < 0 || animal > 2) animal = 0;
    for (const Overlay& o : kOverlays)
        if (o.kind == kind && o.animal == animal) return o;
    return kOverlays[0]; // never reached: every kind has a line per animal (checked below)
}

namespace detail {
constexpr bool everyOverlayHasEveryAnimal() {
    for (int kind = 0; kind < static_cast<int>(OverlayKind::count); ++kind)
        for (int animal = 0; animal < 3; ++animal) {
            int lines = 0;
            for (const Overlay& o : kOverlays)
                lines += static_cast<int>(o.kind) == kind && o.animal == animal;
            if (lines != 1) return false;
        }
    return true;
}
} // namespace detail
static_assert(detail::everyOverlayHasEveryAnimal(),
              "OverlayLayout.def needs exactly one line per overlay and animal");

} // namespace game
