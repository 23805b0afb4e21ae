#include "engine/sdl/DrawList.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::sdl {

namespace {

/// Past this many rectangles the damage is merged further: each costs a pass over the list.
constexpr size_t kMaxDamageRects = 16;
/// A batch of at most this many quads is tracked quad by quad: a few particles moving over a screen change
/// a few small patches of it, not the rectangle around them all.
constexpr size_t kMaxParts = 64;

/// The pixels a pixel-centre rasteriser may touch for these vertices, one more on each side for rounding.
SDL_Rect boundsOf(const SDL_Vertex* vertices, int count) {
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].position.x), x1 = std::max(x1, vertices[i].position.x);
        y0 = std::min(y0, vertices[i].position.y), y1 = std::max(y1, vertices[i].position.y);
    }
    SDL_Rect box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    box.w = static_cast<int>(std::ceil(x1)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(y1)) + 1 - box.y;
    return box;
}

/// Whether `indices` draw each group of four vertices as a quad of its own.
bool separateQuads(int vertexCount, const int* indices, int indexCount) {
    if (!indices || vertexCount < 8 || vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6)
        return false;
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] / 4 != i / 6) return false;
    return true;
}

long long area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

/// Merges rectangles that overlap or lie so close that one pass over both costs little more, then the
/// pairs that grow least, until few are left.
void mergeDamage(std::vector<SDL_Rect>& rects) {
    constexpr long long kSlack = 64 * 64;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                SDL_Rect u = unite(rects[i], rects[j]);
                if (area(u) <= area(rects[i]) + area(rects[j]) + kSlack) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    while (rects.size() > kMaxDamageRects) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                long long growth = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (best < 0 || growth < best) best = growth, bi = i, bj = j;
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

/// Whether a quad shows its texture pixel for pixel: an upright rectangle as many pixels as it takes texels,
/// texel centres on pixel centres. Sampled there, the nearest texel is exactly what blending the four around
/// gives, at a fraction of a software rasteriser's cost.
bool texelForPixel(SDL_Texture* texture, const SDL_Vertex* v, int vertexCount, const int* indices,
                   int indexCount) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (vertexCount != 4 || indexCount != 6 || std::memcmp(indices, kQuad, sizeof kQuad) != 0) return false;
    // Corners bottom-left, bottom-right, top-right, top-left, as pictures are drawn.
    if (v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x ||
        v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y ||
        v[0].tex_coord.x != v[3].tex_coord.x || v[1].tex_coord.x != v[2].tex_coord.x ||
        v[0].tex_coord.y != v[1].tex_coord.y || v[2].tex_coord.y != v[3].tex_coord.y)
        return false;
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return false;
    const float x0 = v[3].position.x, y0 = v[3].position.y, x1 = v[1].position.x, y1 = v[1].position.y;
    const float s0 = v[3].tex_coord.x * static_cast<float>(w), t0 = v[3].tex_coord.y * static_cast<float>(h);
    const float s1 = v[1].tex_coord.x * static_cast<float>(w), t1 = v[1].tex_coord.y * static_cast<float>(h);
    constexpr float kNear = 1.0f / 1024;
    auto whole = [](float x) { return std::fabs(x - std::round(x)) < kNear; };
    return x1 > x0 && y1 > y0 && std::fabs((x1 - x0) - (s1 - s0)) < kNear &&
           std::fabs((y1 - y0) - (t1 - t0)) < kNear && whole(x0 - s0) && whole(y0 - t0);
}

} // namespace

void DrawList::clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    parts_.clear();
}

void DrawList::addChanged(const Command& c, std::vector<SDL_Rect>& rects) const {
    if (c.partCount == 0)
        rects.push_back(c.bounds);
    else
        rects.insert(rects.end(), parts_.begin() + static_cast<std::ptrdiff_t>(c.firstPart),
                     parts_.begin() + static_cast<std::ptrdiff_t>(c.firstPart + c.partCount));
}

void DrawList::addGeometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices,
                           int vertexCount, const int* indices, int indexCount, int width, int height) {
    if (vertexCount <= 0) return;
    const SDL_Rect all{0, 0, width, height}, box = boundsOf(vertices, vertexCount);
    SDL_Rect bounds{};
    if (!SDL_IntersectRect(&box, &all, &bounds)) return; // off the target: draws nothing
    const size_t firstPart = parts_.size();
    if (separateQuads(vertexCount, indices, indexCount)) addParts(vertices, vertexCount, all);
    Command c{texture,
              blend,
              {},
              false,
              vertices_.size(),
              static_cast<size_t>(vertexCount),
              indices_.size(),
              indices ? static_cast<size_t>(indexCount) : 0,
              bounds,
              firstPart,
              parts_.size() - firstPart,
              texture && indices && texelForPixel(texture, vertices, vertexCount, indices, indexCount)};
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (indices) indices_.insert(indices_.end(), indices, indices + indexCount);
    commands_.push_back(c);
}

void DrawList::addParts(const SDL_Vertex* vertices, int vertexCount, const SDL_Rect& all) {
    const size_t quads = static_cast<size_t>(vertexCount) / 4;
    if (quads <= kMaxParts) {
        for (int q = 0; q < vertexCount; q += 4) {
            SDL_Rect part{}, quad = boundsOf(vertices + q, 4);
            if (SDL_IntersectRect(&quad, &all, &part)) parts_.push_back(part);
        }
        return;
    }
    // More quads (a burst of confetti over the whole screen): those whose centres share a cell of a grid
    // over the target make one part, so what changes is still a few patches and not the whole target.
    constexpr int kCells = 8;
    static_assert(kCells * kCells <= kMaxParts);
    SDL_Rect cells[kCells * kCells];
    bool used[kCells * kCells] = {};
    for (int q = 0; q < vertexCount; q += 4) {
        SDL_Rect part{}, quad = boundsOf(vertices + q, 4);
        if (!SDL_IntersectRect(&quad, &all, &part)) continue;
        const int cx = std::clamp((part.x + part.w / 2 - all.x) * kCells / std::max(1, all.w), 0, kCells - 1);
        const int cy = std::clamp((part.y + part.h / 2 - all.y) * kCells / std::max(1, all.h), 0, kCells - 1);
        const int cell = cy * kCells + cx;
        cells[cell] = used[cell] ? unite(cells[cell], part) : part;
        used[cell] = true;
    }
    for (int cell = 0; cell < kCells * kCells; ++cell)
        if (used[cell]) parts_.push_back(cells[cell]);
}

void DrawList::addFill(SDL_Color color, SDL_BlendMode blend, int width, int height) {
    commands_.push_back(
        {nullptr, blend, color, true, 0, 0, 0, 0, SDL_Rect{0, 0, width, height}, 0, 0, false});
}

bool DrawList::same(const Command& a, const DrawList& other, const Command& b) const {
    if (a.fill != b.fill || a.texture != b.texture || a.blend != b.blend) return false;
    if (a.fill)
        return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
               a.color.a == b.color.a && SDL_RectEquals(&a.bounds, &b.bounds);
    if (a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) return false;
    return std::memcmp(&vertices_[a.firstVertex], &other.vertices_[b.firstVertex],
                       a.vertexCount * sizeof(SDL_Vertex)) == 0 &&
           (a.indexCount == 0 || std::memcmp(&indices_[a.firstIndex], &other.indices_[b.firstIndex],
                                             a.indexCount * sizeof(int)) == 0);
}

void DrawList::replay(FrameCanvas& canvas, size_t from, size_t to, const SDL_Rect* only) const {
    for (size_t i = from; i < to && i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (only && !SDL_HasIntersection(&c.bounds, only)) continue;
        if (c.fill) {
            canvas.fill(c.color, c.blend);
            continue;
        }
        // Pictures drawn pixel for pixel are sampled nearest while they are.
        canvas.triangles(c.texture, c.blend, c.texture && c.texelForPixel, &vertices_[c.firstVertex],
                         static_cast<int>(c.vertexCount), c.indexCount ? &indices_[c.firstIndex] : nullptr,
                         static_cast<int>(c.indexCount));
    }
    canvas.finishDrawing();
}

size_t DrawList::commonHead(const DrawList& before, size_t beforeEnd, const DrawList& now, size_t end) {
    beforeEnd = std::min(beforeEnd, before.size());
    end = std::min(end, now.size());
    size_t head = 0;
    while (head < beforeEnd && head < end && now.same(now.commands_[head], before, before.commands_[head]))
        ++head;
    return head;
}

std::vector<size_t> DrawList::changedPlaces(const DrawList& before, size_t beforeEnd, const DrawList& now,
                                            size_t end) {
    beforeEnd = std::min(beforeEnd, before.size());
    end = std::min(end, now.size());
    std::vector<size_t> places;
    for (size_t i = commonHead(before, beforeEnd, now, end); i < end; ++i)
        if (beforeEnd != end || !now.same(now.commands_[i], before, before.commands_[i])) places.push_back(i);
    return places;
}

long long DrawList::redrawCost(const DrawList& before, size_t beforeEnd, const DrawList& now, size_t end) {
    long long cost = 0;
    for (const SDL_Rect& r : damage(before, beforeEnd, now, end))
        cost += (now.overwrites(r, end) ? 0 : engine::sdl::area(r)) + now.coveredArea(0, end, &r);
    return cost;
}

bool DrawList::overwrites(const SDL_Rect& r, size_t end) const {
    for (size_t i = 0; i < end && i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (!SDL_HasIntersection(&c.bounds, &r)) continue;
        if (c.fill || c.blend != SDL_BLENDMODE_NONE || c.vertexCount != 4 || c.indexCount != 6) return false;
        const SDL_Vertex* v = &vertices_[c.firstVertex];
        // Corners bottom-left, bottom-right, top-right, top-left, as pictures are drawn.
        if (v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x ||
            v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y)
            return false;
        const float x0 = std::min(v[0].position.x, v[1].position.x),
                    x1 = std::max(v[0].position.x, v[1].position.x);
        const float y0 = std::min(v[0].position.y, v[3].position.y),
                    y1 = std::max(v[0].position.y, v[3].position.y);
        // Every pixel of `r` wholly inside, so its centre is drawn whatever the rule for edges.
        return x0 <= static_cast<float>(r.x) && x1 >= static_cast<float>(r.x + r.w) &&
               y0 <= static_cast<float>(r.y) && y1 >= static_cast<float>(r.y + r.h);
    }
    return false;
}

long long DrawList::coveredArea(size_t from, size_t to, const SDL_Rect* within) const {
    long long sum = 0;
    for (size_t i = from; i < to && i < commands_.size(); ++i) {
        SDL_Rect part = commands_[i].bounds;
        if (within && !SDL_IntersectRect(&commands_[i].bounds, within, &part)) continue;
        sum += engine::sdl::area(part);
    }
    return sum;
}

long long DrawList::area(const std::vector<SDL_Rect>& rects) {
    long long sum = 0;
    for (const SDL_Rect& r : rects)
        sum += engine::sdl::area(r);
    return sum;
}

std::vector<SDL_Rect> DrawList::damage(const DrawList& before, size_t beforeEnd, const DrawList& now,
                                       size_t end) {
    beforeEnd = std::min(beforeEnd, before.size());
    end = std::min(end, now.size());
    // What both frames begin and end with draws the same pixels (over the same pixels); only the commands
    // between differ. Commands at the same place in two runs of equal length are compared one by one, as
    // when a few sprites move in a scene that stays.
    const size_t head = commonHead(before, beforeEnd, now, end);
    size_t tail = 0;
    while (tail < beforeEnd - head && tail < end - head &&
           now.same(now.commands_[end - 1 - tail], before, before.commands_[beforeEnd - 1 - tail]))
        ++tail;
    std::vector<SDL_Rect> rects;
    size_t n = end - head - tail, m = beforeEnd - head - tail;
    for (size_t i = 0; i < std::max(n, m); ++i) {
        bool both = n == m;
        if (both && now.same(now.commands_[head + i], before, before.commands_[head + i])) continue;
        if (i < n) now.addChanged(now.commands_[head + i], rects);
        if (i < m) before.addChanged(before.commands_[head + i], rects);
    }
    mergeDamage(rects);
    return rects;
}

bool RetainedTarget::shows(const DrawList& list, size_t end) const {
    return shownTarget_ && end == shownEnd_ && end <= list.size() &&
           DrawList::commonHead(shown_, shownEnd_, list, end) == end;
}

long long RetainedTarget::costToShow(const DrawList& list, size_t end, int width, int height) const {
    if (!shownTarget_ || width != shownW_ || height != shownH_) {
        const SDL_Rect all{0, 0, width, height};
        return (list.overwrites(all, end) ? 0 : engine::sdl::area(all)) + list.coveredArea(0, end);
    }
    if (end > shownEnd_ && DrawList::commonHead(shown_, shownEnd_, list, end) == shownEnd_)
        return list.coveredArea(shownEnd_, end);
    return DrawList::redrawCost(shown_, shownEnd_, list, end);
}

void RetainedTarget::update(FrameCanvas& canvas, SDL_Texture* target, int width, int height,
                            const DrawList& list, size_t end, bool fresh) {
    fresh = fresh || target != shownTarget_ || width != shownW_ || height != shownH_;
    canvas.setTarget(target);
    const SDL_Rect all{0, 0, width, height};
    if (fresh) {
        // A software rasteriser pays for every pixel cleared: not where the first picture sets them all.
        const bool clear = !list.overwrites(all, end);
        redrawn_ = (clear ? static_cast<long long>(width) * height : 0) + list.coveredArea(0, end);
        if (clear) canvas.clear();
        list.replay(canvas, 0, end);
    } else if (end > shownEnd_ && DrawList::commonHead(shown_, shownEnd_, list, end) == shownEnd_) {
        // What the target shows is how this list begins (a popup that stopped moving joins the kept frame,
        // a new piece lands on top): drawing the rest over it gives the same pixels as drawing it all.
        redrawn_ = list.coveredArea(shownEnd_, end);
        list.replay(canvas, shownEnd_, end);
    } else {
        const std::vector<SDL_Rect> damaged = DrawList::damage(shown_, shownEnd_, list, end);
        redrawn_ = 0;
        for (const SDL_Rect& r : damaged) {
            canvas.setClip(&r);
            const bool clear = !list.overwrites(r, end);
            redrawn_ += (clear ? engine::sdl::area(r) : 0) + list.coveredArea(0, end, &r);
            // Clearing ignores the clip rectangle, a fill without blending does not.
            if (clear) canvas.fill(SDL_Color{0, 0, 0, 255}, SDL_BLENDMODE_NONE);
            list.replay(canvas, 0, end, &r);
        }
        canvas.setClip(nullptr);
    }
    shown_ = list;
    shownEnd_ = end;
    shownTarget_ = target;
    shownW_ = width, shownH_ = height;
}

} // namespace engine::sdl
