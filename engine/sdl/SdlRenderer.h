#pragma once

#include "engine/render/Renderer.h"
#include "engine/sdl/DrawList.h"
#include "engine/sdl/FrameCompositor.h"
#include "engine/sdl/PageTurn.h"
#include "engine/sdl/PictureCache.h"
#include "engine/sdl/TextPictures.h"

#include <SDL_rect.h>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine::sdl {

/// Draws the scene graph with an SDL_Renderer: textured quads through SDL_RenderGeometry (full affine
/// transform, tint and opacity), text through SDL_ttf, and the page turn as a curled mesh. Design coordinates
/// (y up) are stretched over the whole current target, so the window is filled exactly.
class SdlRenderer : public Renderer {
public:
    /// Does not own the SDL renderer; `designSize` is the area stretched over every target.
    SdlRenderer(SDL_Renderer* renderer, Size designSize);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void drawImage(const std::string& file, const TexturedQuad& quad, BlendFunc blend) override;
    void drawImageBatch(const std::string& file, const std::vector<TexturedQuad>& quads,
                        BlendFunc blend) override;
    void drawText(const std::string& text, const std::string& fontFile, float fontSize, Color4B color,
                  const AffineTransform& transform) override;
    void fillScreen(Color4B color) override;
    /// The outgoing scene curls away like a page over the incoming one as `progress` goes from 0 to 1.
    void drawPageTurn(const std::function<void(Renderer&)>& drawOutgoing,
                      const std::function<void(Renderer&)>& drawIncoming, float progress) override;
    /// Destroys the pictures and text pictures the live scenes do not use, and the page turn's target.
    void retainOnly(const PicturesInUse& inUse) override;
    void prefetch(const std::vector<std::string>& files) override;
    /// Pictures not to load ahead: a web page's files still on their way (PictureCache::prefetch).
    void setNotYetThere(std::function<bool(const std::string&)> notYetThere) {
        pictures_.setNotYetThere(std::move(notYetThere));
    }
    /// Spends a couple of milliseconds of this frame on the prefetched pictures, a piece of one at a time.
    void prefetchStep() override;

    /// Starts drawing into the current target (window or texture): clears it to black and takes its size.
    /// With kept frames, a frame for the window is recorded instead, and drawn by endFrame.
    void beginFrame();
    /// Puts the frame recorded since beginFrame on the window (nothing to do unless frames are kept).
    void endFrame();
    /// Kept frames: the window's frame is kept in a texture and each frame draws again only where what it
    /// draws differs from the frame before (a screen where a few things move costs little more than copying
    /// it); a fade's layer and the turning page go over it. The pixels are those of drawing every frame
    /// whole into a texture, as captures do. Off by default.
    void setRetained(bool retained);
    /// The window keeps what was drawn on it from one frame to the next (it shows a frame without swapping
    /// buffers): with kept frames, each frame then draws on the window only where it changed, and
    /// windowChanged says where. Off by default: a window that swaps is drawn whole every frame.
    void setWindowKept(bool kept) { compositor_.setWindowKept(kept); }
    /// Without kept frames: each frame is recorded and compared with the last, and one that draws just what
    /// the last drew is neither drawn nor shown (windowChanged() is empty); any other is drawn whole. For a
    /// window with a GPU that swaps, where copying a kept frame would cost more than it saves. Off by
    /// default.
    void setUnchangedSkipped(bool skipped) { compositor_.setUnchangedSkipped(skipped); }
    /// The window's frames are drawn on `canvas` (a MemoryCanvas, with kept frames) instead of with the SDL
    /// renderer.
    void drawFramesWith(std::unique_ptr<FrameCanvas> canvas) { compositor_.setCanvas(std::move(canvas)); }
    /// The window's pixels may be gone (uncovered, resized, restored): the next frame draws all of it.
    void windowLost() { compositor_.windowLost(); }
    /// Where the last frame drew on the window, in its pixels (the whole window unless it keeps its
    /// pixels); empty when nothing changed, and then there is nothing to show either.
    const std::vector<SDL_Rect>& windowChanged() const { return compositor_.windowChanged(); }
    /// What the last kept frame drew, in pixels (overlaps counted twice): again in the kept frame and the
    /// turning page's picture (`page` of them in the page), and over their copy on the window; for the
    /// benchmarks.
    using FrameCost = FrameCompositor::FrameCost;
    const FrameCost& lastFrameCost() const { return compositor_.lastFrameCost(); }
    /// Draws `draw` into a picture of the design size and writes it as a PNG file.
    bool capturePng(const std::function<void()>& draw, const std::string& path);

    /// The picture of a file, loaded once; null when missing or broken (reported once). Only the picture's
    /// opaque part (alpha above zero, with a transparent texel round it) is kept on the GPU.
    SDL_Texture* texture(const std::string& file);
    /// Pictures in the cache, the missing ones included.
    size_t cachedPictures() const { return pictures_.size(); }
    /// Bytes of picture textures kept now, and the most they may take.
    size_t pictureBytes() const { return pictures_.bytes(); }
    void setPictureBudget(size_t bytes) { pictures_.setBudget(bytes); }
    const char* backendName() const;
    SDL_Renderer* sdl() const { return renderer_; }

private:
    struct Target {
        SDL_Texture* texture;
        int width, height;
    };
    void pushTarget(SDL_Texture* texture, int width, int height);
    void popTarget();
    void applyTargetSize(int width, int height);
    using Picture = LoadedPicture;
    /// Draws a few tiny quads of every kind, so the driver's first-use costs fall before the first frame.
    void warmUp(SDL_ScaleMode sampling, bool everyBlend);
    /// Maps a quad of the whole picture onto the kept part; false when none of it is visible.
    static bool cropToKept(const Picture& pic, TexturedQuad& quad);
    /// True when the quad covers no pixel: wholly beyond an edge of the design area, or without area.
    bool drawsNothing(const TexturedQuad& quad) const;
    /// True when no more than a sliver of the quad's bounding box lies in the design area.
    bool onlyAnEdge(const TexturedQuad& quad) const;
    /// True when the quad lies entirely under the flat part of a turning page.
    bool underPage(const TexturedQuad& quad) const;
    void toVertices(const TexturedQuad& quad, SDL_Vertex* out) const;
    bool capture(const std::function<void()>& draw, const std::string& path);
    /// What draws: the SDL renderer, or the window's own canvas in memory.
    FrameCanvas& canvas() { return compositor_.canvas(); }
    /// Triangles drawn now, or recorded while a kept frame is.
    void submit(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                const int* indices, int indexCount);
    static SDL_BlendMode blendOf(SDL_Texture* texture);
    /// SDL's blend mode for a blend function (a composed one where SDL has none of its own).
    static SDL_BlendMode blendModeOf(BlendFunc blend);
    void setBlend(SDL_Texture* texture, BlendFunc blend);
    /// Draws a picture of one colour as a rectangle of that colour, without its texture; false where the
    /// result could differ from drawing the texture (a colour other than full or none in a channel, a
    /// blending SDL draws only with textures).
    bool drawAsColour(const Picture& pic, const SDL_Vertex* corners, BlendFunc blend, bool plain);

    SDL_Renderer* renderer_;
    Size design_;
    float scaleX_ = 1, scaleY_ = 1;
    int width_ = 0, height_ = 0;
    std::vector<Target> targets_;
    PictureCache pictures_;
    /// While the incoming scene is drawn under a turning page: the page's flat part covers design points
    /// whose projection on `coverDir_` is below `coverLine_`.
    bool coverActive_ = false;
    Vec2 coverDir_;
    float coverLine_ = 0;
    TextPictures texts_;
    PageTurn pageTurn_;
    bool firstFrame_ = true;
    /// Whether the renderer blends a rectangle of colour exactly as a texture of that colour (not SDL's own
    /// software renderer).
    bool coloursBlendAsTextures_ = false;
    // Pictures or texts went at the last scene change: the allocator is told after the next frame is drawn.
    bool releasePending_ = false;
    /// The live scenes' pictures, queued to load ahead after those the director asks for.
    std::vector<std::string> inUseAhead_;
    /// The list the window's frame is recorded into (null when drawing at once), and the textures made and
    /// destroyed by the last frame (pictures and texts), to tell the compositor what it may compare.
    bool warmedNearest_ = false;
    DrawList* recording_ = nullptr;
    uint64_t texturesSeen_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    /// Last, so the kept frame goes before the page turn's target and the caches.
    FrameCompositor compositor_;
};

} // namespace engine::sdl
