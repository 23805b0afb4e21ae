#pragma once

#include "engine/base/Types.h"
#include "engine/services/Clock.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::automation {

/// Frames per second of the virtual clock that scripts are timed in.
constexpr int kFramesPerSecond = 60;

/// The frame at whose start a command timed `seconds` runs: the first frame boundary at or after it (a tenth
/// of a millisecond of slack, so times written with a few decimals land on the frame they were recorded in).
uint64_t frameForTime(double seconds);

/// A number of seconds: finite and >= 0.
bool parseSeconds(const std::string& text, double& out);

/// A calendar day written YYYY-MM-DD (a real day: no 30 February).
bool parseDate(const std::string& text, Date& out);
std::string formatDate(Date date);

/// A whole number from 0 to 2^64 - 1, as a random seed is written.
bool parseSeed(const std::string& text, std::uint64_t& out);

/// How a run began, at the top of its recording, so that a replay begins the same way on any machine and any
/// save: `start SCENE`, `date YYYY-MM-DD`, `seed N` and `saved KEY=VALUE ...` (every saved value at launch;
/// keys with a space, '#', '%' or '=' in them are written with %XX).
struct ScriptHeader {
    std::string startScene; // empty: the scene the launch runs
    std::optional<Date> date;
    std::optional<std::uint64_t> seed;
    /// When present (even empty), the run starts from exactly these saved values.
    std::optional<std::map<std::string, int32_t>> saved;
};

/// One thing the runner does at the start of a frame.
struct ScriptStep {
    enum class Kind { Down, Move, Up, Cancel, KeyBack, Capture, Dump, Background, Foreground, Quit };
    uint64_t frame = 0;
    Kind kind = Kind::Down;
    Vec2 point;
    std::string file; // capture
};

/// A parsed input script, expanded into steps sorted by frame (steps of one frame keep the script's order).
struct Script {
    ScriptHeader header;
    std::vector<ScriptStep> steps;
    uint64_t lastFrame() const { return steps.empty() ? 0 : steps.back().frame; }
};

/// Parses script text; on a malformed line returns nothing and sets `error` to "line N: ..." naming it.
std::optional<Script> parseScript(const std::string& text, std::string& error);

/// Writes the input of a run as script lines that replay to the same frames and points.
class ScriptRecorder {
public:
    /// Opens `path` for writing; its first line says which program recorded it.
    bool open(const std::string& path, const std::string& programName);
    bool isOpen() const { return file_ != nullptr; }
    ~ScriptRecorder();
    /// Writes how the run began; before the first step.
    void writeHeader(const ScriptHeader& header);
    /// Writes one step at the frame it ran in.
    void record(uint64_t frame, const ScriptStep& step);
    void close();
    /// Whether anything could not be written since open (a full disk, /dev/full): the recording is
    /// incomplete.
    bool writeFailed() const { return failed_; }

private:
    void flush();

    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

/// A design point as a recording writes it (two decimals), so live input and its replay see the same floats.
Vec2 roundedForRecording(Vec2 p);

} // namespace engine::automation
