/*
 * Keeps requests for sound and system actions in memory instead of carrying them out, so a run can
 * be inspected afterwards through the accessors.
 */
#include "engine/services/Recording.h"

#include "engine/runtime/Director.h"
#include "engine/services/Trace.h"

namespace engine {

int RecordingAudioPlayer::play(const std::string& file, bool loop, float volume) {
    int id = nextId_++;
    plays_.push_back({Trace::time(), file, loop, volume, id});
    if (loop) activeLoops_.insert(id);
    return id;
}

// Any id is logged, even an unknown or already stopped one; only the erase is limited to running
// loops.
void RecordingAudioPlayer::stop(int id) {
    stopped_.push_back(id);
    activeLoops_.erase(id);
}

void RecordingAudioPlayer::stopAll() {
    // Ids of one-shot sounds are not added here, since only loops are tracked.
    for (int id : activeLoops_)
        stopped_.push_back(id);
    activeLoops_.clear();
}

int RecordingAudioPlayer::activeLoops() const {
    return static_cast<int>(activeLoops_.size());
}

void RecordingPlatform::openUrl(const std::string& url) {
    urls_.push_back(url);
}

bool RecordingPlatform::callStaticVoidJavaMethod(const std::string& classPath, const std::string& method,
                                                 const std::string& signature) {
    java_.push_back({Trace::time(), classPath, method, signature});
    return false;
}

void RecordingPlatform::exitProcess(int status) {
    exitStatus_ = status;
    // The call returns, so the caller's remaining code still runs.
    Director::getInstance()->end();
}

} // namespace engine
