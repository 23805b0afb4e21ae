#include "engine/runtime/Director.h"

#include "engine/actions/Action.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Run.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// The director of the process outside any run. Deleted at exit so its scenes are released while everything
// they use still exists.
Director* processDirector = nullptr;
struct ProcessDirectorGuard {
    ~ProcessDirectorGuard() {
        delete processDirector;
        processDirector = nullptr;
    }
} guard;

// Where the current run keeps its director (Run), else the process's.
Director** slot = &processDirector;

void traceScene(const char* op, const Scene* scene, const Transition& t) {
    Trace::emit("scene",
                {{"op", std::string(op)},
                 {"scene", scene ? scene->getName() : std::string()},
                 {"transition", std::string(t.name())},
                 {"seconds", static_cast<double>(t.kind == Transition::Kind::None ? 0 : t.seconds)}});
}

} // namespace

struct Director::Impl {
    enum class Op { Replace, Push, Pop };
    struct Request {
        Op op;
        std::unique_ptr<Scene> scene;
        Transition transition;
    };

    std::vector<std::unique_ptr<Scene>> stack;
    // While a transition runs the outgoing scene lives here; the incoming one is already on the stack.
    std::unique_ptr<Scene> outgoing;
    std::optional<TransitionState> transition;
    double transitionElapsed = 0;
    std::optional<Request> pending;
    std::vector<std::unique_ptr<Node>> doomed;
    std::vector<Node*> tickList;
    // Bumped by every change of the live scenes, so drawing knows when to tell the renderer.
    uint64_t scenesChanged = 1;
    uint64_t scenesDrawn = 0;
    const Renderer* drawnWith = nullptr;
};

Director::Director()
    : impl_(std::make_unique<Impl>()), run_(Run::current()),
      view_(run_ ? run_->config().designSize : Size{}) {
    Trace::setTime(0);
}

Director::~Director() {
    destroyScenes();
}

void Director::destroyScenes() {
    // Scenes go first, while the dispatcher they unregister from still exists.
    impl_->pending.reset();
    auto retire = [](std::unique_ptr<Scene>& s) {
        if (s) s->shutdownSubtree();
        s.reset();
    };
    retire(impl_->outgoing);
    while (!impl_->stack.empty()) {
        retire(impl_->stack.back());
        impl_->stack.pop_back();
    }
    impl_->doomed.clear();
}

Director* Director::getInstance() {
    if (!*slot) *slot = new Director();
    return *slot;
}

Director* Director::instanceIfAny() {
    return *slot;
}

void Director::resetInstance() {
    if (!*slot) return;
    // The pointer stays set while the old director is torn down, so nodes can still unregister from it.
    delete *slot;
    *slot = nullptr;
    Trace::setTime(0);
}

void Director::useSlot(Director** runSlot) {
    slot = runSlot ? runSlot : &processDirector;
}

void Director::restart() {
    destroyScenes();
    impl_ = std::make_unique<Impl>();
    dispatcher_.reset();
    frames_ = 0;
    animating_ = true;
    ended_ = false;
    Trace::setTime(0);
}

// --- scene requests
// --------------------------------------------------------------------------------------------

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (!impl_->stack.empty() || impl_->transition) {
        replaceScene(std::move(scene));
        return;
    }
    Scene* s = scene.get();
    impl_->stack.push_back(std::move(scene));
    traceScene("run", s, Transition::none());
    ++impl_->scenesChanged;
    s->onEnter();
}

void Director::replaceScene(std::unique_ptr<Scene> scene, Transition transition) {
    if (!scene) return;
    if (impl_->stack.empty() && !impl_->transition) {
        runWithScene(std::move(scene));
        return;
    }
    impl_->pending = Impl::Request{Impl::Op::Replace, std::move(scene), transition};
}

void Director::pushScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (impl_->stack.empty() && !impl_->transition) {
        runWithScene(std::move(scene));
        return;
    }
    impl_->pending = Impl::Request{Impl::Op::Push, std::move(scene), Transition::none()};
}

void Director::popScene() {
    impl_->pending = Impl::Request{Impl::Op::Pop, nullptr, Transition::none()};
}

void Director::end() {
    ended_ = true;
}

AudioPlayer& Director::audio() const {
    return run_ ? run_->audio() : Services::audio();
}
KeyValueStore& Director::store() const {
    return run_ ? run_->store() : Services::store();
}
Platform& Director::platform() const {
    return run_ ? run_->platform() : Services::platform();
}
Random& Director::random() const {
    return run_ ? run_->random() : Services::random();
}

Scene* Director::getRunningScene() const {
    return impl_->stack.empty() ? nullptr : impl_->stack.back().get();
}

const Director::TransitionState* Director::getActiveTransition() const {
    return impl_->transition ? &*impl_->transition : nullptr;
}

Scene* Director::getSceneToDraw() const {
    return getRunningScene();
}

Scene* Director::getInputScene() const {
    return impl_->transition ? nullptr : getRunningScene();
}

std::vector<Scene*> Director::getSceneStack() const {
    std::vector<Scene*> list;
    for (auto& s : impl_->stack)
        list.push_back(s.get());
    return list;
}

void Director::deferDestroy(std::unique_ptr<Node> node) {
    if (node) impl_->doomed.push_back(std::move(node));
}

double Director::getTotalTime() const {
    return static_cast<double>(frames_) * interval_;
}

// --- frame loop
// ------------------------------------------------------------------------------------------------

void Director::mainLoop() {
    if (!animating_ || ended_) return;
    ++frames_;
    Trace::setTime(getTotalTime());
    const double dt = interval_;

    // Snapshot who ticks this frame: nodes added by callbacks start next frame, removed ones are kept alive
    // (deferred) and skip themselves because they are no longer running.
    auto& list = impl_->tickList;
    list.clear();
    auto collect = [&list](Node* root) {
        std::vector<Node*> stack{root};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (n->needsTick()) list.push_back(n);
            const auto& kids = n->getChildren();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.push_back(*it);
        }
    };
    if (impl_->outgoing) collect(impl_->outgoing.get());
    if (Scene* top = getRunningScene()) collect(top);
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->tickFrame(dt);

    if (impl_->transition) {
        impl_->transitionElapsed += dt;
        double seconds = impl_->transition->transition.seconds;
        bool outgoingShown = impl_->transition->showsOutgoing();
        impl_->transition->progress = static_cast<float>(std::min(1.0, impl_->transitionElapsed / seconds));
        // From here on the outgoing scene is not drawn again: its pictures can go before the incoming
        // scene's fill the frames.
        if (outgoingShown && !impl_->transition->showsOutgoing()) ++impl_->scenesChanged;
        if (timeReached(impl_->transitionElapsed, seconds)) finishTransition();
    }
    if (!impl_->transition && impl_->pending) applyPending();

    // Destroy in a loop: a destructor may hand over more nodes.
    while (!impl_->doomed.empty()) {
        auto doomed = std::move(impl_->doomed);
        impl_->doomed.clear();
        doomed.clear();
    }
}

void Director::finishTransition() {
    if (impl_->outgoing) {
        impl_->outgoing->shutdownSubtree();
        deferDestroy(std::move(impl_->outgoing));
    }
    impl_->transition.reset();
    impl_->transitionElapsed = 0;
    ++impl_->scenesChanged;
}

void Director::retireScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    scene->shutdownSubtree();
    deferDestroy(std::move(scene));
}

void Director::applyPending() {
    Impl::Request req = std::move(*impl_->pending);
    impl_->pending.reset();
    dispatcher_.cancelAllTouches();
    ++impl_->scenesChanged;
    // A scene change is a quiet moment for the store: what the old scene saved goes into the main file.
    Services::store().checkpoint();
    switch (req.op) {
    case Impl::Op::Replace: {
        Scene* incoming = req.scene.get();
        std::unique_ptr<Scene> old;
        if (!impl_->stack.empty()) {
            old = std::move(impl_->stack.back());
            impl_->stack.back() = std::move(req.scene);
        } else {
            impl_->stack.push_back(std::move(req.scene));
        }
        bool timed = req.transition.kind != Transition::Kind::None && req.transition.seconds > 0;
        traceScene("replace", incoming, req.transition);
        if (timed && old) {
            impl_->outgoing = std::move(old);
            impl_->transition = TransitionState{req.transition, impl_->outgoing.get(), incoming, 0};
            impl_->transitionElapsed = 0;
        } else {
            retireScene(std::move(old));
        }
        incoming->onEnter();
        break;
    }
    case Impl::Op::Push: {
        Scene* incoming = req.scene.get();
        if (Scene* top = getRunningScene()) top->pauseRecursive();
        impl_->stack.push_back(std::move(req.scene));
        traceScene("push", incoming, Transition::none());
        incoming->onEnter();
        break;
    }
    case Impl::Op::Pop: {
        if (impl_->stack.size() < 2) break;
        std::unique_ptr<Scene> popped = std::move(impl_->stack.back());
        impl_->stack.pop_back();
        retireScene(std::move(popped));
        Scene* top = getRunningScene();
        top->resumeRecursive();
        traceScene("pop", top, Transition::none());
        break;
    }
    }
}

// --- drawing
// ---------------------------------------------------------------------------------------------------

void Director::drawScene(Renderer& renderer) {
    if (impl_->scenesDrawn != impl_->scenesChanged || impl_->drawnWith != &renderer) {
        impl_->scenesDrawn = impl_->scenesChanged;
        impl_->drawnWith = &renderer;
        PicturesInUse inUse;
        if (impl_->outgoing && impl_->transition && impl_->transition->showsOutgoing())
            collectPictures(*impl_->outgoing, inUse);
        for (const auto& s : impl_->stack)
            collectPictures(*s, inUse);
        renderer.retainOnly(inUse);
        // A fade shows only the outgoing scene for its first half, and a turning page hides most of the
        // incoming one at first: time to load the incoming pictures a slice per frame. Pictures ahead wait
        // until the transition is over, so a transition's frames carry no more loading than they must.
        if (impl_->transition && impl_->transition->incoming)
            renderer.prefetch(picturesInDrawingOrder(*impl_->transition->incoming));
        else
            for (const auto& s : impl_->stack)
                renderer.prefetch(picturesAhead(*s));
    }
    drawFrame(renderer);
    renderer.prefetchStep();
}

void Director::drawFrame(Renderer& renderer) {
    auto drawer = [](Scene* scene) {
        return [scene](Renderer& r) {
            if (scene) scene->visit(r, AffineTransform::identity(), 1.0f);
        };
    };
    if (const TransitionState* t = getActiveTransition()) {
        float p = t->progress;
        if (t->transition.kind == Transition::Kind::Fade) {
            // To black over the first half, from black over the second.
            float black = p < 0.5f ? p * 2 : (1 - p) * 2;
            drawer(t->showsOutgoing() ? t->outgoing : t->incoming)(renderer);
            renderer.fillScreen(
                {0, 0, 0, static_cast<uint8_t>(std::lround(std::clamp(black, 0.0f, 1.0f) * 255))});
        } else {
            renderer.drawPageTurn(drawer(t->outgoing), drawer(t->incoming), p);
        }
        return;
    }
    drawer(getSceneToDraw())(renderer);
}

} // namespace engine
