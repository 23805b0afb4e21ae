#pragma once

#include "engine/base/Types.h"

#include <string>

/// Where each animal's overlays sit and how the shampoo, comb and scissors scripts move over it.
struct SalonLayout {
    struct Move {
        engine::Vec2 to;
        double seconds;
    };
    /// What the scissors do to `hair` while they cut.
    enum class HairCut { None, FadeOut, Drop };

    std::string bubblesPicture;
    engine::Vec2 bubblesPosition;
    engine::Vec2 dropsPosition;
    engine::Vec2 shampooDropStart;
    float shampooDropScale;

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
