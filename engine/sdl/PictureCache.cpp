/*
 * Keeps textures by file name and bounds the bytes they take. A picture comes in one of two ways:
 * step() works through the queue in slices of time, and get() finishes a load at once. Both go
 * through startLoad() and endLoad(), which share the single slot loading_ and loadingFile_ and
 * enter the outcome in pictures_. An entry without a texture stands for a file that failed or was
 * refused, and get() answers null for it without a new load.
 */
#include "engine/sdl/PictureCache.h"
#include "engine/sdl/TextureMemory.h"

#include "engine/base/Log.h"
#include "engine/scene/ParticleConfig.h"
#include "engine/sdl/AssetReport.h"
#include "engine/services/Services.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>

namespace engine::sdl {

PictureCache::~PictureCache() {
    loading_.reset();
    for (auto& [file, picture] : pictures_)
        if (picture.texture) destroyTexture(renderer_, picture.texture);
}

// Leaves the entry itself in pictures_, so the caller either erases it or marks it as refused.
void PictureCache::destroy(LoadedPicture& picture) {
    if (!picture.texture) return;
    destroyTexture(renderer_, picture.texture);
    picture.texture = nullptr;
    // Capped so that the unsigned total stops at 0 instead of wrapping to a huge count, which
    // would make keepWithinBudget() evict.
    bytes_ -= std::min(bytes_, picture.bytes);
    ++generation_;
}

// The pointer survives later insertions, since map nodes do not move, but not the eviction of its
// entry or its removal by retainOnly().
const LoadedPicture* PictureCache::get(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = pictures_.find(file);
    if (it == pictures_.end()) {
        // Needed now: the load in progress is set aside unless it is this very picture.
        std::unique_ptr<TextureLoad> aside;
        std::string asideFile;
        if (loading_ && loadingFile_ != file)
            aside = std::move(loading_), asideFile = std::move(loadingFile_);
        // After the move above, loading_ is set only if it already holds this file, whose
        // remaining pieces are then finished; otherwise the load starts afresh.
        if (loading_ || startLoad(file)) {
            loading_->finish();
            endLoad();
        }
        loading_ = std::move(aside), loadingFile_ = std::move(asideFile);
        it = pictures_.find(file);
    }
    if (it == pictures_.end() || !it->second.texture) return nullptr;
    // This mark keeps keepWithinBudget() from evicting the picture until newFrame() moves frame_
    // on.
    it->second.drawn = frame_;
    return &it->second;
}

void PictureCache::prefetch(const std::vector<std::string>& files) {
    for (const auto& f : files)
        if (!has(f) && f != loadingFile_ && std::find(queue_.begin(), queue_.end(), f) == queue_.end() &&
            !(notYetThere_ && notYetThere_(f)))
            queue_.push_back(f);
}

void PictureCache::prefetchFirst(const std::string& file) {
    if (file == loadingFile_ || has(file)) return;
    // Taken out first, so that a name already queued moves rather than appearing twice.
    std::erase(queue_, file);
    queue_.push_front(file);
}

void PictureCache::step(double millis) {
    auto start = std::chrono::steady_clock::now();
    auto inTime = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() <
               millis;
    };
    while (inTime()) {
        if (!loading_) {
            // get() may have loaded a queued picture in the meantime.
            while (!queue_.empty() && has(queue_.front()))
                queue_.pop_front();
            if (queue_.empty()) return;
            std::string file = std::move(queue_.front());
            queue_.pop_front();
            // The failed file is already listed as empty, so the time left goes to the next in
            // line.
            if (!startLoad(file)) continue;
        }
        if (!loading_->step()) endLoad();
    }
}

void PictureCache::retainOnly(const std::set<std::string>& keep) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // Missing pictures stay listed so they are not looked for (and reported) again; those the budget
        // refused are tried again, or let go of with the others.
        if (it->second.refused || (it->second.texture && !keep.count(it->first))) {
            destroy(it->second);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(queue_, [&](const std::string& f) { return !keep.count(f); });
    if (loading_ && !keep.count(loadingFile_)) {
        loading_.reset();
        // Otherwise prefetch() would take the dropped file for one still loading and skip it.
        loadingFile_.clear();
    }
}

bool PictureCache::startLoad(const std::string& file) {
    std::vector<unsigned char> bytes;
    // "glow.cfg#embedded" is looked up as the particle file "glow.cfg", while the full name stays
    // the key in pictures_.
    if (auto hash = file.find("#embedded"); hash != std::string::npos) {
        // A particle file's own picture: the reader keeps the decoded bytes with the parsed file.
        auto config = Services::resources().particleConfig(file.substr(0, hash));
        if (config) bytes = config->embeddedPng;
        if (bytes.empty()) {
            reportUnusableAsset(file, "no embedded picture");
            pictures_.emplace(file, LoadedPicture{});
            return false;
        }
    } else {
        auto data = Services::resources().readFile(file);
        if (!data) {
            reportUnusableAsset(file, "missing");
            pictures_.emplace(file, LoadedPicture{});
            return false;
        }
        bytes = std::move(*data);
    }
    loading_ = std::make_unique<TextureLoad>(renderer_, std::move(bytes));
    loadingFile_ = file;
    return true;
}

void PictureCache::endLoad() {
    if (loading_->failed()) reportUnusableAsset(loadingFile_, loading_->error());
    if (int halvings = loading_->halvings(); halvings > 0 && !loading_->failed())
        log("render", "picture " + loadingFile_ + " is larger than a screen needs (" +
                          std::to_string(loading_->keptWidth()) + " x " +
                          std::to_string(loading_->keptHeight()) + " pixels shown): kept at 1/" +
                          std::to_string(1 << halvings) + " of its size");
    const std::string file = std::move(loadingFile_);
    auto [it, added] = pictures_.emplace(file, loading_->take());
    loading_.reset();
    loadingFile_.clear();
    if (!added || !it->second.texture) return;
    bytes_ += it->second.bytes;
    keepWithinBudget(file);
}

void PictureCache::keepWithinBudget(const std::string& added) {
    // With a budget of 96 MiB, 90 kept and 10 just added make 100; letting go of an oldest picture
    // of 6 leaves 94 and ends the loop.
    while (bytes_ > budget_) {
        auto oldest = pictures_.end();
        // The new picture is exempt by name, because get() has not marked it as drawn yet.
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
            if (it->second.texture && it->first != added && it->second.drawn != frame_ &&
                (oldest == pictures_.end() || it->second.drawn < oldest->second.drawn))
                oldest = it;
        if (oldest == pictures_.end()) break;
        // Listed no more: drawn again, it loads again.
        destroy(oldest->second);
        pictures_.erase(oldest);
    }
    if (bytes_ <= budget_) return;
    LoadedPicture& picture = pictures_[added];
    destroy(picture);
    // Staying listed without a texture stops get() from reloading it at each draw; retainOnly()
    // erases the entry, which allows another try.
    picture.refused = true;
    log("render", "picture " + added + " does not fit in the texture budget (" +
                      std::to_string(budget_ >> 20) +
                      " MiB, every other picture drawn in this frame): not drawn");
}

} // namespace engine::sdl
