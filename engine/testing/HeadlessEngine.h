#pragma once

#include "engine/runtime/Director.h"
#include "engine/runtime/RunConfig.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Recording.h"
#include "engine/testing/RecordingRenderer.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

class Sprite;

/// A whole engine without window or sound for tests: a frame loop over the null platform (TestHost) with a
/// run of its own (fresh director, clock, screens; see Run), so it steps the game as the window and the page
/// do; memory store, recording audio and platform, resources from the assets folder, and a trace captured
/// in memory. Time advances in 1/60 s frames. Several may live at once: each call makes its engine's run the
/// current one (so the engine's calls that name no run, in the game's code and in the test's, reach it).
///
///     engine::HeadlessEngine engine;
///     engine.runScene(Scene_Home::createScene());
///     engine.advance(0.5);
///     engine.tap(548, 320);
///     EXPECT_EQ(engine.countPlays("m_click.mp3"), 1);
class HeadlessEngine {
public:
    /// A run of the game's design size (the build's), or of `config`.
    HeadlessEngine();
    explicit HeadlessEngine(RunConfig config);
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    struct Sound {
        double t;
        std::string file;
        bool loop;
        float volume;
        int id;
    };
    struct JavaCall {
        double t;
        std::string classPath, method, signature;
    };

    void runScene(std::unique_ptr<Scene> scene);
    /// Advances whole frames until at least `seconds` more virtual time has passed.
    void advance(double seconds);
    void advanceFrames(int frames);
    /// Advances to the frame containing virtual time `t` (since this engine started).
    void advanceTo(double t);
    double now() const;
    /// Seconds of one frame (1/60).
    double frame() const;

    // Input is dispatched at once, between frames, as the backends do; coordinates are design coordinates.
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void touchCancel(float x, float y, int id = 0);
    /// Down, then up one frame later.
    void tap(float x, float y);
    void tap(Vec2 p) { tap(p.x, p.y); }
    /// Down, one move per frame along the line over `seconds`, then up after the last move.
    void drag(float x1, float y1, float x2, float y2, double seconds);
    /// Down, `moves` moves one per frame round a circle (sixteen moves a turn, as the script's `rub`), then
    /// up.
    void rub(float x, float y, float radius, int moves);
    /// Taps the middle of a node's box on screen (its world bounding box).
    void tapNode(const Node* node);
    void keyBack();
    /// Background and foreground as the platform reports them (stops and starts the frame loop).
    void background();
    void foreground();

    /// The store the game sees. Writes made here directly (test set-up) are not traced; the game's are.
    MemoryKeyValueStore& store();
    const std::vector<Sound>& sounds() const;
    /// Plays of a file so far (any loop flag).
    int countPlays(const std::string& file) const;
    /// Looped sounds started and not stopped.
    int countActiveSounds() const;
    /// Ids of sounds that were stopped.
    const std::vector<int>& stoppedSounds() const;
    const std::vector<std::string>& urls() const;
    const std::vector<JavaCall>& javaCalls() const;
    /// Exit status asked for, or -1.
    int exitStatus() const;
    /// The trace of this engine so far, one JSON object per line.
    std::string traceText() const;
    std::vector<std::string> traceLines(const std::string& ev) const;
    /// Names of the scenes the trace saw run, replace, push or pop to, in order.
    std::vector<std::string> sceneHistory() const;

    /// This engine's director; makes its run the current one.
    Director& director();
    Scene* scene() { return director().getRunningScene(); }
    /// Makes this engine's run the current one (for a test that makes scenes or sets services itself while
    /// another engine exists).
    void use();
    /// The first node of the running scene (depth first) with this name, else null.
    Node* findByName(const std::string& name);
    /// Every node of the running scene with this name, in drawing order.
    std::vector<Node*> findAllByName(const std::string& name);
    /// The first sprite of the running scene showing this picture, else null.
    Sprite* findSpriteByTexture(const std::string& file);
    /// Every node of the running scene (drawing order) of a type.
    template <class T> std::vector<T*> nodesOfType() {
        std::vector<T*> found;
        if (Scene* s = scene())
            s->visitInDrawingOrder([&](Node* n) {
                if (auto* t = dynamic_cast<T*>(n)) found.push_back(t);
            });
        return found;
    }
    /// Draws the current frame (scenes and transition) into a recording renderer: what would be on screen, in
    /// order, with the opacity every picture ends up with.
    RecordingRenderer drawFrame();
    /// Whether the current frame draws this picture (or text) with some opacity.
    bool isDrawn(const std::string& pictureOrText);

    /// The running scene as indented text, one node a line in drawing order (type, name, picture or text,
    /// position, box on screen, scale, rotation, opacity, visibility, running actions): handy in failure
    /// messages.
    std::string describeTree();

    /// Axis-aligned box of a node on screen (design coordinates).
    static Rect worldBox(const Node* node);
    /// Centre of that box.
    static Vec2 worldCentre(const Node* node);
    /// Visible, with every ancestor visible, and not transparent along the way.
    static bool isShown(const Node* node);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
