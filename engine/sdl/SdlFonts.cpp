#include "engine/sdl/SdlFonts.h"

#include "engine/sdl/AssetReport.h"

#include <SDL_ttf.h>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace engine::sdl {

namespace {

std::map<std::pair<std::string, int>, TTF_Font*>& fonts() {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    return cache;
}

std::set<std::string>& reported() {
    static std::set<std::string> names;
    return names;
}

} // namespace

int fontPixelSize(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

TTF_Font* openFont(const std::string& path, int pixelSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts().find(key);
    if (it != fonts().end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        if (reported().insert(path).second)
            reportUnusableAsset(assetNameOf(path), std::string("not a font (") + TTF_GetError() + ")");
    }
    fonts()[key] = font;
    return font;
}

Size measureText(const std::string& path, const std::string& text, float fontSize) {
    int size = fontPixelSize(fontSize);
    TTF_Font* font = openFont(path, size);
    if (!font) return {0.55f * size * static_cast<float>(text.size()), 1.2f * size};
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return {0, static_cast<float>(TTF_FontHeight(font))};
    return {static_cast<float>(w), static_cast<float>(h)};
}

void closeFonts() {
    for (auto& [key, font] : fonts())
        if (font) TTF_CloseFont(font);
    fonts().clear();
    reported().clear();
}

} // namespace engine::sdl
