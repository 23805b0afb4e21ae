#include "engine/runtime/Application.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Application*>& living() {
    static std::vector<Application*> list;
    return list;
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
