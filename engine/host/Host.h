#pragma once

// Everything a platform gives the engine, in one place. A host (the SDL window, headless runs, a browser
// page) implements these and hands itself to a FrameLoop, which does the rest the same way everywhere: the
// fixed 1/60 s steps, the script, the recording, the trace, the captures and the end of the run.
//
// A new platform: implement Host, make a FrameLoop over it, call `start` once, then `stepOnce` whenever
// the platform gives the game a turn (its own loop, or a call-back once a display frame) until `isOver`,
// then `finish`. The loop never blocks or sleeps, so a host that does not own the call stack can drive it.

#include "engine/base/Types.h"
#include "engine/runtime/RunConfig.h"
#include "engine/services/AudioPlayer.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Resources.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer;

/// Something the platform saw since the last turn, in the engine's terms.
struct InputEvent {
    enum class Kind {
        TouchDown, // the one touch the game plays with: mouse button or first finger
        TouchMove,
        TouchUp,
        TouchCancel, // the touch in progress can no longer be followed (focus lost, minimised)
        KeyBack,     // the back key, pressed and released (Escape, Android and browser back)
        Background,  // the game is out of sight (minimised, app switched away)
        Foreground,  // and back
        Quit,        // the player closed the game
        Resized,     // the drawing surface changed size; `point` holds its new width and height in pixels
        Exposed,     // what was shown may be gone (uncovered, restored): show the frame again
    };
    Kind kind = Kind::TouchDown;
    /// Touches: design coordinates (origin lower left, y up).
    Vec2 point;
};

class Host {
public:
    virtual ~Host() = default;

    /// What the game says of itself for the run (its design size, window title, save's names); handed over
    /// by the frame loop when it is made, so known to every call below.
    const RunConfig& runConfig() const { return *config_; }
    void useRunConfig(const RunConfig& config) { config_ = &config; }

    /// Opens what must exist before the game launches (a window). False, with a message for the player in
    /// `error`, when the platform cannot run the game at all.
    virtual bool open(std::string& error) = 0;
    /// Size of the drawing surface in pixels, as the view maps the design area onto it.
    virtual Size frameSize() const = 0;
    /// Makes the drawing surface once the game has chosen its design size (before the first frame).
    virtual void createSurface(Size designSize) = 0;

    /// Whether steps follow the wall clock (a window) or come one per turn as fast as the host turns
    /// (headless runs, which also end by themselves and keep their last frame; see docs/automation.md).
    virtual bool realTime() const = 0;
    /// Seconds on a steady clock (a real-time host's steps follow it; the origin does not matter).
    virtual double wallSeconds() const = 0;
    /// Appends what happened since the last call.
    virtual void pollInput(std::vector<InputEvent>& events) = 0;

    /// The renderer to draw this frame on, cleared, or null when nothing is shown now (headless, minimised).
    virtual Renderer* beginFrame() = 0;
    /// Shows the frame drawn since beginFrame.
    virtual void present() = 0;
    /// Draws one frame with `draw` into a PNG file; false (having logged why) when it cannot.
    virtual bool capture(const std::string& path, const std::function<void(Renderer&)>& draw) = 0;

    /// The sound output (one per run).
    virtual std::unique_ptr<AudioPlayer> createAudio() = 0;
    /// How long a line of text is when drawn, for the game's layout (FileResources).
    virtual FileResources::TextMeasurer textMeasurer() const = 0;
    /// Opens a link outside the game (browser, store); nothing comes back to the game.
    virtual void openUrl(const std::string& url) = 0;
    /// The folder the saved game lives in when the command line names no store; empty for a host whose runs
    /// play on a fresh store in memory instead (automation, which must never touch a child's save).
    virtual std::string saveFolder() const = 0;
    /// The run's store, once opened. A platform whose files are not durable by themselves (a web page's files
    /// live in memory until it copies them to the browser's storage) wraps it so that every set is.
    virtual std::unique_ptr<KeyValueStore> keepDurable(std::unique_ptr<KeyValueStore> store) { return store; }
    /// Whether the game must not step on now (a web page still fetching files the next steps may read): the
    /// steps due wait, and the game goes on at the frame it stood still at.
    virtual bool holdsSteps() const { return false; }

private:
    static inline const RunConfig kNoConfig{};
    const RunConfig* config_ = &kNoConfig;
};

} // namespace engine
