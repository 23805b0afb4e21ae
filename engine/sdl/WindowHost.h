#pragma once

#include "engine/host/Host.h"
#include "engine/sdl/SdlTouches.h"
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <memory>

namespace engine::sdl {

class MemoryCanvas;
class PartialPresent;
class SdlAudioPlayer;
class SdlRenderer;
class TextureMemory;

/// The game in a desktop window through SDL: a resizable window of the game's design size (F11 toggles full
/// screen) drawn with vsync (where OpenGL draws in software, only each frame's changes, shown without
/// swapping), mouse and first finger as the touch, Escape and the Android back key as back, minimising as
/// background, sound through SDL_mixer, links opened with the system.
class WindowHost : public Host {
public:
    WindowHost();
    ~WindowHost() override;

    bool open(std::string& error) override;
    Size frameSize() const override;
    void createSurface(Size designSize) override;
    bool realTime() const override { return true; }
    double wallSeconds() const override;
    void pollInput(std::vector<InputEvent>& events) override;
    Renderer* beginFrame() override;
    void present() override;
    bool capture(const std::string& path, const std::function<void(Renderer&)>& draw) override;
    std::unique_ptr<AudioPlayer> createAudio() override;
    FileResources::TextMeasurer textMeasurer() const override;
    void openUrl(const std::string& url) override;
    std::string saveFolder() const override;

private:
    void translate(const SDL_Event& event, std::vector<InputEvent>& events);
    /// F11: full screen, or back to the window it was.
    void toggleFullScreen();

    SdlWindow surface_;
    SdlTouches touches_;
    /// With OpenGL in software: frames shown a changed rectangle at a time instead of swapped whole.
    std::unique_ptr<PartialPresent> partialPresent_;
    /// Without a graphics card: the textures' pixels in memory, and the canvas the window's frames are drawn
    /// on (the engine's renderer owns it).
    std::unique_ptr<TextureMemory> textureMemory_;
    MemoryCanvas* memoryCanvas_ = nullptr;
    Size design_;
    /// Full screen made by hand (no window manager to grant it), and the window to go back to.
    bool fillingDisplay_ = false;
    SDL_Rect windowed_{};
    /// The sound made for this run, until its device opens after the first frame (the run's services own it).
    SdlAudioPlayer* audioToOpen_ = nullptr;
};

} // namespace engine::sdl
