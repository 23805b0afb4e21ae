#pragma once

#include "engine/host/Host.h"
#include "engine/sdl/SdlTouches.h"
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::web {

class LateSounds;

/// The game in a web page: SDL's emscripten backend draws on the page's canvas with WebGL (software when
/// the browser has none), at the device's pixel density; a touch or the mouse is the touch (the first
/// finger, as on the desktop); sound goes through Web Audio; links open in a new tab; the save lives in the
/// browser's storage, each changed value copied there at once (by the tab holding the save's lock; a second
/// tab plays in memory). A lost WebGL context is drawn again with a new renderer once given back. The page
/// drives it one turn per display frame (BrowserMain), and hands it what SDL does not see: the back gesture
/// and the tab being hidden or shown.
/// The page fetches the assets in packs, the first screens' first: while one the game may read is still on
/// its way, the game stands still (AssetWait), and goes on at the same frame once it is in.
class BrowserHost : public Host {
public:
    /// What waits for assets the page is still fetching.
    enum class AssetWait {
        Nothing,
        Input,     // a touch or a key waits (and the game with it, so that it hears it at the frame it came)
        Everything // the game stands still: no step, nothing drawn (the last frame stays on the canvas)
    };

    BrowserHost();
    ~BrowserHost() override;

    bool open(std::string& error) override;
    Size frameSize() const override;
    void createSurface(Size designSize) override;
    bool realTime() const override { return true; }
    double wallSeconds() const override { return clock_; }
    void pollInput(std::vector<InputEvent>& events) override;
    Renderer* beginFrame() override;
    void present() override;
    bool capture(const std::string& path, const std::function<void(Renderer&)>& draw) override;
    std::unique_ptr<AudioPlayer> createAudio() override;
    FileResources::TextMeasurer textMeasurer() const override;
    void openUrl(const std::string& url) override;
    std::string saveFolder() const override;
    std::unique_ptr<KeyValueStore> keepDurable(std::unique_ptr<KeyValueStore> store) override;
    bool holdsSteps() const override;
    /// Set by the page as its packs of assets come in.
    void waitForAssets(AssetWait wait);

    /// Moves the clock the frame loop steps by on to now (a display frame has come). `steps` is how many
    /// steps the loop has run and `secondsToNextStep` how far it is from the next, so that a hold stops it
    /// on the frame asked for.
    void advanceClock(uint64_t steps, double secondsToNextStep);
    /// The back key, for the next turn (the page's back gesture or Escape).
    void back();
    /// The tab hidden (background; a touch in progress is cancelled) or shown again (foreground).
    void visibility(bool hidden);
    /// The page held upright (the page asks to turn it): the game waits as in a hidden tab, and goes on
    /// when turned back.
    void portrait(bool upright);
    /// The browser took the page's WebGL context away (short of GPU memory, a sleeping tab): every texture
    /// and the renderer go with it, and nothing is drawn until it is given back.
    void contextLost();
    /// The context is back: a new renderer over the same design size, whose pictures and text load again
    /// from the packed assets as they are drawn; the game's state, never lost, is drawn again at once.
    /// False (logged) when no renderer could be made; the next restore tries again.
    bool contextRestored();
    /// Stops the steps once `frame` of them have run, so a test driver can hand in input on exactly that
    /// frame; a negative frame lets the game run on.
    void holdAt(int64_t frame) { holdAt_ = frame; }
    /// Runs `speed` steps for each frame's worth of time (a test driver's fast forward; 1 is real time).
    void setSpeed(double speed);
    /// Closes the window and SDL once the game is over (the run torn down first).
    void close();

private:
    bool makeWindow(std::string& error);
    void makeRenderer();
    /// The game out of sight (a hidden tab, a phone held upright) or back in sight.
    void setAway(bool away);
    void cancelTouch();
    void translate(const SDL_Event& event, std::vector<InputEvent>& events);
    /// Stops the sound output while the tab is hidden and lets it go on when shown.
    void pauseSound(bool paused);
    /// Tells the page when the game starts or stops standing still for assets (it shows the bar then).
    void noteWaiting();

    sdl::SdlWindow surface_;
    sdl::SdlTouches touches_;
    Size design_;
    std::vector<InputEvent> queued_;
    AssetWait assetWait_ = AssetWait::Nothing;
    /// The run's sound, while it lasts.
    LateSounds* sounds_ = nullptr;
    /// Input that came while it had to wait for assets, in order, for the frame the game stands still at.
    std::vector<InputEvent> withheld_;
    bool toldWaiting_ = false;
    double clock_ = 0;
    double lastNow_ = -1;
    int64_t holdAt_ = -1;
    double speed_ = 1;
    bool hidden_ = false;
    bool upright_ = false;
    bool away_ = false;
    bool contextLost_ = false;
    bool surfaceMade_ = false;
};

} // namespace engine::web
