#pragma once

#include "engine/services/AudioPlayer.h"
#include "engine/services/Platform.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

/// An audio player that plays nothing and remembers what it was asked (headless runs and tests).
class RecordingAudioPlayer : public AudioPlayer {
public:
    struct Play {
        double t;
        std::string file;
        bool loop;
        float volume;
        int id;
    };
    int play(const std::string& file, bool loop = false, float volume = 1.0f) override;
    void stop(int id) override;
    void stopAll() override;

    const std::vector<Play>& plays() const { return plays_; }
    const std::vector<int>& stopped() const { return stopped_; }
    /// Looped sounds started and not stopped (effects end by themselves and never count).
    int activeLoops() const;

private:
    std::vector<Play> plays_;
    std::vector<int> stopped_;
    std::set<int> activeLoops_;
    int nextId_ = 1;
};

/// A desktop platform without a Java VM that remembers links, Java calls and exits (headless runs and tests).
/// Every Java lookup fails, as on a desktop; an exit ends the director after the frame.
class RecordingPlatform : public Platform {
public:
    struct JavaCall {
        double t;
        std::string classPath, method, signature;
    };
    void openUrl(const std::string& url) override;
    bool callStaticVoidJavaMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature) override;
    void exitProcess(int status) override;

    const std::vector<std::string>& urls() const { return urls_; }
    const std::vector<JavaCall>& javaCalls() const { return java_; }
    int exitStatus() const { return exitStatus_; }

private:
    std::vector<std::string> urls_;
    std::vector<JavaCall> java_;
    int exitStatus_ = -1;
};

} // namespace engine
