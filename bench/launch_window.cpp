// How soon a child sees the game: the time from starting a process to the first frame shown in its window,
// through the same window host and frame loop as the `furbellia` binary (a real display, so run it under
// `xvfb-run -a` on a machine without one; OpenGL, so llvmpipe without a graphics card). Each run is a new
// process: it launches the game on a fresh store, shows one frame and reports back through a pipe the moment
// the frame is presented, with its resident memory then and where the time went. Prints the median, the
// fastest and the slowest of the runs.
// Usage: bench_launch_window [--two-cores] [runs, default 15]
//   --two-cores: the children run on two of the CPUs this process may use only, llvmpipe with two drawing
//   threads (LP_NUM_THREADS=2), as on a small computer without a graphics card.
// Sound goes to SDL's dummy device unless SDL_AUDIODRIVER names another.

#include "app/GameApplication.h"
#include "app/NativeEntry.h"
#include "bench/support/TwoCores.h"
#include "engine/automation/Options.h"
#include "engine/host/FrameLoop.h"
#include "engine/sdl/WindowHost.h"
#include "tests/support/ScratchDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

/// The child: the game in a window up to its first frame, then the pipe hears of it and the process ends
/// without tearing anything down (what a child sees is the frame, not the exit).
int child(int fd, const std::string& store) {
    const auto entered = std::chrono::steady_clock::now();
    std::string assets = ENGINE_ASSETS_DIR;
    std::vector<std::string> args = {"furbellia", "--assets", assets,      "--store",
                                     store,       "--date",   "2026-12-23"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::string error;
    auto options = engine::automation::parseOptions(static_cast<int>(argv.size()), argv.data(), error);
    if (!options) {
        std::fprintf(stderr, "options: %s\n", error.c_str());
        return 1;
    }
    engine::sdl::WindowHost host;
    engine::FrameLoop loop(host, game::runConfig(), std::move(*options), {});
    if (int status = loop.start([] { furbellia_native_init(nullptr); }); status != 0) return status;
    const auto started = std::chrono::steady_clock::now();
    while (!loop.drewLastTurn() && !loop.isOver())
        loop.stepOnce();
    const auto shown = std::chrono::steady_clock::now();
    auto us = [](auto a, auto b) {
        return std::chrono::duration_cast<std::chrono::microseconds>(b - a).count();
    };
    long report[5] = {loop.drewLastTurn() ? 1L : 0L, residentKiB(),
                      static_cast<long>(entered.time_since_epoch().count() / 1000),
                      static_cast<long>(us(entered, started)), static_cast<long>(us(started, shown))};
    if (write(fd, report, sizeof report) != static_cast<ssize_t>(sizeof report)) return 1;
    _exit(0);
}

struct Run {
    double ms = 0;
    long residentKiB = 0;
    double toMain = 0, starting = 0, firstFrame = 0;
    bool ok = false;
};

Run launch(const std::string& self, const std::string& store) {
    fs::remove(store);
    int fds[2];
    if (pipe(fds) != 0) return {};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::freopen("/dev/null", "w", stderr);
        std::string fd = std::to_string(fds[1]);
        execl(self.c_str(), self.c_str(), "--child", fd.c_str(), store.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    long report[5] = {0, 0, 0, 0, 0};
    ssize_t got = read(fds[0], report, sizeof report);
    Run r;
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.ok = got == static_cast<ssize_t>(sizeof report) && report[0] == 1;
    r.residentKiB = report[1];
    r.toMain = static_cast<double>(report[2] - start.time_since_epoch().count() / 1000) / 1000;
    r.starting = static_cast<double>(report[3]) / 1000;
    r.firstFrame = static_cast<double>(report[4]) / 1000;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return child(std::atoi(argv[2]), argv[3]);
    int runs = 15;
    bool twoCores = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--two-cores") == 0)
            twoCores = true;
        else if (std::atoi(argv[i]) > 0)
            runs = std::atoi(argv[i]);
        else {
            std::printf("usage: bench_launch_window [--two-cores] [runs]\n");
            return 2;
        }
    }
    if (twoCores && !bench::pinToTwoCores()) return 1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("no display: run it as xvfb-run -a %s\n", argv[0]);
        return 2;
    }
    // A sound device of SDL's own unless the caller names a driver (SDL_AUDIODRIVER=alsa on a machine without
    // sound shows what a failed open costs).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const testsupport::ScratchDir scratch("launch");
    const std::string store = scratch.file("store.sqlite");
    std::vector<double> times;
    std::vector<long> resident;
    for (int i = 0; i < runs; ++i) {
        Run r = launch(self, store);
        if (!r.ok) {
            std::printf("run %d: no frame shown\n", i + 1);
            continue;
        }
        times.push_back(r.ms);
        std::printf(
            "  run %d: %.1f ms: to main() %.1f ms, then the window, its renderer and the first screen "
            "%.1f ms, then the first frame %.1f ms\n",
            i + 1, r.ms, r.toMain, r.starting, r.firstFrame);
        resident.push_back(r.residentKiB);
    }
    if (times.empty()) return 1;
    std::sort(times.begin(), times.end());
    std::sort(resident.begin(), resident.end());
    std::printf("process start to the first frame shown in a window (%s), %zu runs:\n",
                twoCores ? "two cores, LP_NUM_THREADS=2" : "every core it may use", times.size());
    std::printf("  median %.1f ms, fastest %.1f ms, slowest %.1f ms; resident memory then %.1f MiB\n",
                times[times.size() / 2], times.front(), times.back(),
                static_cast<double>(resident[resident.size() / 2]) / 1024);
    return 0;
}
