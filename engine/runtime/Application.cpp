#include "engine/runtime/Application.h"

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

Application::Application() {
    living().push_back(this);
}
Application::~Application() {
    std::erase(living(), this);
}
Application* Application::getInstance() {
    return living().empty() ? nullptr : living().back();
}

} // namespace engine
