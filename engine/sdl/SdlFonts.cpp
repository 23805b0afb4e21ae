/*
 * Opens fonts through SDL_ttf and measures text with them, keeping its state in statics shared by
 * the whole process. A request tries the opened fonts first, then the kept file bytes, and only
 * then the disk. Failures are kept too, so a bad file is not read again until closeFonts empties
 * the caches.
 */
#include "engine/sdl/SdlFonts.h"

#include "engine/base/FileRead.h"
#include "engine/sdl/AssetReport.h"

#include <SDL_ttf.h>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace engine::sdl {

namespace {

std::map<std::pair<std::string, int>, TTF_Font*>& fonts() {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    return cache;
}

// An empty entry marks a file that could not be read. Map entries do not move, so open fonts can
// keep pointing into their bytes.
std::map<std::string, std::vector<unsigned char>>& fontBytes() {
    static std::map<std::string, std::vector<unsigned char>> bytes;
    return bytes;
}

std::set<std::string>& reported() {
    static std::set<std::string> names;
    return names;
}

} // namespace

// Halves round away from zero, so 12.5 gives 13, while 0.3 rounds to 0 and is raised to 1.
int fontPixelSize(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

TTF_Font* openFont(const std::string& path, int pixelSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts().find(key);
    if (it != fonts().end()) return it->second;
    // Read through the bounded reader, so a folder, a FIFO or a device under a font's name is refused rather
    // than read for ever; the bytes stay while any size of the font is open (SDL_ttf reads them as it goes).
    TTF_Font* font = nullptr;
    auto bytes = fontBytes().find(path);
    if (bytes == fontBytes().end()) {
        std::vector<unsigned char> read;
        std::string why;
        if (!readRegularFile(path, readLimit::kSmallAsset, read, why)) {
            if (reported().insert(path).second) reportUnusableAsset(assetNameOf(path), why);
            read.clear();
        }
        bytes = fontBytes().emplace(path, std::move(read)).first;
    }
    if (!bytes->second.empty()) {
        // The 1 makes SDL_ttf free the stream, but not the bytes under it.
        font = TTF_OpenFontRW(
            SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size())), 1, pixelSize);
        if (!font && reported().insert(path).second)
            reportUnusableAsset(assetNameOf(path), std::string("not a font (") + TTF_GetError() + ")");
    }
    fonts()[key] = font;
    return font;
}

Size measureText(const std::string& path, const std::string& text, float fontSize) {
    int size = fontPixelSize(fontSize);
    TTF_Font* font = openFont(path, size);
    // The length is in bytes: ten at size 20 give 110 by 24, and a multi-byte UTF-8 letter counts
    // more than once.
    if (!font) return {0.55f * size * static_cast<float>(text.size()), 1.2f * size};
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return {0, static_cast<float>(TTF_FontHeight(font))};
    return {static_cast<float>(w), static_cast<float>(h)};
}

void closeFonts() {
    // Fonts close before their bytes go, since they read from them; pointers from openFont are
    // invalid afterwards.
    for (auto& [key, font] : fonts())
        if (font) TTF_CloseFont(font);
    fonts().clear();
    fontBytes().clear();
    reported().clear();
}

} // namespace engine::sdl
