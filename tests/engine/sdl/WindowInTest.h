#pragma once

#include "OwnXvfb.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/DesktopMain.h"
#include "tests/support/TestRunConfig.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

/// The window a test's game runs in (one at a time), or null.
inline SDL_Window* theWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

/// A key pressed and let go, as SDL would hear it from the keyboard.
inline void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

/// Runs the desktop game in this process as `furbellia ARGS...` would run it; its exit status.
inline int runDesktopWith(std::vector<std::string> args) {
    args.insert(args.begin(), "furbellia");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return engine::sdl::runDesktop(static_cast<int>(argv.size()), argv.data(), testsupport::testRunConfig());
}

/// The same in a window on `server`, a bare X server, with SDL's silent sound device.
inline int runDesktopOn(const OwnXvfb& server, std::vector<std::string> args) {
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL asks the session bus about the screen saver and the input method; with no bus address libdbus would
    // try to start a bus on the test's own X server (and leak doing so). None is what a bare X server has.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    int status = runDesktopWith(std::move(args));
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return status;
}

/// The game of a window test: one scene holding one layer of the test's own.
template <typename TestLayer> class OneLayerApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto scene = engine::Scene::create("TestScene");
        auto layer = std::make_unique<TestLayer>();
        layer->init();
        scene->addChild(std::move(layer));
        engine::Director::getInstance()->runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
