/*
 * Drives a complete engine from test code and reports what it did. The constructor builds a frame
 * loop, installs recording services in its run, points the trace at a string and starts the loop.
 * Tests then alternate input, which is dispatched at once, with frame steps, which move the game
 * on. Results are read back from the recorders, the trace text, the node tree or a recorded
 * drawing. Calls that go through director() make this engine's run current and leave it so.
 */
#include "engine/testing/HeadlessEngine.h"

#include "engine/actions/Action.h"
#include "engine/host/FrameLoop.h"
#include "engine/scene/NodeReport.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"
#include "engine/testing/TestHost.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace engine {

struct HeadlessEngine::Impl {
    std::ostringstream trace;
    // These three point at objects owned by the run's services. They hold only until a test
    // installs another store, player or platform in that run.
    MemoryKeyValueStore* store = nullptr;
    RecordingAudioPlayer* audio = nullptr;
    RecordingPlatform* platform = nullptr;
    // Copies that sounds() and javaCalls() refill on each call; mutable because those methods are
    // const.
    mutable std::vector<Sound> sounds;
    mutable std::vector<JavaCall> java;
    TestHost host;
    // Last, so the run is torn down while the host and the trace's stream still exist.
    FrameLoop loop;
    // Members are built in declaration order, so the host is ready when the loop receives it.
    explicit Impl(RunConfig config) : loop(host, std::move(config), {}, {}) {}
};

namespace {
/// The design size the tests are written to: the game's, which its build gives (the game's own tests check
/// that it is the one the game runs with).
RunConfig testConfig() {
    RunConfig config;
    config.programName = "test";
    config.designSize = {ENGINE_TEST_DESIGN_WIDTH, ENGINE_TEST_DESIGN_HEIGHT};
    config.windowTitle = "test";
    return config;
}
} // namespace

HeadlessEngine::HeadlessEngine() : HeadlessEngine(testConfig()) {}

HeadlessEngine::HeadlessEngine(RunConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
    auto store = std::make_unique<MemoryKeyValueStore>();
    auto audio = std::make_unique<RecordingAudioPlayer>();
    auto platform = std::make_unique<RecordingPlatform>();
    // The plain pointers are taken before the moves below empty the locals.
    impl_->store = store.get();
    impl_->audio = audio.get();
    impl_->platform = platform.get();
    // The setters name no run and act on the current one, so they must come after Impl has built
    // the loop.
    Services::setStore(std::move(store));
    Services::setAudio(std::move(audio));
    Services::setPlatform(std::move(platform));
    Services::setResources(std::make_unique<FileResources>(ENGINE_ASSETS_DIR));
    // Opened before the loop starts, so events from the start are captured too.
    Trace::openStream(&impl_->trace);
    Director::getInstance()->setAnimationInterval(1.0 / 60.0);
    impl_->loop.startWithoutLaunch();
}

// Defined here because destroying Impl needs its full type, which the header does not have.
HeadlessEngine::~HeadlessEngine() = default;

void HeadlessEngine::use() {
    impl_->loop.run().makeCurrent();
}

Director& HeadlessEngine::director() {
    use();
    return impl_->loop.run().director();
}

void HeadlessEngine::runScene(std::unique_ptr<Scene> scene) {
    director().runWithScene(std::move(scene));
}

double HeadlessEngine::frame() const {
    // Reads the run directly instead of through director(), so asking for the frame length or the
    // time does not change which run is current.
    return impl_->loop.run().director().getAnimationInterval();
}

void HeadlessEngine::advanceFrames(int frames) {
    // A turn of the frame loop each, as the window and the page step the game.
    for (int i = 0; i < frames; ++i)
        impl_->loop.stepOnce();
}

void HeadlessEngine::advance(double seconds) {
    if (seconds <= 0) return;
    // Rounds up to whole frames: 0.51 s is 30.6 frames, so 31. The small subtraction absorbs
    // floating-point error; otherwise 0.5 s could come out a hair above 30 and cost an extra
    // frame.
    advanceFrames(static_cast<int>(std::ceil(seconds / frame() - 1e-6)));
}

void HeadlessEngine::advanceTo(double t) {
    // Counts from the present time: at 0.25 s, a target of 1 s leaves 0.75 s, or 45 frames. A time
    // already reached does nothing.
    double left = t - now();
    if (left <= 0) return;
    advanceFrames(static_cast<int>(std::ceil(left / frame() - 1e-6)));
}

double HeadlessEngine::now() const {
    return impl_->loop.run().director().getTotalTime();
}

void HeadlessEngine::touchDown(float x, float y, int id) {
    director().getEventDispatcher().touchBegan(id, {x, y});
}
void HeadlessEngine::touchMove(float x, float y, int id) {
    director().getEventDispatcher().touchMoved(id, {x, y});
}
void HeadlessEngine::touchUp(float x, float y, int id) {
    director().getEventDispatcher().touchEnded(id, {x, y});
}
void HeadlessEngine::touchCancel(float x, float y, int id) {
    director().getEventDispatcher().touchCancelled(id, {x, y});
}

void HeadlessEngine::tap(float x, float y) {
    touchDown(x, y);
    // Lets the game run one frame with the finger down. No frame follows the release, so a test
    // must advance before it checks anything that needs one.
    advanceFrames(1);
    touchUp(x, y);
}

void HeadlessEngine::drag(float x1, float y1, float x2, float y2, double seconds) {
    // At least one step, so even a drag of zero seconds sends a move. At 1/60 s a frame, 0.25 s
    // gives 15 steps.
    int steps = std::max(1, static_cast<int>(std::lround(seconds / frame())));
    touchDown(x1, y1);
    for (int i = 1; i <= steps; ++i) {
        advanceFrames(1);
        // Runs from 1/steps up to 1, so the last move lands on the end point. From x 100 to 400 in
        // 15 steps, step 5 is at 200.
        float f = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    }
    touchUp(x2, y2);
}

void HeadlessEngine::rub(float x, float y, float radius, int moves) {
    auto around = [&](int i) {
        // Each step turns 22.5 degrees: step 0 is at (x + radius, y), step 4 at (x, y + radius),
        // and step 16 is back at the start.
        double a = 2 * std::numbers::pi * i / 16.0;
        return Vec2(x + radius * static_cast<float>(std::cos(a)),
                    y + radius * static_cast<float>(std::sin(a)));
    };
    Vec2 p = around(0);
    touchDown(p.x, p.y);
    for (int i = 1; i <= moves; ++i) {
        advanceFrames(1);
        p = around(i);
        touchMove(p.x, p.y);
    }
    // Released at the last point reached; with no moves that is the starting point, and no frame
    // passes in between.
    touchUp(p.x, p.y);
}

void HeadlessEngine::tapNode(const Node* node) {
    Vec2 c = worldCentre(node);
    // Only the point is passed on, not the node, so the touch is dispatched like any other at that
    // place.
    tap(c.x, c.y);
}

void HeadlessEngine::keyBack() {
    // Press and release go out together, with no frame between them.
    director().getEventDispatcher().keyPressed(KeyCode::Back);
    director().getEventDispatcher().keyReleased(KeyCode::Back);
}

void HeadlessEngine::background() {
    director().stopAnimation();
}
void HeadlessEngine::foreground() {
    director().startAnimation();
}

MemoryKeyValueStore& HeadlessEngine::store() {
    return *impl_->store;
}

const std::vector<HeadlessEngine::Sound>& HeadlessEngine::sounds() const {
    // Each call rebuilds the one shared list, so elements kept from an earlier call are no longer
    // valid.
    impl_->sounds.clear();
    for (const auto& p : impl_->audio->plays())
        impl_->sounds.push_back({p.t, p.file, p.loop, p.volume, p.id});
    return impl_->sounds;
}

int HeadlessEngine::countPlays(const std::string& file) const {
    const auto& plays = impl_->audio->plays();
    return static_cast<int>(
        std::count_if(plays.begin(), plays.end(), [&](const auto& p) { return p.file == file; }));
}

int HeadlessEngine::countActiveSounds() const {
    return impl_->audio->activeLoops();
}

const std::vector<int>& HeadlessEngine::stoppedSounds() const {
    return impl_->audio->stopped();
}
const std::vector<std::string>& HeadlessEngine::urls() const {
    return impl_->platform->urls();
}

const std::vector<HeadlessEngine::JavaCall>& HeadlessEngine::javaCalls() const {
    impl_->java.clear();
    for (const auto& c : impl_->platform->javaCalls())
        impl_->java.push_back({c.t, c.classPath, c.method, c.signature});
    return impl_->java;
}

int HeadlessEngine::exitStatus() const {
    return impl_->platform->exitStatus();
}

std::string HeadlessEngine::traceText() const {
    return impl_->trace.str();
}

std::vector<std::string> HeadlessEngine::traceLines(const std::string& ev) const {
    std::vector<std::string> lines;
    std::istringstream in(impl_->trace.str());
    // The quoted name includes its closing quote, so "scene" does not match "scene2". Text inside
    // a string value cannot match by accident, because emit escapes its quotes.
    std::string needle = "\"ev\":" + Trace::quote(ev);
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) lines.push_back(line);
    return lines;
}

std::vector<std::string> HeadlessEngine::sceneHistory() const {
    std::vector<std::string> names;
    for (const std::string& line : traceLines("scene")) {
        // The colon picks out the member rather than the event name: in
        // "ev":"scene","scene":"Home" only the second fits. The 9 added below is the length of
        // this pattern, which puts `at` on the H.
        auto at = line.find("\"scene\":\"");
        if (at == std::string::npos) continue;
        at += 9;
        names.push_back(line.substr(at, line.find('"', at) - at));
    }
    return names;
}

Node* HeadlessEngine::findByName(const std::string& name) {
    Scene* s = scene();
    if (!s) return nullptr;
    std::vector<Node*> stack{s};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->getName() == name) return n;
        const auto& kids = n->getChildren();
        // Pushed in reverse so the first child is popped first, and its whole subtree is searched
        // before the next child. Hidden nodes are found too.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    return nullptr;
}

std::vector<Node*> HeadlessEngine::findAllByName(const std::string& name) {
    std::vector<Node*> found;
    if (Scene* s = scene())
        s->visitInDrawingOrder([&](Node* n) {
            if (n->getName() == name) found.push_back(n);
        });
    return found;
}

Sprite* HeadlessEngine::findSpriteByTexture(const std::string& file) {
    for (Sprite* s : nodesOfType<Sprite>())
        if (s->getTextureFile() == file) return s;
    return nullptr;
}

namespace {

/// A node kind's fields in the tree's text: a picture as its file, a text in quotes, state as "key value".
class TextFields : public NodeFields {
public:
    explicit TextFields(std::ostream& out) : out_(out) {}
    // Every field brings its own leading space, so fields can follow one another on the node's
    // line in whatever number.
    void picture(const std::string& file) override { out_ << " " << file; }
    void text(const std::string& text) override { out_ << " \"" << text << "\""; }
    void number(const char* key, double value) override { out_ << " " << key << " " << value; }
    void flag(const char* key, bool value) override { out_ << " " << key << " " << (value ? "yes" : "no"); }

private:
    std::ostream& out_;
};

} // namespace

std::string HeadlessEngine::describeTree() {
    std::ostringstream out;
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(Node*, int)> walk = [&](Node* n, int depth) {
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << n->typeName();
        if (!n->getName().empty()) out << " '" << n->getName() << "'";
        TextFields fields(out);
        n->describeFields(fields);
        Rect box = worldBox(n);
        out << " at (" << n->getPositionX() << ", " << n->getPositionY() << ") box [" << box.getMinX() << ", "
            << box.getMinY() << " " << box.size.width << " x " << box.size.height << "]";
        // From here on a value is printed only when it differs from the usual one, which keeps
        // lines short: scale 1, rotation 0, opacity 255 and z 0 are left out.
        if (n->getScaleX() != 1 || n->getScaleY() != 1)
            out << " scale " << n->getScaleX() << "/" << n->getScaleY();
        if (n->getRotation() != 0) out << " rot " << n->getRotation();
        if (n->getOpacity() != 255) out << " opacity " << int(n->getOpacity());
        if (n->getLocalZOrder() != 0) out << " z " << n->getLocalZOrder();
        if (!n->isVisible()) out << " hidden";
        if (n->isPaused()) out << " paused";
        if (size_t a = n->getNumberOfRunningActions()) out << " actions " << a;
        out << "\n";
        for (Node* c : n->getChildren())
            walk(c, depth + 1);
    };
    if (Scene* s = scene()) walk(s, 0);
    return out.str();
}

RecordingRenderer HeadlessEngine::drawFrame() {
    RecordingRenderer r;
    // Draws without stepping the frame loop; each call records into a new renderer, so nothing
    // from earlier drawings is mixed in.
    director().drawScene(r);
    return r;
}

bool HeadlessEngine::isDrawn(const std::string& pictureOrText) {
    RecordingRenderer r = drawFrame();
    for (const auto& item : r.items())
        if (item.what == pictureOrText && item.color.a > 0) return true;
    return false;
}

Rect HeadlessEngine::worldBox(const Node* node) {
    // Null gives a default box, so worldCentre and tapNode do not dereference it.
    return node ? node->getWorldBoundingBox() : Rect{};
}

Vec2 HeadlessEngine::worldCentre(const Node* node) {
    Rect r = worldBox(node);
    return {r.getMidX(), r.getMidY()};
}

bool HeadlessEngine::isShown(const Node* node) {
    // Climbs from the node to the root; a single hidden or fully transparent ancestor is enough
    // for false. Opacities are not multiplied, so a faint node still counts as shown. For null the
    // loop does not run and the result is false.
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible() || n->getOpacity() == 0) return false;
    return node != nullptr;
}

} // namespace engine
