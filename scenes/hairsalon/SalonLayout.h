#pragma once

#include "engine/base/Types.h"

/// How the shampoo, comb and scissors scripts move over each animal (its overlays sit where
/// scenes/common/OverlayLayout.def says).
struct SalonLayout {
    struct Move {
        engine::Vec2 to;
        double seconds;
    };
    /// What the scissors do to `hair` while they cut.
    enum class HairCut { None, FadeOut, Drop };

    engine::Vec2 pourPoint;
    engine::Vec2 firstDropFall;
    engine::Vec2 secondDropFall;

    engine::Vec2 combPath[2];
    double combSoundDelay;
    /// The cat's comb also straightens the hair (a cross-fade), and the step ends with it.
    bool combStraightens;

    Move scissorsPath[2];
    HairCut hairCut;
    double hairCutDelay;
    double hairCutSeconds;
};

/// The table row of animal 0 (cat), 1 (lion) or 2 (zebra); anything else gets the cat.
const SalonLayout& salonLayout(int animal);
