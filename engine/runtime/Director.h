#pragma once

#include "engine/base/Types.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Transition.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <vector>

namespace engine {

class AudioPlayer;
class KeyValueStore;
class Platform;
class Random;
class Renderer;
class Run;

/// Runs the scene stack and the frame loop on virtual time.
///
/// One frame (`mainLoop`): input already delivered by the backend, then actions, timers and particles of the
/// running scene(s) advance by the frame interval, then scene requests made during the frame take effect,
/// then nodes removed during the frame are destroyed. Requests made while a transition runs are applied when
/// it ends (the latest wins). During a transition both scenes tick, and no input is delivered.
class Director {
public:
    /// The current run's director (made on first use; see Run), or the process's outside any run.
    static Director* getInstance();
    /// The director if one exists, without creating it (destructors use this).
    static Director* instanceIfAny();
    /// Destroys the director: every scene goes, and the next getInstance() makes a fresh one (a run's end).
    static void resetInstance();
    /// Where the current run keeps its director (Run); null: the process's own.
    static void useSlot(Director** slot);
    /// The run this director belongs to (null for the process's own): what its scenes reach the run by.
    Run* getRun() const { return run_; }
    /// The services of this director's run (for the process's own director, the process's services): what
    /// a scene plays, saves and draws chance with.
    AudioPlayer& audio() const;
    KeyValueStore& store() const;
    Platform& platform() const;
    Random& random() const;
    /// Starts again with no scene and the clock at zero, as a fresh director would, but keeps what the
    /// launch set up: the view (design and window size), the frame interval and the statistics flag.
    void restart();
    ~Director();

    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene, Transition transition = Transition::none());
    /// Pauses the running scene (actions, timers, input) and runs `scene` over it.
    void pushScene(std::unique_ptr<Scene> scene);
    /// Destroys the top scene and resumes the one underneath.
    void popScene();
    /// Ends the engine: the runtime stops after this frame.
    void end();
    bool hasEnded() const { return ended_; }

    Scene* getRunningScene() const;
    /// While a transition runs: the scene going out and the one coming in, and the progress 0..1.
    struct TransitionState {
        Transition transition;
        Scene* outgoing = nullptr;
        Scene* incoming = nullptr;
        float progress = 0;
        /// A fade shows the outgoing scene over its first half only; a turning page shows it to the end.
        bool showsOutgoing() const { return transition.kind != Transition::Kind::Fade || progress < 0.5f; }
    };
    const TransitionState* getActiveTransition() const;
    /// The scene to draw when no transition runs (a pushed-over scene is not drawn).
    Scene* getSceneToDraw() const;
    /// The scene that receives input now: the top scene, or none while a transition runs.
    Scene* getInputScene() const;
    /// Scenes on the stack, bottom first (the running one last).
    std::vector<Scene*> getSceneStack() const;

    /// Advances one frame of virtual time.
    void mainLoop();
    /// Draws the current frame (scenes and transition) with a renderer. After a scene change it first lets
    /// the renderer drop the pictures no live scene uses and load the incoming scene's ahead.
    void drawScene(Renderer& renderer);

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    /// Background and foreground: the frame loop stops and starts; nothing restarts.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    /// Virtual seconds since start: frames * interval, computed without accumulating rounding.
    double getTotalTime() const;
    uint64_t getTotalFrames() const { return frames_; }

    View& getOpenGLView() { return view_; }
    View& getView() { return view_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }

    /// Hands a detached node to the end-of-frame destruction (used by Node::removeChild).
    void deferDestroy(std::unique_ptr<Node> node);

private:
    Director();
    void destroyScenes();
    void finishTransition();
    void applyPending();
    void retireScene(std::unique_ptr<Scene> scene);
    void drawFrame(Renderer& renderer);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Run* run_ = nullptr;
    View view_;
    EventDispatcher dispatcher_;
    double interval_ = 1.0 / 60.0;
    uint64_t frames_ = 0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
};

} // namespace engine
