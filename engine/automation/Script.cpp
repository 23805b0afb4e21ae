/*
 * Turns script text into steps sorted by frame, and writes the steps of a live run back out as
 * text of the same form. parseScript reads header lines itself and hands a timed line to the
 * command that findScriptCommand returns, which adds its steps through a callback. ScriptRecorder
 * goes the other way: open, writeHeader, record as steps happen, then close. The two directions
 * share their formats for times, points, dates and keys, so a change in what one writes must be
 * matched in what the other reads.
 */
#include "engine/automation/Script.h"

#include "engine/automation/ScriptCommands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <sstream>

namespace engine::automation {

namespace {

// The bytes a saved key may show as they are. A space would split the word, '#' would start a
// comment, '=' would end the key and '%' would start an escape.
bool plainKeyChar(unsigned char c) {
    return c > ' ' && c < 0x7f && c != '#' && c != '%' && c != '=';
}

// Works byte by byte: "a b" becomes "a%20b", and a two-byte UTF-8 letter becomes two escapes.
// decodeKey undoes it.
std::string encodeKey(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
        if (plainKeyChar(c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Passes anything but '%' through as it stands, so a key written by hand need not be fully
// escaped. An empty key is refused; after a failure `out` may hold part of the key.
bool decodeKey(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two hex digits must follow the '%': in "%4", i + 2 and the size are both 2, so it is
        // refused. Checking the digits here also keeps std::stoi from throwing.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return false;
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return !out.empty();
}

bool parseInt32(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would pass for a failure.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

/// A piece of a script line for a message, in quotes: at most 200 characters of it, so a line of megabytes
/// (a wrong file given as the script) is not echoed whole.
std::string quoted(const std::string& text) {
    constexpr size_t kMostShown = 200;
    size_t end = 0, characters = 0;
    for (; end < text.size(); ++end) {
        const bool starts = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80; // not inside a UTF-8 one
        // Stops at the first byte of character 201, so the cut never falls inside a multi-byte
        // character.
        if (starts && characters++ == kMostShown) break;
    }
    // Appended piece by piece: GCC 12 at -O3 takes `"'" + std::string` (an insert at the front) for an
    // overlapping copy and warns falsely (-Wrestrict), which -Werror turns into a failed Release build.
    std::string out(1, '\'');
    out.append(text, 0, end);
    out += '\'';
    if (end < text.size()) {
        out += "... (";
        out += std::to_string(text.size());
        out += " bytes)";
    }
    return out;
}

// Used by both record and roundedForRecording, so the rounding of live input cannot drift from
// what the recording says.
std::string formatPoint(Vec2 p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f %.2f", p.x, p.y);
    return buffer;
}

} // namespace

// Twenty digits is the length of 2^64 - 1; a larger number of that length is caught through errno.
// The digit check keeps out a '-', which strtoull would accept and wrap round.
bool parseSeed(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

namespace {
bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

// The length, dashes and digits are checked before std::stoi runs, so it cannot throw. `out` is
// left alone on failure.
bool parseDate(const std::string& text, Date& out) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    // February gains its day here: 29 for 2024, 28 for 2023 and for 1900, 29 for 2000.
    int maxDay = days[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0);
    if (d > maxDay) return false;
    out = {y, m, d};
    return true;
}

std::string formatDate(Date date) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

// The slack is 0.006 of a frame, 0.0001 s. Frame 100 is recorded as 1.666667, which times 60 is
// 100.00002; a bare ceil would give 101, while 99.99402 rounds up to 100.
uint64_t frameForTime(double seconds) {
    double f = std::ceil(seconds * kFramesPerSecond - 0.006);
    return f <= 0 ? 0 : static_cast<uint64_t>(f);
}

// strtod also reads "inf" and "nan", hence the isfinite test. The upper bound of 1e7 seconds keeps
// frameForTime at 6e8 frames or fewer, well inside its integer type.
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) || v < 0 || v > 1e7) return false;
    out = v;
    return true;
}

// Goes through the recorded text itself and back: 10.126 becomes "10.13" and then the float
// nearest 10.13, which a replay reads from the same digits.
Vec2 roundedForRecording(Vec2 p) {
    float x = 0, y = 0;
    std::sscanf(formatPoint(p).c_str(), "%f %f", &x, &y);
    return {x, y};
}

namespace {
// A bound that no real script comes near, so a typing slip cannot ask for gigabytes of steps.
constexpr size_t kMaxSteps = 2'000'000;
} // namespace

// Stops at the first bad line. Timed lines may stand in any order of time, as the steps are sorted
// at the end; header lines must come first.
std::optional<Script> parseScript(const std::string& text, std::string& error) {
    struct Ordered {
        ScriptStep step;
        size_t line;
        size_t sub;
    };
    std::vector<Ordered> all;
    ScriptHeader header;
    std::set<std::string> headerSeen;
    std::istringstream in(text);
    std::string raw;
    size_t lineNo = 0;
    size_t sub = 0; // the order of the steps one line expands into
    // Holds lineNo and sub by reference, so a step added during a command's expansion is tagged
    // with the line being read.
    const AddStep add = [&](uint64_t frame, ScriptStep::Kind kind, Vec2 p, std::string file) {
        all.push_back({ScriptStep{frame, kind, p, std::move(file)}, lineNo, sub++});
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Cuts comments before the words are split, which is why a '#' in a saved key has to be
        // written %23. Messages quote the line without its comment.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty()) continue;

        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + quoted(raw);
            return std::nullopt;
        };
        if (w[0] == "start" || w[0] == "date" || w[0] == "seed" || w[0] == "saved") {
            if (!all.empty()) return fail(quoted(w[0]) + " belongs before the first timed command");
            if (!headerSeen.insert(w[0]).second) return fail(quoted(w[0]) + " is given twice");
            ScriptHeader& h = header;
            if (w[0] == "start") {
                if (w.size() != 2) return fail("start needs SCENE_NAME");
                h.startScene = w[1];
            } else if (w[0] == "date") {
                Date date;
                if (w.size() != 2 || !parseDate(w[1], date)) return fail("date needs YYYY-MM-DD");
                h.date = date;
            } else if (w[0] == "seed") {
                std::uint64_t seed = 0;
                if (w.size() != 2 || !parseSeed(w[1], seed)) return fail("seed needs a whole number");
                h.seed = seed;
            } else {
                // Set before the pairs are read, so a bare "saved" means a start with no saved
                // values, which differs from having no such line. A key given twice keeps its last
                // value.
                h.saved.emplace();
                for (size_t i = 1; i < w.size(); ++i) {
                    auto eq = w[i].find('=');
                    std::string key;
                    int32_t value = 0;
                    if (eq == std::string::npos || !decodeKey(w[i].substr(0, eq), key) ||
                        !parseInt32(w[i].substr(eq + 1), value))
                        return fail("saved needs KEY=VALUE pairs (32-bit values)");
                    (*h.saved)[key] = value;
                }
            }
            continue;
        }
        double t = 0;
        if (w[0] != "at") return fail("expected 'at SECONDS COMMAND ...' or a header line");
        if (w.size() < 3) return fail("missing command");
        if (!parseSeconds(w[1], t)) return fail("bad time " + quoted(w[1]));
        const ScriptCommand* command = findScriptCommand(w[2]);
        if (!command) return fail("unknown command " + quoted(w[2]));
        // Restarted for each timed line, as it only breaks ties inside one line: the last Move and
        // the Up of a drag fall on the same frame.
        sub = 0;
        std::string why;
        if (!command->expand(command->name, std::span<const std::string>(w).subspan(3), frameForTime(t), add,
                             why))
            return fail(why);
        // Tested after the line is expanded, so the list can pass the bound by one command's steps
        // before it is refused; the commands limit their own moves.
        if (all.size() > kMaxSteps) return fail("the script passes " + std::to_string(kMaxSteps) + " steps");
    }
    // Lines can interleave: a tap at 0 gives Down on frame 0 and Up on frame 1, and a dump at 0 on
    // the next line lands between them. Script::lastFrame relies on this order.
    std::stable_sort(all.begin(), all.end(), [](const Ordered& a, const Ordered& b) {
        if (a.step.frame != b.step.frame) return a.step.frame < b.step.frame;
        if (a.line != b.line) return a.line < b.line;
        return a.sub < b.sub;
    });
    Script script;
    script.header = std::move(header);
    for (auto& o : all)
        script.steps.push_back(std::move(o.step));
    return script;
}

// Closes an earlier recording before clearing the failure flag, so the flag speaks for the new
// file alone. The line written starts with '#', so parseScript skips it.
bool ScriptRecorder::open(const std::string& path, const std::string& programName) {
    close();
    failed_ = false;
    file_ = std::fopen(path.c_str(), "w");
    if (file_)
        std::fprintf(file_, "# recorded by %s --record; replay with --headless --script\n",
                     programName.c_str());
    return file_ != nullptr;
}

// Has to run before record, because parseScript refuses a header line after a timed one. Fields
// that are not set write no line.
void ScriptRecorder::writeHeader(const ScriptHeader& header) {
    if (!file_) return;
    if (!header.startScene.empty()) std::fprintf(file_, "start %s\n", header.startScene.c_str());
    if (header.date) std::fprintf(file_, "date %s\n", formatDate(*header.date).c_str());
    if (header.seed) std::fprintf(file_, "seed %llu\n", static_cast<unsigned long long>(*header.seed));
    if (header.saved) {
        std::string line = "saved";
        for (const auto& [key, value] : *header.saved) {
            line += ' ';
            line += encodeKey(key);
            line += '=';
            line += std::to_string(value);
        }
        std::fprintf(file_, "%s\n", line.c_str());
    }
    flush();
}

// Needs an open file; both callers check. Flushing after each record leaves the steps so far on
// file if the run ends abruptly, and ferror also catches an earlier failed write.
void ScriptRecorder::flush() {
    if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
}

ScriptRecorder::~ScriptRecorder() {
    close();
}

// Buffered data may fail to be written as late as fclose, so writeFailed is final only after this.
// Clearing the pointer makes a second close, or the destructor's, do nothing.
void ScriptRecorder::close() {
    if (file_ && std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
}

// The step's name doubles as the script command, with "key back" already holding its argument.
// Taps and drags come out as their separate down, move and up lines.
void ScriptRecorder::record(uint64_t frame, const ScriptStep& step) {
    if (!file_) return;
    using K = ScriptStep::Kind;
    // Appended piece by piece: GCC 12 at -O3 takes `" " + std::string` (an insert at the front) for an
    // overlapping copy and warns falsely (-Wrestrict), which -Werror turns into a failed Release build.
    std::string what(stepName(step.kind));
    if (step.kind == K::Down || step.kind == K::Move || step.kind == K::Up || step.kind == K::Cancel) {
        what += ' ';
        what += formatPoint(step.point);
    } else if (step.kind == K::Capture) {
        what += ' ';
        what += step.file;
    }
    // Six decimals are off by at most 0.00003 of a frame, far less than the slack in frameForTime,
    // so the step replays on its own frame.
    std::fprintf(file_, "at %.6f %s\n", static_cast<double>(frame) / kFramesPerSecond, what.c_str());
    flush();
}

} // namespace engine::automation
