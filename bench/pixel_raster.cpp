// How fast the window's frames are drawn in memory: each of the compositor's operations timed on a
// 1096 x 640 target, drawing a 200 x 200 area and the whole target, as ns per pixel drawn (the median of many
// runs of the thread's own CPU time). Usage: bench_pixel_raster [runs, default 31] [only the operations whose
// name holds this text]

#include "engine/sdl/PixelRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::sdl::PixelImage;
using engine::sdl::PixelView;
namespace raster = engine::sdl::raster;

constexpr int kTargetW = 1096, kTargetH = 640;

// CPU time of the calling thread, so time spent waiting while other processes run does not enter
// the samples.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// A picture like the game's: an opaque rounded body, a soft half-transparent rim, transparent corners
/// stored as 0 (as every clear pixel of the game's pictures is), colours changing across it.
PixelImage gamePicture(int w, int h) {
    PixelImage image(w, h);
    PixelView v = image.view();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps the pixel's centre to -1..1 on both axes, so the body is an ellipse that
            // touches the sides of any w x h. The distance to its edge is scaled by half the
            // shorter side, which makes it exact in pixels only for a square picture.
            const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
            const double edge = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(w, h) / 2; // pixels inside
            // Alpha climbs over the outer 3 pixels: 1.5 pixels inside gives 127, and 3 or more
            // gives 255. A sliver too thin to reach alpha 1 rounds to 0 and is stored as a clear
            // pixel too.
            const int a = edge <= 0 ? 0 : edge >= 3 ? 255 : int(edge / 3 * 255);
            v.pixels[y * v.pitch + x] = a == 0 ? 0u
                                               : uint32_t(a) << 24 | uint32_t(x * 255 / w) << 16 |
                                                     uint32_t(y * 255 / h) << 8 | uint32_t((x + y) & 255);
        }
    return image;
}

SDL_Vertex vertex(float x, float y, float u, float v, SDL_Color c) {
    return {{x, y}, c, {u, v}};
}

/// A quad centred at (cx, cy) of w x h turned by `degrees`, texture coordinates over all of the texture.
std::vector<SDL_Vertex> quad(float cx, float cy, float w, float h, float degrees, SDL_Color tint) {
    // With y growing downwards, a positive angle turns the quad clockwise on the target.
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    auto at = [&](float x, float y, float u, float v) {
        return vertex(cx + x * c - y * s, cy + x * s + y * c, u, v, tint);
    };
    const SDL_Vertex a = at(-w / 2, -h / 2, 0, 0), b = at(w / 2, -h / 2, 1, 0), d = at(w / 2, h / 2, 1, 1),
                     e = at(-w / 2, h / 2, 0, 1);
    // Two triangles that share the diagonal from top left to bottom right. The corners on it are
    // repeated because the vertices are drawn without an index list.
    return {a, b, d, a, d, e};
}

/// A page-turn-like mesh: a grid of `cells` x `cells` quads over the rectangle, rows bent, shaded darker
/// towards the bend vertex by vertex as a turning page is.
std::vector<SDL_Vertex> mesh(float x0, float y0, float w, float h, int cells, SDL_Color tint) {
    std::vector<SDL_Vertex> grid, out;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float u = float(i) / cells, v = float(j) / cells;
            // Falls from 255 along the top and left edges to 145 at the bottom right corner. It
            // replaces the tint's red, green and blue; only the tint's alpha is kept.
            const auto shade = Uint8(255 - 110 * u * v);
            // The left edge stays straight while the right edge is pulled in by up to 5% of the
            // width, about halfway down. The sine is near 0 at both ends, so the top and bottom
            // rows hardly move.
            grid.push_back(vertex(x0 + u * w - std::sin(v * 3.1f) * w * 0.05f * u, y0 + v * h, u, v,
                                  {shade, shade, shade, tint.a}));
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // A grid row holds cells + 1 vertices, so the vertex below is that many further on.
            // With 8 cells, cell (1, 1) has a = 10, b = 11, c = 19 and d = 20.
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            for (int k : {a, b, d, a, d, c})
                out.push_back(grid[size_t(k)]);
        }
    return out;
}

// One operation to time, paired with a plain drawing of the same shape. The functions may refer to
// views and rectangles of the loop pass in main that builds them, so a case must not outlive that
// pass.
struct Case {
    std::string name;
    std::function<void(PixelView)> draw;
    std::function<void(PixelView)> cover; // draws the same pixels opaque, to count them
};

/// Pixels `cover` writes into an empty target.
long countDrawn(const Case& c) {
    // Counting needs a target that starts at 0, since a pixel counts as drawn once it is not 0.
    // Whatever falls outside the target is not counted.
    PixelImage probe(kTargetW, kTargetH);
    c.cover(probe.view());
    const PixelView v = probe.view();
    return std::count_if(v.pixels, v.pixels + size_t(v.width) * v.height, [](uint32_t p) { return p != 0; });
}

// The target is not refilled between draws, so a blend works on what earlier draws and earlier
// cases left there. A case that covers no pixel returns 0 rather than dividing by it.
double medianNsPerPixel(const Case& c, PixelImage& target, int runs) {
    const long pixels = countDrawn(c);
    if (pixels == 0) return 0;
    // Repeat each run to about 2 ms so the clock's resolution does not count.
    int repeat = 1;
    // The doubling happens after the timing and before the test: if 4 draws take 2.5 ms, the
    // samples use 8. The upper limit ends the search for an operation too quick to reach 2 ms.
    for (double t = 0; t < 2e-3 && repeat < (1 << 20); repeat *= 2) {
        const double start = threadSeconds();
        for (int i = 0; i < repeat; ++i)
            c.draw(target.view());
        t = threadSeconds() - start;
    }
    std::vector<double> samples;
    for (int r = 0; r < runs; ++r) {
        const double start = threadSeconds();
        for (int i = 0; i < repeat; ++i)
            c.draw(target.view());
        // Over the 200 x 200 area, 100 draws in 4 ms are 40 microseconds a draw, and over 40000
        // pixels that is 1 ns per pixel.
        samples.push_back((threadSeconds() - start) / repeat / double(pixels) * 1e9);
    }
    // Only the middle sample has to be in its place, so no full sort is needed. For an even number
    // of runs this is the upper of the two middle ones. It needs at least one run, which main
    // ensures.
    std::nth_element(samples.begin(), samples.begin() + runs / 2, samples.end());
    return samples[size_t(runs / 2)];
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1 run. The name filter is the second
    // argument, so a run count has to come before it.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    const std::string only = argc > 2 ? argv[2] : "";
    PixelImage target(kTargetW, kTargetH);
    // A frame under everything: opaque, varied.
    for (int i = 0; i < kTargetW * kTargetH; ++i)
        target.view().pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    PixelImage frame(kTargetW, kTargetH);
    // The product may wrap and spill into the top byte; the OR still leaves alpha at 255.
    for (int i = 0; i < kTargetW * kTargetH; ++i)
        frame.view().pixels[i] = 0xFF000000u | uint32_t(i * 40503u);

    const SDL_Rect whole{0, 0, kTargetW, kTargetH};
    const SDL_Color white{255, 255, 255, 255}, tint{255, 225, 200, 210};
    // Colour becomes source x target + target x (1 - source alpha). An opaque source of 0.5 over
    // 0.8 gives 0.4.
    const SDL_BlendMode dstColour = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_DST_COLOR, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

    // The source colour is added as it stands, without being multiplied by its alpha; only the
    // target is scaled by 1 - alpha.
    const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

    std::printf("ns per pixel drawn, median of %d runs, one thread, target %d x %d\n", runs, kTargetW,
                kTargetH);
    std::printf("%-44s %10s %10s\n", "operation", "200x200", "1096x640");
    struct Size {
        int w, h;
    };
    // The small area writes 160000 bytes per draw and the whole target about 2.8 million, so a gap
    // between the two columns points to set-up cost per call or to memory traffic.
    const Size sizes[] = {{200, 200}, {kTargetW, kTargetH}};
    std::vector<std::vector<double>> table;
    std::vector<std::string> names;
    for (int s = 0; s < 2; ++s) {
        const int w = sizes[s].w, h = sizes[s].h;
        const float cx = kTargetW / 2.f, cy = kTargetH / 2.f;
        const SDL_Rect area{(kTargetW - w) / 2, (kTargetH - h) / 2, w, h};
        // Pictures: one at the drawn size (1:1), one at two thirds of it (scaled up), one at 1.5 times.
        static PixelImage pictures[2][3];
        // For the 200 x 200 area the pictures are 200, 133 and 300 pixels on a side. The views
        // taken from them below point into these images, which must stay as they are until the
        // cases have run.
        pictures[s][0] = gamePicture(w, h);
        pictures[s][1] = gamePicture(w * 2 / 3, h * 2 / 3);
        pictures[s][2] = gamePicture(w * 3 / 2, h * 3 / 2);
        PixelView one = pictures[s][0].view(), up = pictures[s][1].view(), down = pictures[s][2].view();
        // The vertices move into the returned function, but the texture is kept as a pointer, so
        // the view it points to must still exist when the function runs.
        auto geometry = [&](std::vector<SDL_Vertex> v, const PixelView* tex, bool linear,
                            SDL_BlendMode mode) {
            return [v = std::move(v), tex, linear, mode](PixelView t) {
                raster::triangles(t, {0, 0, kTargetW, kTargetH}, tex, linear, mode, v.data(), int(v.size()),
                                  nullptr, 0);
            };
        };
        // White, without texture or blending, so the covered pixels all end up other than 0.
        // Counting the textured drawing instead would miss the picture's clear corners, which the
        // raster still has to go through.
        auto cover = [&](std::vector<SDL_Vertex> v) {
            for (SDL_Vertex& x : v)
                x.color = white;
            return [v = std::move(v)](PixelView t) {
                raster::triangles(t, {0, 0, kTargetW, kTargetH}, nullptr, false, SDL_BLENDMODE_NONE, v.data(),
                                  int(v.size()), nullptr, 0);
            };
        };
        const float rw = w * 0.8f, rh = h * 0.8f; // turned, still inside the target
        const auto upright = quad(cx, cy, float(w), float(h), 0, white);
        const auto scaled = quad(cx, cy, float(w), float(h), 0, tint);
        const auto turned = quad(cx, cy, rw, rh, 20, tint);
        // The page turn's cells: about 23 pixels across, as its 48 x 28 grid over the whole window.
        const auto page = mesh(float(area.x), float(area.y), float(w), float(h), std::max(2, w / 23), tint);
        // Two triangles over the area. The corners they share carry the same colours, so the
        // shading runs on across the diagonal, and alpha stays between 60 and 200, so the pixels
        // are truly blended.
        const std::vector<SDL_Vertex> colours = {
            vertex(float(area.x), float(area.y), 0, 0, {255, 0, 0, 200}),
            vertex(float(area.x + w), float(area.y), 0, 0, {0, 255, 0, 120}),
            vertex(float(area.x + w), float(area.y + h), 0, 0, {0, 0, 255, 60}),
            vertex(float(area.x), float(area.y), 0, 0, {255, 0, 0, 200}),
            vertex(float(area.x + w), float(area.y + h), 0, 0, {0, 0, 255, 60}),
            vertex(float(area.x), float(area.y + h), 0, 0, {90, 90, 90, 160})};
        auto fillArea = [area](SDL_Color c, SDL_BlendMode m) {
            return [area, c, m](PixelView t) { raster::fill(t, area, c, m); };
        };
        // Kept in a variable because the copy cases hold it by reference. They read the frame at
        // the same position they write to, so source and target rows line up.
        PixelView frameView = frame.view();
        const Case cases[] = {
            {"copy", [&](PixelView t) { raster::copy(t, whole, area, frameView, area.x, area.y); },
             fillArea(white, SDL_BLENDMODE_NONE)},
            {"copy, light 200",
             [&](PixelView t) { raster::copy(t, whole, area, frameView, area.x, area.y, 200); },
             fillArea(white, SDL_BLENDMODE_NONE)},
            {"fill, none", fillArea({30, 60, 90, 255}, SDL_BLENDMODE_NONE),
             fillArea(white, SDL_BLENDMODE_NONE)},
            {"fill, blend (alpha 128)", fillArea({0, 0, 0, 128}, SDL_BLENDMODE_BLEND),
             fillArea(white, SDL_BLENDMODE_NONE)},
            {"picture 1:1 nearest, none", geometry(upright, &one, false, SDL_BLENDMODE_NONE), cover(upright)},
            {"picture 1:1 nearest, blend", geometry(upright, &one, false, SDL_BLENDMODE_BLEND),
             cover(upright)},
            {"picture scaled up, linear, blend, tinted", geometry(scaled, &up, true, SDL_BLENDMODE_BLEND),
             cover(scaled)},
            {"picture scaled down, linear, blend, tinted", geometry(scaled, &down, true, SDL_BLENDMODE_BLEND),
             cover(scaled)},
            {"picture rotated, linear, blend, tinted", geometry(turned, &one, true, SDL_BLENDMODE_BLEND),
             cover(turned)},
            {"page turn mesh, linear, blend, shaded", geometry(page, &one, true, SDL_BLENDMODE_BLEND),
             cover(page)},
            {"colours only, blend", geometry(colours, nullptr, false, SDL_BLENDMODE_BLEND), cover(colours)},
            {"picture scaled up, linear, add, tinted", geometry(scaled, &up, true, SDL_BLENDMODE_ADD),
             cover(scaled)},
            {"picture scaled up, linear, mod, tinted", geometry(scaled, &up, true, SDL_BLENDMODE_MOD),
             cover(scaled)},
            {"picture scaled up, linear, mul, tinted", geometry(scaled, &up, true, SDL_BLENDMODE_MUL),
             cover(scaled)},
            {"picture scaled up, linear, premultiplied, tinted", geometry(scaled, &up, true, premultiplied),
             cover(scaled)},
            {"picture scaled up, linear, custom, tinted", geometry(scaled, &up, true, dstColour),
             cover(scaled)},
        };
        std::vector<double> column;
        for (const Case& c : cases) {
            if (s == 0) names.push_back(c.name);
            // A case left out by the filter still adds a 0, which keeps the column in step with
            // `names`; the printing loop skips the same names.
            column.push_back(c.name.find(only) == std::string::npos ? 0.0
                                                                    : medianNsPerPixel(c, target, runs));
        }
        table.push_back(column);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].find(only) == std::string::npos) continue;
        std::printf("%-44s %10.3f %10.3f\n", names[i].c_str(), table[0][i], table[1][i]);
    }
    return 0;
}
