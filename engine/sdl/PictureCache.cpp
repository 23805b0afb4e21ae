#include "engine/sdl/PictureCache.h"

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
        if (picture.texture) SDL_DestroyTexture(picture.texture);
}

const LoadedPicture* PictureCache::get(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = pictures_.find(file);
    if (it == pictures_.end()) {
        // Needed now: the load in progress is set aside unless it is this very picture.
        std::unique_ptr<TextureLoad> aside;
        std::string asideFile;
        if (loading_ && loadingFile_ != file)
            aside = std::move(loading_), asideFile = std::move(loadingFile_);
        if (loading_ || startLoad(file)) {
            loading_->finish();
            endLoad();
        }
        loading_ = std::move(aside), loadingFile_ = std::move(asideFile);
        it = pictures_.find(file);
    }
    return it != pictures_.end() && it->second.texture ? &it->second : nullptr;
}

void PictureCache::prefetch(const std::vector<std::string>& files) {
    for (const auto& f : files)
        if (!has(f) && f != loadingFile_ && std::find(queue_.begin(), queue_.end(), f) == queue_.end())
            queue_.push_back(f);
}

void PictureCache::prefetchFirst(const std::string& file) {
    if (file == loadingFile_ || has(file)) return;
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
            while (!queue_.empty() && has(queue_.front()))
                queue_.pop_front();
            if (queue_.empty()) return;
            std::string file = std::move(queue_.front());
            queue_.pop_front();
            if (!startLoad(file)) continue;
        }
        if (!loading_->step()) endLoad();
    }
}

void PictureCache::retainOnly(const std::set<std::string>& keep) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // Missing pictures stay listed so they are not looked for (and reported) again.
        if (it->second.texture && !keep.count(it->first)) {
            SDL_DestroyTexture(it->second.texture);
            ++generation_;
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(queue_, [&](const std::string& f) { return !keep.count(f); });
    if (loading_ && !keep.count(loadingFile_)) {
        loading_.reset();
        loadingFile_.clear();
    }
}

bool PictureCache::startLoad(const std::string& file) {
    std::vector<unsigned char> bytes;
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
    pictures_.emplace(std::move(loadingFile_), loading_->take());
    loading_.reset();
    loadingFile_.clear();
}

} // namespace engine::sdl
