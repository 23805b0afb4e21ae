#pragma once

#include "engine/render/Renderer.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

/// A renderer that draws nothing and lists what it was asked to draw, in order (tests look at a frame with
/// it).
class RecordingRenderer : public Renderer {
public:
    struct Item {
        enum class Kind { Image, Batch, Text, Fill, PageTurn };
        Kind kind;
        std::string what;   // picture file, text, or empty
        TexturedQuad quad;  // the image's quad (the first one of a batch)
        size_t count = 1;   // quads in a batch
        Color4B color;      // tint and alpha after the opacity of the node and its ancestors
        float progress = 0; // page turns
    };

    void drawImage(const std::string& file, const TexturedQuad& quad, BlendFunc blend) override;
    void drawImageBatch(const std::string& file, const std::vector<TexturedQuad>& quads,
                        BlendFunc blend) override;
    void drawText(const std::string& text, const std::string& fontFile, float fontSize, Color4B color,
                  const AffineTransform& transform) override;
    void fillScreen(Color4B color) override;
    void drawPageTurn(const std::function<void(Renderer&)>& drawOutgoing,
                      const std::function<void(Renderer&)>& drawIncoming, float progress) override;

    void retainOnly(const PicturesInUse& inUse) override { retained_ = inUse.pictures; }
    void prefetch(const std::vector<std::string>& files) override {
        prefetched_.insert(prefetched_.end(), files.begin(), files.end());
    }

    const std::vector<Item>& items() const { return items_; }
    /// The pictures of the last scene change's retainOnly.
    const std::set<std::string>& retained() const { return retained_; }
    /// Every picture asked for by prefetch, in the order asked.
    const std::vector<std::string>& prefetched() const { return prefetched_; }
    /// Picture files and texts in drawing order.
    std::vector<std::string> names() const;
    /// The last item drawing this picture or text, or null.
    const Item* find(const std::string& what) const;
    void clear() { items_.clear(); }

private:
    std::vector<Item> items_;
    std::set<std::string> retained_;
    std::vector<std::string> prefetched_;
};

} // namespace engine
