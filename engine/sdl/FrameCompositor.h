#pragma once

#include "engine/sdl/DrawList.h"
#include "engine/sdl/SdlCanvas.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::sdl {

class PageTurn;

/// The window's frames as SdlRenderer records them (DrawList) and composes them: kept frames (the scene part
/// kept in a window-sized texture, drawn again only where what it draws differs from the frame before, with
/// what changes every frame drawn over its copy), a window that keeps its pixels shown only where the frame
/// changed, and, without kept frames, a frame that draws just what the last drew neither drawn nor shown.
/// SdlRenderer draws; this decides what of a recorded frame goes where.
class FrameCompositor {
public:
    explicit FrameCompositor(SDL_Renderer* renderer)
        : renderer_(renderer), canvas_(std::make_unique<SdlCanvas>(renderer)) {}
    ~FrameCompositor();
    FrameCompositor(const FrameCompositor&) = delete;
    FrameCompositor& operator=(const FrameCompositor&) = delete;

    /// What the last kept frame drew, in pixels (overlaps counted twice): again in the kept frame and the
    /// turning page's picture (`page` of them in the page), and over their copy on the window.
    struct FrameCost {
        long long redrawn = 0, over = 0;
        size_t commands = 0;
        long long page = 0;
        long long shown = 0; // pixels of the window drawn (the kept frame copied there and what goes over it)
    };

    /// Draws with `canvas` from now on instead of the SDL renderer (with kept frames: a MemoryCanvas); what
    /// the window shows is forgotten.
    void setCanvas(std::unique_ptr<FrameCanvas> canvas) {
        canvas_ = std::move(canvas);
        windowCurrent_ = false;
        frameShown_.forget();
        pageShown_.forget();
    }
    FrameCanvas& canvas() { return *canvas_; }
    void setRetained(bool retained);
    bool retained() const { return retained_; }
    void setUnchangedSkipped(bool skipped);
    void setWindowKept(bool kept);
    void windowLost() { windowCurrent_ = false; }
    const std::vector<SDL_Rect>& windowChanged() const { return windowChanged_; }
    const FrameCost& lastFrameCost() const { return cost_; }

    /// A frame for the window begins at `w` x `h`: recorded (the list to record into), or, when neither
    /// frames are kept nor unchanged ones skipped, drawn at once (null: the whole window changes).
    DrawList* beginWindowFrame(int w, int h);
    /// Puts the recorded frame on the window; `fresh` when a texture was made or destroyed since the last
    /// (the addresses in the lists may then name other textures).
    void endFrame(int w, int h, bool fresh, PageTurn& pageTurn);
    /// Draws what was recorded of this frame onto the window; the rest is drawn at once (a page turn
    /// without kept frames).
    void stopRecording(int w, int h);

    /// Kept frames during a page turn: the page's list, and the turn begun on the frame being recorded, the
    /// kept frame made the page when it already shows the outgoing scene (`texturesSame`: no texture made or
    /// destroyed since the last frame). Then `uncovered` (in pixels) is the part the page has lifted.
    DrawList& pageList() { return pageList_; }
    void beginPageTurn(int w, int h, bool texturesSame, PageTurn& pageTurn);
    SDL_Rect& pageUncovered() { return pageUncovered_; }
    /// What is recorded from here on goes over the kept frame (the page's curl).
    void overlayFromHere() { overlayFrom_ = std::min(overlayFrom_, mainList_.size()); }
    /// The window frame's own list.
    DrawList& mainList() { return mainList_; }
    /// The page turn's target is gone: what it showed is forgotten.
    void pageTargetDropped() { pageShown_.forget(); }

private:
    void keepFrameAsPage(int w, int h, bool texturesSame, PageTurn& pageTurn);
    /// The kept frame and what goes over it (from `sceneEnd`) on the window, where windowChanged_ says.
    void showOnWindow(int w, int h, size_t sceneEnd);
    /// Without kept frames: the recorded frame drawn whole onto the window unless it is the last one again.
    void drawUnlessUnchanged(int w, int h, bool fresh);
    void changeWholeWindow(int w, int h);
    /// Where this frame's kept part of the `whole` scene part ends, the window changing in `changed` while
    /// it holds the last frame.
    size_t keptEnd(int w, int h, size_t whole, bool fresh, const std::vector<SDL_Rect>& changed);

    SDL_Renderer* renderer_;
    std::unique_ptr<FrameCanvas> canvas_;
    /// Kept frames: the window's and the turning page's lists, where the part drawn over the kept frame
    /// begins, and the kept textures.
    bool retained_ = false;
    bool skipsUnchanged_ = false;
    DrawList mainList_, pageList_;
    size_t overlayFrom_ = 0;
    bool pageTurning_ = false;
    SDL_Rect pageUncovered_{0, 0, 0, 0};
    SDL_Texture* frame_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
    RetainedTarget frameShown_, pageShown_;
    /// The window's scene part of the last frame, whether kept whole or not.
    DrawList lastScene_;
    size_t lastSceneEnd_ = 0;
    /// A window that keeps its pixels: whether it holds the last frame (lastScene_ whole, split at
    /// windowSceneEnd_, at the kept frame's size: a kept frame made for a new size makes it false), and where
    /// this frame changes it.
    bool windowKept_ = false;
    bool windowCurrent_ = false;
    size_t windowSceneEnd_ = 0;
    std::vector<SDL_Rect> windowChanged_;
    FrameCost cost_;
    /// Pixels a cheaper end of the kept part would have saved in the frames since it was last chosen.
    long long endSavings_ = 0;
    /// The lowest command that changed since then.
    size_t lowestChange_ = SIZE_MAX;
};

} // namespace engine::sdl
