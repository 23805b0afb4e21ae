#pragma once

#include "engine/host/Host.h"
#include "engine/sdl/SdlWindow.h"

#include <memory>

namespace engine::sdl {

/// No window and no sound: steps as fast as the loop is turned, sounds only traced, links only traced. SDL's
/// video is opened (offscreen, hidden) only when a capture asks for a picture; a run without captures opens
/// no SDL subsystem at all.
class HeadlessHost : public Host {
public:
    HeadlessHost();
    ~HeadlessHost() override;

    bool open(std::string& error) override;
    /// As large as the game's design size, pixel for pixel.
    Size frameSize() const override { return runConfig().designSize; }
    void createSurface(Size designSize) override { design_ = designSize; }
    bool realTime() const override { return false; }
    double wallSeconds() const override { return 0; }
    void pollInput(std::vector<InputEvent>&) override {}
    Renderer* beginFrame() override { return nullptr; }
    void present() override {}
    bool capture(const std::string& path, const std::function<void(Renderer&)>& draw) override;
    std::unique_ptr<AudioPlayer> createAudio() override;
    FileResources::TextMeasurer textMeasurer() const override;
    void openUrl(const std::string&) override {}
    /// None: a headless run without --store plays on a fresh store in memory.
    std::string saveFolder() const override { return {}; }

private:
    bool openCaptureSurface();

    Size design_;
    bool videoTried_ = false;
    SdlWindow surface_;
};

} // namespace engine::sdl
