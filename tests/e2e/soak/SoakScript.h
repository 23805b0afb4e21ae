#pragma once

// Seeded random play for the soak: taps, drags, rubs and back keys, aimed mostly where a child's finger goes
// (the tool trays on the right, the side bar and buttons on the left, the animal in the middle).

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace soak {

struct Area {
    float x0, y0, x1, y1;
};

inline constexpr Area kWholeScreen{0, 0, 1096, 640};
inline constexpr Area kRightTray{940, 60, 1080, 600};
inline constexpr Area kLeftBar{0, 40, 260, 600};
inline constexpr Area kAnimal{330, 120, 720, 580};
inline constexpr Area kPopupButtons{300, 60, 800, 420};

/// A script of about `seconds` of virtual time, starting at `start`, the same for the same seed.
inline std::string makeScript(uint32_t seed, double start, double seconds) {
    std::mt19937 rng(seed);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pointIn = [&](const Area& a) {
        std::ostringstream p;
        p << static_cast<int>(uniform(a.x0, a.x1)) << ' ' << static_cast<int>(uniform(a.y0, a.y1));
        return p.str();
    };
    std::ostringstream out;
    out << "# soak seed " << seed << "\n";
    double t = start;
    while (t < start + seconds) {
        t += uniform(0.15f, 1.6f);
        out << "at " << static_cast<float>(t) << ' ';
        int pick = static_cast<int>(uniform(0, 100));
        double used = 0.05;
        if (pick < 30) { // take a tool from the tray and work with it over the animal
            double d = uniform(0.5f, 3.0f);
            out << "drag " << pointIn(kRightTray) << ' ' << pointIn(kAnimal) << ' ' << d;
            used = d + 0.1;
        } else if (pick < 45) {
            int moves = static_cast<int>(uniform(20, 240));
            out << "rub " << pointIn(kAnimal) << ' ' << static_cast<int>(uniform(20, 120)) << ' ' << moves;
            used = moves / 60.0 + 0.1;
        } else if (pick < 62) {
            out << "tap " << pointIn(kWholeScreen);
        } else if (pick < 76) {
            out << "tap " << pointIn(kLeftBar);
        } else if (pick < 88) {
            out << "tap " << pointIn(kPopupButtons);
        } else if (pick < 97) {
            double d = uniform(0.2f, 2.0f);
            out << "drag " << pointIn(kWholeScreen) << ' ' << pointIn(kWholeScreen) << ' ' << d;
            used = d + 0.1;
        } else {
            out << "key back";
        }
        out << '\n';
        t += used;
    }
    return out.str();
}

} // namespace soak
