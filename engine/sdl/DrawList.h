#pragma once

#include "engine/sdl/FrameCanvas.h"

#include <SDL_blendmode.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>
#include <cstddef>
#include <vector>

namespace engine::sdl {

/// One frame's drawing for one target, recorded instead of drawn, so it can be compared with the last
/// frame's and only what changed drawn again.
class DrawList {
public:
    void clear();
    /// Triangles (`indices` may be null: then every three vertices are one) of `texture` (null: colour
    /// only) in a target of `width` x `height` pixels.
    void addGeometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, int width, int height);
    /// The whole target filled with `color`.
    void addFill(SDL_Color color, SDL_BlendMode blend, int width, int height);
    size_t size() const { return commands_.size(); }

    /// Draws commands `from`..`to`-1 onto the canvas's current target; with `only`, just those that may
    /// touch it.
    void replay(FrameCanvas& canvas, size_t from, size_t to, const SDL_Rect* only = nullptr) const;

    /// Where the first `end` commands of `now` may give other pixels than the first `beforeEnd` of `before`,
    /// as a few rectangles (none when they draw the same).
    static std::vector<SDL_Rect> damage(const DrawList& before, size_t beforeEnd, const DrawList& now,
                                        size_t end);
    /// Whether command `i` fills the whole target with black, blended by `alpha` (a fade's layer).
    bool isShade(size_t i, Uint8& alpha) const {
        if (i >= commands_.size()) return false;
        const Command& c = commands_[i];
        if (!c.fill || c.blend != SDL_BLENDMODE_BLEND || c.color.r || c.color.g || c.color.b) return false;
        alpha = c.color.a;
        return true;
    }
    /// Whether the two lists draw the same pixels, command for command.
    static bool sameDrawing(const DrawList& a, const DrawList& b) {
        return a.size() == b.size() && commonHead(a, a.size(), b, b.size()) == b.size();
    }
    /// Where in the first `end` commands of `now` a command differs from the one at its place in the first
    /// `beforeEnd` of `before` (from the first difference on, every place once the lengths differ).
    static std::vector<size_t> changedPlaces(const DrawList& before, size_t beforeEnd, const DrawList& now,
                                             size_t end);
    /// What a target showing the first `beforeEnd` commands of `before` draws to show the first `end` of
    /// `now` (the changed part cleared unless a picture covers it, and each command where it falls there),
    /// in pixels.
    static long long redrawCost(const DrawList& before, size_t beforeEnd, const DrawList& now, size_t end);
    /// How many commands the two lists begin with alike.
    static size_t commonHead(const DrawList& before, size_t beforeEnd, const DrawList& now, size_t end);
    /// Whether the first of the first `end` commands that touches `r` sets every pixel of it whatever was
    /// there before (an upright quad drawn without blending over all of `r`): clearing `r` first changes
    /// nothing then.
    bool overwrites(const SDL_Rect& r, size_t end) const;
    /// The pixels commands `from`..`to`-1 may touch (with `within`, in that rectangle), overlaps counted
    /// twice.
    long long coveredArea(size_t from, size_t to, const SDL_Rect* within = nullptr) const;
    /// The pixels of some rectangles, overlaps counted twice.
    static long long area(const std::vector<SDL_Rect>& rects);

private:
    struct Command {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        SDL_Color color; // of a fill
        bool fill;
        size_t firstVertex, vertexCount, firstIndex, indexCount;
        SDL_Rect bounds;             // every pixel the command may change
        size_t firstPart, partCount; // a batch of separate quads (particles): each one's bounds
        bool texelForPixel;          // a picture drawn pixel for pixel, sampled nearest when replayed
    };
    /// Where a changed command may give other pixels: its quads' bounds when it is a batch of them.
    void addChanged(const Command& c, std::vector<SDL_Rect>& rects) const;
    bool same(const Command& a, const DrawList& other, const Command& b) const;
    /// Records where each of a batch's separate quads may draw (those near each other as one, in a batch of
    /// many).
    void addParts(const SDL_Vertex* vertices, int vertexCount, const SDL_Rect& all);

    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> parts_;
};

/// A target texture that shows a draw list over black and is brought up to date by drawing again only
/// where the list changed since it was last drawn.
class RetainedTarget {
public:
    /// Makes `target` (`width` x `height`) show the first `end` commands of `list`. `fresh`: what the target
    /// holds is unknown (new, resized, or a texture the last list drew was destroyed since).
    void update(FrameCanvas& canvas, SDL_Texture* target, int width, int height, const DrawList& list,
                size_t end, bool fresh);
    /// What an update to the first `end` commands of `list` would draw, in pixels as redrawnPixels() counts
    /// them, without drawing.
    long long costToShow(const DrawList& list, size_t end, int width, int height) const;
    /// Forgets what the target shows; its next update draws everything.
    void forget() { shownTarget_ = nullptr; }
    /// Whether the target shows exactly the first `end` commands of `list`.
    bool shows(const DrawList& list, size_t end) const;
    /// Pixels the last update cleared and drew again: the part cleared (the whole target when it drew
    /// everything) and each command where it fell in that part, overlaps counted twice.
    long long redrawnPixels() const { return redrawn_; }

private:
    DrawList shown_;
    size_t shownEnd_ = 0;
    SDL_Texture* shownTarget_ = nullptr;
    int shownW_ = 0, shownH_ = 0;
    long long redrawn_ = 0;
};

} // namespace engine::sdl
