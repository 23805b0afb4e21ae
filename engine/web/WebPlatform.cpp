#include "engine/web/WebPlatform.h"

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/services/Trace.h"
#include "engine/web/WebLinks.h"

#include <emscripten.h>

namespace engine::web {

void WebPlatform::openUrl(const std::string& url) {
    auto page = webPageFor(url);
    if (!page) {
        log("platform", "no web page for " + url);
        return;
    }
    Trace::emit("open", {{"url", *page}});
    // A new tab, cut off from this page (noopener), so the store cannot script the game.
    EM_ASM({ Module.furbelliaOpen&& Module.furbelliaOpen(UTF8ToString($0)); }, page->c_str());
}

bool WebPlatform::callStaticVoidJavaMethod(const std::string&, const std::string&, const std::string&) {
    return false;
}

void WebPlatform::exitProcess(int status) {
    if (!exitStatus_) exitStatus_ = status;
    Director::getInstance()->end();
}

} // namespace engine::web
