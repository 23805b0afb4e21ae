#include "engine/runtime/Application.h"

#include "engine/runtime/Run.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Never destroyed: the game's application may itself be a static that goes away at exit, after this list
// would.
std::vector<Application*>& living() {
    static auto* list = new std::vector<Application*>;
    return *list;
}
} // namespace

Application::Application() : run_(Run::current()) {
    living().push_back(this);
}
Application::~Application() {
    std::erase(living(), this);
}
Application* Application::getInstance() {
    auto lastMadeIn = [](const Run* run) -> Application* {
        const auto& all = living();
        auto found =
            std::find_if(all.rbegin(), all.rend(), [run](const Application* a) { return a->run_ == run; });
        return found == all.rend() ? nullptr : *found;
    };
    if (Application* own = lastMadeIn(Run::current())) return own;
    // A test's application is often made before the run it plays in.
    return lastMadeIn(nullptr);
}
void Application::forgetRun(const Run* run) {
    for (Application* application : living())
        if (application->run_ == run) application->run_ = nullptr;
}

} // namespace engine
