#pragma once

#include "engine/base/Types.h"

#include <SDL_blendmode.h>
#include <SDL_rect.h>
#include <functional>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine::sdl {

/// The page turn's picture and geometry: the outgoing scene, drawn into a screen-sized target, rolls round a
/// cylinder whose axis sweeps from the lower right corner to past the upper left one, uncovering the incoming
/// scene.
class PageTurn {
public:
    /// Where the fold lies: design points whose projection on `toCorner` is below `line` are under the flat
    /// page; the roll of radius `radius` lies beyond it.
    struct Fold {
        Vec2 toCorner;
        float radius;
        float line;
    };

    /// Does not own the SDL renderer the target is made with.
    explicit PageTurn(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PageTurn();
    PageTurn(const PageTurn&) = delete;
    PageTurn& operator=(const PageTurn&) = delete;

    /// The target the outgoing scene is drawn into, made at this size if it is not; null when it cannot be.
    SDL_Texture* target(int width, int height);
    /// Lets go of the target: a screen-sized texture is worth keeping only while a page turns.
    void drop();
    /// Takes `replacement` (a target texture of the current target's size) as the target and hands back the
    /// one it had.
    SDL_Texture* exchangeTarget(SDL_Texture* replacement);

    /// The fold in a design area of `design` at `progress` 0..1.
    static Fold foldAt(Size design, float progress);
    /// The rectangle of a `width` x `height` target (the design area stretched by `scaleX`, `scaleY`) that
    /// the page has lifted, two pixels wider on each side; false when the page still covers all of it.
    static bool uncovered(const Fold& fold, Size design, float scaleX, float scaleY, int width, int height,
                          SDL_Rect& out);
    /// Triangles to draw (texture null for colour only), in order.
    using DrawTriangles =
        std::function<void(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices,
                           int vertexCount, const int* indices, int indexCount)>;
    /// Draws the soft shadow beyond the fold and the curled page: its front from the target, its back as
    /// paper.
    void drawCurl(const Fold& fold, Size design, float scaleX, float scaleY, const DrawTriangles& draw);

private:
    SDL_Renderer* renderer_;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
};

} // namespace engine::sdl
