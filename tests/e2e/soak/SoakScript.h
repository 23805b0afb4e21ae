#pragma once

// Seeded random play for the soak: taps, drags, rubs, back keys and short trips to the background, aimed
// mostly where a child's finger goes (the tool trays on the right, the side bar and buttons on the left, the
// animal in the middle).

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace soak {

struct Area {
    float x0, y0, x1, y1;
};

struct Point {
    int x, y;
};

inline constexpr Area kWholeScreen{0, 0, 1096, 640};
inline constexpr Area kRightTray{940, 60, 1080, 600};
inline constexpr Area kLeftBar{0, 40, 260, 600};
inline constexpr Area kAnimal{330, 120, 720, 580};
inline constexpr Area kPopupButtons{300, 60, 880, 600};

/// The five tray slots of the spa and the salon, where the tools are taken.
inline constexpr Point kTraySlots[5] = {{1008, 540}, {1013, 435}, {1008, 310}, {1013, 210}, {1008, 100}};

/// A script time: four decimals, so one-a-frame moves land on their own frames.
inline std::string clock(double t) {
    std::ostringstream out;
    out.precision(4);
    out << std::fixed << t;
    return out.str();
}

/// Takes a tool at `tool` at time `t` and rubs around `spot` with one move a frame, then lifts, or loses the
/// touch as a window losing the focus does.
inline std::string rubbing(double t, Point tool, Point spot, int moves, bool cancelled = false) {
    std::ostringstream out;
    out << "at " << clock(t) << " down " << tool.x << ' ' << tool.y << '\n';
    for (int n = 1; n <= moves; ++n)
        out << "at " << clock(t + n / 60.0) << " move " << spot.x + (n % 2 ? 6 : -6) << ' '
            << spot.y + (n % 3 - 1) * 4 << '\n';
    out << "at " << clock(t + (moves + 1) / 60.0) << (cancelled ? " cancel " : " up ") << spot.x << ' '
        << spot.y << '\n';
    return out.str();
}

/// A script of about `seconds` of virtual time, starting at `start`, the same for the same seed.
inline std::string makeScript(uint32_t seed, double start, double seconds) {
    std::mt19937 rng(seed);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pointIn = [&](const Area& a) {
        return Point{static_cast<int>(uniform(a.x0, a.x1)), static_cast<int>(uniform(a.y0, a.y1))};
    };
    auto text = [](Point p) { return std::to_string(p.x) + ' ' + std::to_string(p.y); };
    std::ostringstream out;
    out << "# soak seed " << seed << "\n";
    double t = start;
    while (t < start + seconds) {
        t += uniform(0.15f, 1.6f);
        const std::string at = "at " + clock(t) + ' ';
        int pick = static_cast<int>(uniform(0, 100));
        double used = 0.05;
        if (pick < 18) { // take a tool from the tray and drag it over the animal
            double d = uniform(0.5f, 3.0f);
            out << at << "drag " << text(pointIn(kRightTray)) << ' ' << text(pointIn(kAnimal)) << ' ' << d
                << '\n';
            used = d + 0.1;
        } else if (pick < 30) { // take a tool from its slot and rub with it, as a child finishing a step does
            Point slot = kTraySlots[static_cast<int>(uniform(0, 5)) % 5];
            int moves = static_cast<int>(uniform(20, 260));
            bool cancelled = uniform(0, 1) < 0.2f;
            out << rubbing(t, slot, pointIn(kAnimal), moves, cancelled);
            used = (moves + 1) / 60.0 + 0.1;
        } else if (pick < 42) { // rub the screen with a bare finger
            int moves = static_cast<int>(uniform(20, 240));
            out << at << "rub " << text(pointIn(kAnimal)) << ' ' << static_cast<int>(uniform(20, 120)) << ' '
                << moves << '\n';
            used = moves / 60.0 + 0.1;
        } else if (pick < 60) {
            out << at << "tap " << text(pointIn(kWholeScreen)) << '\n';
        } else if (pick < 74) {
            out << at << "tap " << text(pointIn(kLeftBar)) << '\n';
        } else if (pick < 88) {
            out << at << "tap " << text(pointIn(kPopupButtons)) << '\n';
        } else if (pick < 96) {
            double d = uniform(0.2f, 2.0f);
            out << at << "drag " << text(pointIn(kWholeScreen)) << ' ' << text(pointIn(kWholeScreen)) << ' '
                << d << '\n';
            used = d + 0.1;
        } else if (pick < 97) { // the phone goes to sleep for a moment and wakes up
            double d = uniform(0.3f, 3.0f);
            out << at << "background\nat " << clock(t + d) << " foreground\n";
            used = d + 0.1;
        } else {
            out << at << "key back\n";
        }
        t += used;
    }
    return out.str();
}

} // namespace soak
