#pragma once

// Runs the real `furbellia` binary headless and reads back its trace, for end-to-end tests.
//
//   auto run = e2e::runGame({"--start", "Scene_Spa", "--set", "spa=2", "--until", "30"}, "at 4 tap 1008
//   540\n"); ASSERT_EQ(run.status, 0) << run.errors; auto scenes = run.events("scene");

#include "tests/support/ScratchDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace e2e {

/// One line of the trace. Only flat members are read; nested ones (the `tree` dump's node list) keep their
/// raw text.
struct TraceEvent {
    double t = 0;
    std::string ev;
    std::map<std::string, std::string> members; // strings unescaped, other values as written
    std::string line;

    bool has(const std::string& key) const { return members.count(key) != 0; }
    std::string str(const std::string& key) const {
        auto it = members.find(key);
        return it == members.end() ? std::string() : it->second;
    }
    double num(const std::string& key) const { return has(key) ? std::strtod(str(key).c_str(), nullptr) : 0; }
};

inline size_t skipValue(const std::string& s, size_t i) {
    int depth = 0;
    bool inString = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}') {
            if (depth == 0) return i;
            --depth;
        } else if (c == ',' && depth == 0)
            return i;
    }
    return i;
}

inline std::string readString(const std::string& s, size_t& i) {
    std::string out;
    for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char e = s[++i];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                i += 4;
                out += '?';
                break;
            default:
                out += e;
            }
        } else {
            out += s[i];
        }
    }
    ++i;
    return out;
}

/// Parses one JSON object line of the trace.
inline TraceEvent parseTraceLine(const std::string& line) {
    TraceEvent event;
    event.line = line;
    size_t i = line.find('{');
    if (i == std::string::npos) return event;
    ++i;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == ','))
            ++i;
        if (i >= line.size() || line[i] != '"') break;
        std::string key = readString(line, i);
        while (i < line.size() && (line[i] == ' ' || line[i] == ':'))
            ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            value = readString(line, i);
        } else {
            size_t end = skipValue(line, i);
            value = line.substr(i, end - i);
            i = end;
        }
        event.members[key] = value;
    }
    event.ev = event.str("ev");
    event.t = event.num("t");
    return event;
}

struct GameRunResult {
    int status = -1;
    std::vector<TraceEvent> trace;
    std::string errors; // what the game wrote to stderr
    std::string storePath;
    /// The run's folder (script, trace, and the store unless one was given) goes when the last copy does.
    std::shared_ptr<const testsupport::ScratchDir> runDir;

    std::vector<TraceEvent> events(const std::string& ev) const {
        std::vector<TraceEvent> out;
        for (const auto& e : trace)
            if (e.ev == ev) out.push_back(e);
        return out;
    }
    /// The last value the run saved to a key, or `fallback` when it saved none (a write the store could not
    /// make is followed by an `unsaved` line and does not count).
    long lastStored(const std::string& key, long fallback = 0) const {
        long value = fallback, before = fallback;
        for (const auto& e : trace) {
            if (e.str("key") != key) continue;
            if (e.ev == "store") {
                before = value;
                value = static_cast<long>(e.num("value"));
            } else if (e.ev == "unsaved") {
                value = before;
            }
        }
        return value;
    }
};

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

/// A folder of a test's own, removed when the test is done with it.
using ScratchDir = testsupport::ScratchDir;

#ifdef FURBELLIA_BINARY // the browser build's tests have no desktop binary; they use the trace reading only
/// Runs the binary headless with `script` and `args`. Uses `storePath` when given (to carry a save between
/// runs), else a fresh store in the run's folder.
inline GameRunResult runGame(const std::vector<std::string>& args, const std::string& script,
                             std::string storePath = "") {
    auto scratch = std::make_shared<const ScratchDir>("e2e");
    const std::filesystem::path& dir = scratch->path();
    auto scriptFile = dir / "script.txt";
    auto traceFile = dir / "trace.jsonl";
    auto errFile = dir / "stderr.txt";
    std::ofstream(scriptFile) << script;
    if (storePath.empty()) storePath = (dir / "store.sqlite").string();

    std::string command = shellQuote(FURBELLIA_BINARY) + " --headless --assets " +
                          shellQuote(std::string(FURBELLIA_SOURCE_DIR) + "/assets") + " --store " +
                          shellQuote(storePath) + " --script " + shellQuote(scriptFile.string()) +
                          " --trace " + shellQuote(traceFile.string());
    // Appended piece by piece: GCC 12 at -O3 takes `" " + std::string` (an insert at the front) for an
    // overlapping copy and warns falsely (-Wrestrict), which -Werror turns into a failed Release build.
    for (const auto& a : args) {
        command += ' ';
        command += shellQuote(a);
    }
    command += " >/dev/null 2>";
    command += shellQuote(errFile.string());

    GameRunResult result;
    result.runDir = scratch;
    int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.storePath = storePath;
    std::ifstream trace(traceFile);
    for (std::string line; std::getline(trace, line);)
        if (!line.empty()) result.trace.push_back(parseTraceLine(line));
    std::stringstream err;
    err << std::ifstream(errFile).rdbuf();
    result.errors = err.str();
    return result;
}

struct CommandResult {
    int status = -1;
    std::string out, errors; // stdout and stderr
};

/// Runs the binary with exactly `args` (nothing added: no --headless, no store), under `env` (arguments of
/// env(1): `NAME=VALUE` sets, `-u NAME` unsets), for what happens outside the tests' usual headless runs.
inline CommandResult runBinary(const std::vector<std::string>& args,
                               const std::vector<std::string>& env = {}) {
    ScratchDir scratch("e2e");
    auto outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
    std::string command = "env";
    for (bool unsets : {true, false}) // env(1) takes its options before the first assignment
        for (const auto& e : env) {
            bool unset = e.rfind("-u ", 0) == 0;
            if (unset != unsets) continue;
            command += unset ? " -u " : " ";
            command += shellQuote(unset ? e.substr(3) : e);
        }
    command += ' ';
    command += shellQuote(FURBELLIA_BINARY);
    for (const auto& a : args) {
        command += ' ';
        command += shellQuote(a);
    }
    command += " >";
    command += shellQuote(outFile.string());
    command += " 2>";
    command += shellQuote(errFile.string());
    CommandResult result;
    int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::stringstream out, err;
    out << std::ifstream(outFile).rdbuf();
    err << std::ifstream(errFile).rdbuf();
    result.out = out.str();
    result.errors = err.str();
    return result;
}
#endif

} // namespace e2e
