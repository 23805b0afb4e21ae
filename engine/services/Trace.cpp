/*
 * Writes events as JSON lines to one sink at a time: a file, stdout or a borrowed stream. Both
 * emit functions start a line with the current time and event name, add the members, close the
 * object and flush. The sink, time and failure flag belong to the state in use, so switching
 * states switches all three together.
 */
#include "engine/services/Trace.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace engine {

struct Trace::State {
    // Set only for a sink opened by path; `out` then points into it. For stdout or a caller's
    // stream it stays empty, and a null `out` means tracing is off.
    std::unique_ptr<std::ofstream> file;
    std::ostream* out = nullptr;
    double time = 0;
    bool failed = false;
};

namespace {
Trace::State* current = nullptr;

// The process's own is never destroyed, so events from teardown at exit still find it (every line is flushed
// as written).
Trace::State& state() {
    if (current) return *current;
    static Trace::State* own = new Trace::State;
    return *own;
}

void writeNumber(std::ostream& out, double v) {
    // JSON has no NaN or infinity, so these become null. Others keep six significant digits: 0.25
    // stays 0.25, 1234567 becomes 1.23457e+06.
    if (!std::isfinite(v)) {
        out << "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out << buf;
}

// Leaves the object open for the caller to finish: at 1/60 s, "stop" gives {"t":0.017,"ev":"stop".
void writeHead(std::ostream& out, std::string_view ev) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", state().time);
    out << "{\"t\":" << t << ",\"ev\":" << Trace::quote(ev);
}
} // namespace

Trace::StatePtr Trace::makeState() {
    return StatePtr(new State, [](State* s) { delete s; });
}

void Trace::useState(State* state) {
    current = state;
}

bool Trace::open(const std::string& path) {
    // Closing may set `failed` for the old sink, so the flag is cleared only afterwards. If the
    // new file cannot be opened, tracing stays off.
    close();
    state().failed = false;
    if (path == "-") {
        state().out = &std::cout;
        return true;
    }
    auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*f) return false;
    state().file = std::move(f);
    state().out = state().file.get();
    return true;
}

// The stream stays the caller's and must outlive its use here, until close() or the next open.
void Trace::openStream(std::ostream* out) {
    close();
    state().failed = false;
    state().out = out;
}

void Trace::close() {
    if (state().out && !state().out->flush()) state().failed = true;
    // Cleared before the file is destroyed, as it may point to it. `failed` is kept, so
    // writeFailed() still answers after closing.
    state().out = nullptr;
    state().file.reset();
}

bool Trace::enabled() {
    return state().out != nullptr;
}

bool Trace::writeFailed() {
    return state().failed;
}

void Trace::setTime(double seconds) {
    state().time = seconds;
}
double Trace::time() {
    return state().time;
}

void Trace::emit(std::string_view ev, std::initializer_list<TraceField> fields) {
    std::ostream* out = state().out;
    if (!out) return;
    writeHead(*out, ev);
    for (const auto& [key, value] : fields) {
        *out << ',' << quote(key) << ':';
        if (auto s = std::get_if<std::string>(&value))
            *out << quote(*s);
        else if (auto i = std::get_if<int64_t>(&value))
            *out << *i;
        else if (auto d = std::get_if<double>(&value))
            writeNumber(*out, *d);
        else
            *out << (std::get<bool>(value) ? "true" : "false");
    }
    *out << "}\n";
    // Lines reach the file at once, so a trace survives a crash or a kill.
    if (!out->flush()) state().failed = true;
}

void Trace::emitRaw(std::string_view ev, std::string_view jsonMembers) {
    std::ostream* out = state().out;
    if (!out) return;
    writeHead(*out, ev);
    // The text goes in unescaped, so it must be valid members without outer braces or line breaks.
    // Empty text gets no comma, which would spoil the object.
    if (!jsonMembers.empty()) *out << ',' << jsonMembers;
    *out << "}\n";
    if (!out->flush()) state().failed = true;
}

std::string Trace::quote(std::string_view text) {
    std::string r;
    r.reserve(text.size() + 2);
    r += '"';
    for (char ch : text) {
        // Plain char may be signed; a UTF-8 byte such as 0xC3 would then be negative and pass for
        // a control character below 0x20.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            r += "\\\"";
            break;
        case '\\':
            r += "\\\\";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\r':
            r += "\\r";
            break;
        case '\t':
            r += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                r += buf;
            } else {
                r += ch;
            }
        }
    }
    r += '"';
    return r;
}

} // namespace engine
