#pragma once

#include "engine/sdl/TextureLoad.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace engine::sdl {

/// The pictures on the GPU by file name: loaded in small steps ahead of need, or at once when drawn before
/// their turn, and kept until let go. A missing or broken file is reported once and stays listed, empty, so
/// it is not looked for again.
///
/// The textures kept at once have a budget in bytes. Past it the pictures drawn longest ago go first (those
/// loaded ahead and not drawn yet before any); a picture that still does not fit, because everything else is
/// drawn in this very frame, is refused with its name logged, and tried again after the next scene change.
class PictureCache {
public:
    /// A few times what the busiest screen keeps (about 20 MiB; the whole round together is 21 MiB).
    static constexpr size_t kDefaultBudget = size_t{96} << 20;

    /// Does not own the SDL renderer the textures are made with.
    explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    /// The picture of a file, loaded now if it is not yet; null when it is missing or broken.
    const LoadedPicture* get(const std::string& file);
    /// Loaded, or known to be missing or broken.
    bool has(const std::string& file) const { return pictures_.count(file) != 0; }
    /// Queues pictures to load in the background, in this order, after those already queued (but those
    /// `notYetThere` names: a web page's files still on their way, loaded when drawn instead).
    void prefetch(const std::vector<std::string>& files);
    void setNotYetThere(std::function<bool(const std::string&)> notYetThere) {
        notYetThere_ = std::move(notYetThere);
    }
    /// Moves a picture to the front of the queue.
    void prefetchFirst(const std::string& file);
    /// Loads queued pictures, a piece at a time, for about `millis` of wall-clock time; the last piece
    /// started in time may overrun it a little.
    void step(double millis);
    /// Destroys the pictures not in `keep` and forgets those queued that are not in it.
    void retainOnly(const std::set<std::string>& keep);
    /// Pictures listed, the missing ones included.
    size_t size() const { return pictures_.size(); }
    /// A new frame begins: pictures got from now on are drawn in it and are not let go of before it ends.
    void newFrame() { ++frame_; }
    /// Bytes of texture kept now.
    size_t bytes() const { return bytes_; }
    void setBudget(size_t bytes) { budget_ = bytes; }
    /// Changes whenever a texture is destroyed (its address may then be used again).
    uint64_t generation() const { return generation_; }

private:
    /// Starts loading a picture piecewise; false (and the picture listed as missing) when its file cannot
    /// be read.
    bool startLoad(const std::string& file);
    /// Ends the load in progress: its picture, or its failure, goes into the list.
    void endLoad();
    /// Lets go of pictures, drawn longest ago first, until the budget holds; refuses `added` (just loaded)
    /// when nothing else can go.
    void keepWithinBudget(const std::string& added);
    void destroy(LoadedPicture& picture);

    SDL_Renderer* renderer_;
    std::map<std::string, LoadedPicture> pictures_;
    std::deque<std::string> queue_;
    std::function<bool(const std::string&)> notYetThere_;
    /// The picture being loaded piecewise, if any.
    std::unique_ptr<TextureLoad> loading_;
    std::string loadingFile_;
    uint64_t generation_ = 0;
    uint64_t frame_ = 1;
    size_t bytes_ = 0, budget_ = kDefaultBudget;
};

} // namespace engine::sdl
