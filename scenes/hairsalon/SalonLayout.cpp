/*
 * Keeps one row of positions and timings per animal and hands out a reference to it, so that the
 * step scripts read their differences between animals from data.
 */
#include "scenes/hairsalon/SalonLayout.h"

using engine::Vec2;
using HairCut = SalonLayout::HairCut;

namespace {

// Rows are indexed by animal and filled in the field order of SalonLayout, so reordering either
// changes what the numbers mean.
const SalonLayout kLayouts[3] = {
    // cat
    {Vec2(723, 540),
     Vec2(-30, -130),
     Vec2(0, -130),
     {Vec2(548, 540), Vec2(548, 440)},
     0.5,
     true,
     {{Vec2(648, 470), 1.0}, {Vec2(488, 470), 1.0}},
     HairCut::None,
     0,
     0},
    // lion
    {Vec2(648, 380),
     Vec2(-30, -200),
     Vec2(0, -220),
     {Vec2(448, 320), Vec2(548, 210)},
     1.0,
     false,
     {{Vec2(648, 245), 1.0}, {Vec2(438, 245), 3.0}},
     HairCut::FadeOut,
     1.0,
     3.7},
    // zebra
    {Vec2(548, 580),
     Vec2(-30, -70),
     Vec2(-30, -120),
     {Vec2(428, 540), Vec2(498, 370)},
     0.5,
     false,
     {{Vec2(498, 370), 1.0}, {Vec2(428, 540), 2.0}},
     HairCut::Drop,
     3.2,
     2.0},
};

} // namespace

const SalonLayout& salonLayout(int animal) {
    // An index of -1 or 3 gives row 0, so the lookup never leaves the table.
    return kLayouts[(animal >= 0 && animal <= 2) ? animal : 0];
}
