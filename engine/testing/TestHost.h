#pragma once

#include "engine/host/Host.h"

namespace engine {

/// The null platform the tests' headless engine steps the game on: not in real time (one step a turn),
/// no surface, no input of its own (the test hands its touches to the director between steps, as a host's
/// turn does), nothing shown or captured, silence recorded, no links, no save folder.
class TestHost : public Host {
public:
    bool open(std::string&) override { return true; }
    Size frameSize() const override { return runConfig().designSize; }
    void createSurface(Size) override {}
    bool realTime() const override { return false; }
    double wallSeconds() const override { return 0; }
    void pollInput(std::vector<InputEvent>&) override {}
    Renderer* beginFrame() override { return nullptr; }
    void present() override {}
    bool capture(const std::string&, const std::function<void(Renderer&)>&) override { return false; }
    std::unique_ptr<AudioPlayer> createAudio() override;
    FileResources::TextMeasurer textMeasurer() const override { return nullptr; }
    void openUrl(const std::string&) override {}
    std::string saveFolder() const override { return {}; }
};

} // namespace engine
