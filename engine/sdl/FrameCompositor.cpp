#include "engine/sdl/FrameCompositor.h"

#include "engine/sdl/PageTurn.h"
#include "engine/sdl/TextureMemory.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine::sdl {

FrameCompositor::~FrameCompositor() {
    if (frame_) destroyTexture(renderer_, frame_);
}

void FrameCompositor::setRetained(bool retained) {
    retained_ = retained;
    windowCurrent_ = false;
    if (!retained_ && frame_) {
        destroyTexture(renderer_, frame_);
        frame_ = nullptr;
    }
}

void FrameCompositor::setUnchangedSkipped(bool skipped) {
    skipsUnchanged_ = skipped;
    windowCurrent_ = false;
}

void FrameCompositor::setWindowKept(bool kept) {
    windowKept_ = kept;
    windowCurrent_ = false;
}

DrawList* FrameCompositor::beginWindowFrame(int w, int h) {
    if (retained_ || skipsUnchanged_) {
        mainList_.clear();
        pageList_.clear();
        overlayFrom_ = SIZE_MAX;
        pageTurning_ = false;
        return &mainList_;
    }
    windowCurrent_ = false;
    changeWholeWindow(w, h);
    return nullptr;
}

void FrameCompositor::changeWholeWindow(int w, int h) {
    windowChanged_.assign(1, SDL_Rect{0, 0, w, h});
}

void FrameCompositor::beginPageTurn(int w, int h, bool texturesSame, PageTurn& pageTurn) {
    pageTurning_ = true;
    keepFrameAsPage(w, h, texturesSame, pageTurn);
}

void FrameCompositor::endFrame(int w, int h, bool fresh, PageTurn& pageTurn) {
    if (!retained_) {
        drawUnlessUnchanged(w, h, fresh);
        return;
    }
    if (frame_ && (frameW_ != w || frameH_ != h)) {
        destroyTexture(renderer_, frame_);
        frame_ = nullptr;
    }
    if (!frame_) {
        frame_ = makeTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        frameW_ = w, frameH_ = h;
        frameShown_.forget();
        windowCurrent_ = false;
        // Copied pixel for pixel onto the window.
        if (frame_) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    }
    size_t sceneEnd = std::min(overlayFrom_, mainList_.size());
    bool windowHolds = false;
    {
        const size_t whole = sceneEnd;
        // Where the window changes if it holds the last frame: where the whole list draws other pixels when
        // it keeps its pixels, else all of it unless nothing changed.
        std::vector<SDL_Rect> changed;
        if (!fresh && !pageTurning_) {
            if (windowKept_)
                changed = DrawList::damage(lastScene_, lastScene_.size(), mainList_, mainList_.size());
            else if (!DrawList::sameDrawing(lastScene_, mainList_))
                changed.push_back(SDL_Rect{0, 0, w, h});
        }
        sceneEnd = keptEnd(w, h, whole, fresh, changed);
        // A window that holds the last frame changes where the whole list draws other pixels than the last
        // frame's (a fresh frame may name textures made since at the addresses of destroyed ones). It is
        // drawn whole during a page turn, and when the split moves: a command drawn into the kept frame last
        // time and onto the window now (or the other way) may round an edge apart. A window that swaps
        // shows the last frame for as long as it is not swapped: it changes only when the list does.
        windowHolds = windowCurrent_ && !fresh && sceneEnd == windowSceneEnd_ && !pageTurning_;
        if (windowHolds)
            windowChanged_ = std::move(changed);
        else
            changeWholeWindow(w, h);
        lastScene_ = mainList_;
        lastSceneEnd_ = whole;
    }
    if (windowHolds && windowChanged_.empty()) {
        // Nothing at all changed: nothing is drawn, copied or shown.
        cost_ = {0, 0, mainList_.size(), 0, 0};
        return;
    }
    if (!frame_) {
        // No target to keep the frame in: everything straight onto the window.
        canvas_->clear();
        mainList_.replay(*canvas_, 0, mainList_.size());
        windowCurrent_ = false;
        changeWholeWindow(w, h);
        return;
    }
    if (pageTurning_)
        pageShown_.update(*canvas_, pageTurn.target(w, h), w, h, pageList_, pageList_.size(), fresh);
    frameShown_.update(*canvas_, frame_, w, h, mainList_, sceneEnd, fresh);
    const long long page = pageTurning_ ? pageShown_.redrawnPixels() : 0;
    long long over = 0;
    for (const SDL_Rect& r : windowChanged_)
        over += mainList_.coveredArea(sceneEnd, mainList_.size(), &r);
    cost_ = {frameShown_.redrawnPixels() + page, over, mainList_.size(), page,
             DrawList::area(windowChanged_)};
    canvas_->setTarget(nullptr);
    if (pageTurning_) {
        // Only the part the page has lifted shows the incoming scene; the page covers the rest.
        canvas_->clear();
        if (pageUncovered_.w > 0 && pageUncovered_.h > 0) canvas_->copy(frame_, &pageUncovered_);
        mainList_.replay(*canvas_, sceneEnd, mainList_.size());
    } else {
        showOnWindow(w, h, sceneEnd);
    }
    // Drawn over by the page's curl, the window holds no frame the next can be compared with.
    windowCurrent_ = !pageTurning_;
    windowSceneEnd_ = sceneEnd;
}

size_t FrameCompositor::keptEnd(int w, int h, size_t whole, bool fresh,
                                const std::vector<SDL_Rect>& changed) {
    // The kept frame holds the scene part up to where it costs least: all of it while little changes
    // (a button moving over a still screen is drawn again in the kept frame, then copied), or only what
    // stays beneath the lowest change (a shade fading in over the whole screen, buttons pulsing over a
    // background: what changes is drawn over the kept frame's copy, only where the frame changed). Moving
    // that end draws the whole window once, so it moves when what it saves frame after frame has paid for
    // that.
    if (fresh || pageTurning_) {
        endSavings_ = 0;
        lowestChange_ = SIZE_MAX;
        return whole;
    }
    const size_t current = windowCurrent_ ? std::min(windowSceneEnd_, whole) : whole;
    if (changed.empty()) return current;
    // What a frame with the kept part ending at `end` draws: the kept frame again where it changed, then the
    // changed part of the window copied and drawn over.
    auto cost = [&](size_t end) {
        long long pixels = DrawList::redrawCost(lastScene_, std::min(end, lastSceneEnd_), mainList_, end) +
                           DrawList::area(changed);
        for (const SDL_Rect& r : changed)
            pixels += mainList_.coveredArea(end, mainList_.size(), &r);
        return pixels;
    };
    const long long currentCost = cost(current);
    size_t best = current;
    long long bestCost = currentCost;
    // Candidates: all of it, where the lowest change since the end last moved lies, and beneath each of
    // the lowest commands that changed in this frame (a few dozen: each costs a pass over the list).
    constexpr size_t kMostPlacesTried = 24;
    std::vector<size_t> ends = DrawList::changedPlaces(lastScene_, lastSceneEnd_, mainList_, whole);
    if (!ends.empty()) lowestChange_ = std::min(lowestChange_, ends.front());
    if (ends.size() > kMostPlacesTried) ends.resize(kMostPlacesTried);
    ends.push_back(whole);
    if (lowestChange_ < whole) ends.push_back(lowestChange_);
    for (size_t end : ends) {
        if (end == best) continue;
        if (long long c = cost(end); c < bestCost) best = end, bestCost = c;
    }
    if (best == current) return current;
    if (!windowCurrent_) return best;
    endSavings_ += currentCost - bestCost;
    // The frame that moves the end brings the kept frame to it and draws the whole window: it waits until
    // the frames since have saved as much.
    const long long move = frameShown_.costToShow(mainList_, best, w, h) + static_cast<long long>(w) * h +
                           mainList_.coveredArea(best, mainList_.size());
    if (endSavings_ < move - bestCost) return current;
    endSavings_ = 0;
    lowestChange_ = SIZE_MAX;
    return best;
}

void FrameCompositor::drawUnlessUnchanged(int w, int h, bool fresh) {
    const bool same = windowCurrent_ && !fresh && DrawList::sameDrawing(lastScene_, mainList_);
    std::swap(lastScene_, mainList_);
    if (same) {
        windowChanged_.clear();
        cost_ = {0, 0, lastScene_.size(), 0, 0};
        return;
    }
    canvas_->clear();
    lastScene_.replay(*canvas_, 0, lastScene_.size());
    changeWholeWindow(w, h);
    windowCurrent_ = true;
}

void FrameCompositor::stopRecording(int w, int h) {
    // What was recorded so far goes onto the window now, and the rest of the frame is drawn at once.
    canvas_->clear();
    mainList_.replay(*canvas_, 0, mainList_.size());
    lastScene_.clear();
    windowCurrent_ = false;
    changeWholeWindow(w, h);
}

void FrameCompositor::showOnWindow(int w, int h, size_t sceneEnd) {
    const SDL_Rect all{0, 0, w, h};
    if (windowChanged_.size() == 1 && SDL_RectEquals(&windowChanged_[0], &all)) {
        if (Uint8 alpha = 0; sceneEnd + 1 == mainList_.size() && mainList_.isShade(sceneEnd, alpha)) {
            // A fade's black layer over the kept frame is the kept frame darkened: one pass over the window
            // instead of two (to the eye the same; a level apart here and there).
            canvas_->copy(frame_, nullptr, static_cast<Uint8>(255 - alpha));
            return;
        }
        canvas_->copy(frame_, nullptr);
        mainList_.replay(*canvas_, sceneEnd, mainList_.size());
        return;
    }
    for (const SDL_Rect& r : windowChanged_) {
        canvas_->setClip(&r);
        canvas_->copy(frame_, &r);
        mainList_.replay(*canvas_, sceneEnd, mainList_.size(), &r);
    }
    canvas_->setClip(nullptr);
}

void FrameCompositor::keepFrameAsPage(int w, int h, bool texturesSame, PageTurn& pageTurn) {
    if (!frame_ || frameW_ != w || frameH_ != h || !texturesSame ||
        pageShown_.shows(pageList_, pageList_.size()) || !frameShown_.shows(pageList_, pageList_.size()))
        return;
    // The page turn's first frame: the kept frame holds the outgoing scene just as the page needs it. It
    // becomes the page, and the incoming scene is kept in the page's old texture instead of drawing the
    // outgoing one again.
    SDL_RenderFlush(renderer_);
    frame_ = pageTurn.exchangeTarget(frame_);
    if (frame_) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    std::swap(frameShown_, pageShown_);
}

} // namespace engine::sdl
