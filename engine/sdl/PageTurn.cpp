/*
 * Rolls the picture of the outgoing scene off the incoming one. The outgoing scene has to be in
 * the target before drawCurl samples it; foldAt turns the progress into a fold line, from which
 * uncovered finds the pixels to redraw beneath and drawCurl builds the shadow and the bent page.
 * All three measure a point by its projection on the fold's direction. Design points have y going
 * up and pixels have y going down, hence the H - y wherever one becomes the other.
 */
#include "engine/sdl/PageTurn.h"

#include "engine/sdl/TextureMemory.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::sdl {

PageTurn::~PageTurn() {
    // Destroys the target through renderer_, so the SDL renderer has to outlive this object.
    drop();
}

void PageTurn::drop() {
    if (target_) destroyTexture(renderer_, target_);
    target_ = nullptr;
    targetW_ = targetH_ = 0;
}

SDL_Texture* PageTurn::target(int width, int height) {
    // A target of the right size comes back with its picture intact; a new one has to be drawn
    // before use. If making it fails, the null target_ makes the next call try again, although the
    // size is already noted.
    if (target_ && targetW_ == width && targetH_ == height) return target_;
    if (target_) destroyTexture(renderer_, target_);
    target_ = makeTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    targetW_ = width, targetH_ = height;
    if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    return target_;
}

SDL_Texture* PageTurn::exchangeTarget(SDL_Texture* replacement) {
    // Ownership swaps both ways: the caller now answers for the returned texture, and this object
    // destroys the replacement. The noted size stays, which is why both must be equally large.
    SDL_Texture* previous = target_;
    target_ = replacement;
    // The page is stretched round the curl: its texture is blended between texels.
    if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    return previous;
}

PageTurn::Fold PageTurn::foldAt(Size design, float progress) {
    const float W = design.width, H = design.height;
    // Scaled to length 1, so that projections are distances in design units and can be compared
    // with the radius.
    const Vec2 toCorner = Vec2(1.0f, -0.35f) * (1.0f / std::sqrt(1.0f + 0.35f * 0.35f));
    const float radius = 0.1f * W;
    const float pi = std::numbers::pi_v<float>;
    auto along = [&](Vec2 p) { return p.x * toCorner.x + p.y * toCorner.y; };
    float sMax = along({W, 0}), sMin = along({0, H});
    // The line starts at the lower right corner and ends half a circumference past the upper left
    // one, when even that corner has gone round the roll. For a 1000 x 600 design the radius is
    // 100 and the line runs from about 944 to -198 - 314 = -512.
    return {toCorner, radius, sMax + (sMin - pi * radius - sMax) * progress};
}

bool PageTurn::uncovered(const Fold& fold, Size design, float scaleX, float scaleY, int width, int height,
                         SDL_Rect& out) {
    // Everything before the fold line lies under the flat page, which is opaque.
    const float W = design.width, H = design.height;
    auto along = [&](Vec2 p) { return p.x * fold.toCorner.x + p.y * fold.toCorner.y; };
    const Vec2 corners[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    // The bounds start inside out, so left stays above right if no point is included.
    float left = W, right = 0, bottom = H, top = 0;
    auto include = [&](Vec2 p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    };
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % 4];
        float da = along(a) - fold.line, db = along(b) - fold.line;
        if (da >= 0) include(a);
        // An edge whose ends lie on different sides adds its crossing with the fold: with da = 30
        // and db = -10 that is 30 / 40, three quarters of the way from a to b. Differing signs
        // also keep the divisor from being zero.
        if ((da < 0) != (db < 0)) include(a + (b - a) * (da / (da - db)));
    }
    if (left > right) return false;
    // Rounded outwards, then widened and held within the target: left = 100.4 at scale 2 gives
    // 200.8, then 200, then 198.
    out.x = std::max(0, static_cast<int>(std::floor(left * scaleX)) - 2);
    out.y = std::max(0, static_cast<int>(std::floor((H - top) * scaleY)) - 2);
    out.w = std::min(width, static_cast<int>(std::ceil(right * scaleX)) + 2) - out.x;
    out.h = std::min(height, static_cast<int>(std::ceil((H - bottom) * scaleY)) + 2) - out.y;
    return true;
}

void PageTurn::drawCurl(const Fold& fold, Size design, float scaleX, float scaleY,
                        const DrawTriangles& draw) {
    const float W = design.width, H = design.height;
    const Vec2 toCorner = fold.toCorner;
    const float radius = fold.radius, line = fold.line;
    const float pi = std::numbers::pi_v<float>;
    auto along = [&](Vec2 p) { return p.x * toCorner.x + p.y * toCorner.y; };

    // A soft shadow on the uncovered page, just beyond the fold.
    {
        Vec2 across(-toCorner.y, toCorner.x);
        // Longer than the design's diagonal in both directions, so the strip's ends fall outside
        // the picture at any fold position.
        float reach = 2 * (W + H);
        auto at = [&](float s, float t) {
            Vec2 p = toCorner * s + across * t;
            return SDL_FPoint{p.x * scaleX, (H - p.y) * scaleY};
        };
        // Starts just inside the roll's outer edge at line + radius, so the page drawn afterwards
        // hides the strip's hard beginning and only the fading part shows.
        float s0 = line + radius * 0.9f, s1 = s0 + 0.06f * W;
        SDL_Vertex sv[4] = {{at(s0, -reach), {0, 0, 0, 110}, {0, 0}},
                            {at(s0, reach), {0, 0, 0, 110}, {0, 0}},
                            {at(s1, reach), {0, 0, 0, 0}, {0, 0}},
                            {at(s1, -reach), {0, 0, 0, 0}, {0, 0}}};
        static const int si[6] = {0, 1, 2, 0, 2, 3};
        draw(nullptr, SDL_BLENDMODE_BLEND, sv, 4, si, 6);
    }

    constexpr int cols = 48, rows = 28;
    struct MeshPoint {
        SDL_Vertex v;
        float depth; // distance past the fold line along the page
    };
    std::vector<MeshPoint> mesh((cols + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= cols; ++i) {
            Vec2 p(W * i / cols, H * j / rows);
            float s = along(p);
            float d = s - line;
            float moved = s;
            float shade = 1;
            // Up to the fold a point stays put; on the roll it follows the sine; past half a turn
            // it runs back flat over the page. With line = 200 and radius = 100, a point at d =
            // 157 lands near 300, the farthest reach, one at d = 314 is back at 200, and one at d
            // = 400 lies near 114. The bands meet without a jump.
            if (d > 0 && d < pi * radius) {
                float theta = d / radius;
                moved = line + radius * std::sin(theta);
                shade = 1 - 0.45f * std::sin(std::min(theta, pi / 2));
            } else if (d >= pi * radius) {
                moved = line - (d - pi * radius);
            }
            Vec2 q = p + toCorner * (moved - s);
            auto c = static_cast<Uint8>(255 * shade);
            mesh[j * (cols + 1) + i] = {
                {{q.x * scaleX, (H - q.y) * scaleY}, {c, c, c, 255}, {p.x / W, 1 - p.y / H}}, d};
        }
    }
    struct Cell {
        float depth;
        int index;
    };
    std::vector<Cell> cells;
    cells.reserve(cols * rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // A row holds one point more than it has cells, so the point above k is k + cols + 1.
            int k = j * (cols + 1) + i;
            float d =
                (mesh[k].depth + mesh[k + 1].depth + mesh[k + cols + 1].depth + mesh[k + cols + 2].depth) / 4;
            cells.push_back({d, k});
        }
    // Later parts of the roll lie on top of earlier ones.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.depth < b.depth; });

    std::vector<SDL_Vertex> front, back;
    auto emit = [&](std::vector<SDL_Vertex>& out, int k, bool paper) {
        int corners[6] = {k, k + 1, k + cols + 2, k, k + cols + 2, k + cols + 1};
        for (int c : corners) {
            SDL_Vertex v = mesh[c].v;
            if (paper) {
                float d = mesh[c].depth;
                // Paper brightens from 0.8 at a quarter turn to 1 at half a turn, about 0.94
                // midway. The clamp holds corners that lie slightly before the quarter turn at
                // 0.8.
                float light = d < pi * radius
                                  ? 0.8f + 0.2f * std::sin(std::clamp(d / radius - pi / 2, 0.0f, pi / 2))
                                  : 1.0f;
                v.color = {static_cast<Uint8>(250 * light), static_cast<Uint8>(246 * light),
                           static_cast<Uint8>(236 * light), 255};
            }
            out.push_back(v);
        }
    };
    for (const Cell& cell : cells) {
        // Past a quarter turn the page shows its back. Cells come sorted by depth, so every front
        // cell precedes every back cell, and drawing the two lists one after the other keeps the
        // order.
        bool backSide = cell.depth > pi * radius / 2;
        emit(backSide ? back : front, cell.index, backSide);
    }
    if (!front.empty())
        draw(target_, SDL_BLENDMODE_BLEND, front.data(), static_cast<int>(front.size()), nullptr, 0);
    if (!back.empty())
        draw(nullptr, SDL_BLENDMODE_BLEND, back.data(), static_cast<int>(back.size()), nullptr, 0);
}

} // namespace engine::sdl
