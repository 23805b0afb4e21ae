// The `furbellia` binary as a whole process, headless: the time from process start to its first frame, a
// whole scripted round (tests/e2e/scripts/round_cat.txt) as a multiple of real time, and the peak resident
// memory of that round, headless and with every screenshot of scripts/screens drawn on SDL's default
// renderer. Prints the median of several runs. Usage: bench_round_process [runs, default 9] [path of
// furbellia]

#include "tests/support/ScratchDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
const std::string kSource = std::string(ENGINE_ASSETS_DIR) + "/..";

struct Result {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

/// Runs the program to its end; wall time and the child's peak resident set.
Result run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(args[0], args.data());
        _exit(127);
    }
    Result r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakKiB = usage.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// The round's last time, from its header ("--until N").
double roundLength(const std::string& script) {
    auto at = script.find("--until ");
    return at == std::string::npos ? 0 : std::strtod(script.c_str() + at + 8, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::string binary =
        argc > 2 ? argv[2]
                 : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "furbellia").string();
    if (!fs::exists(binary)) {
        std::printf("no furbellia at %s (build the furbellia target first)\n", binary.c_str());
        return 1;
    }
    const testsupport::ScratchDir scratch("bench");
    const fs::path& dir = scratch.path();
    std::string assets = kSource + "/assets", store = (dir / "store.sqlite").string();

    std::stringstream text;
    text << std::ifstream(kSource + "/tests/e2e/scripts/round_cat.txt").rdbuf();
    const std::string round = text.str();
    const double length = roundLength(round);
    std::ofstream(dir / "round.txt") << round;
    std::string shots;
    {
        std::string command = "python3 " + kSource + "/tests/e2e/scripts/round_make.py --shots cat";
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                shots.append(buf, n);
            pclose(p);
        }
    }
    std::ofstream(dir / "round_shots.txt") << round << shots;

    auto common = [&](const std::string& until) {
        fs::remove(store);
        return std::vector<std::string>{binary, "--headless", "--assets",   assets,    "--store",
                                        store,  "--date",     "2026-12-23", "--until", until};
    };

    std::vector<double> firstFrame, roundTime, roundShotsTime, peakRound, peakShots;
    for (int i = 0; i < runs; ++i) {
        // Start to the first frame: one frame of the home screen, then the process ends.
        Result r = run(common("0.0166"));
        if (r.status != 0) std::printf("first-frame run failed with %d\n", r.status);
        firstFrame.push_back(r.seconds * 1e3);

        auto args = common(std::to_string(length));
        args.insert(args.end(), {"--script", (dir / "round.txt").string()});
        r = run(args);
        if (r.status != 0) std::printf("round failed with %d\n", r.status);
        roundTime.push_back(r.seconds);
        peakRound.push_back(static_cast<double>(r.peakKiB) / 1024);

        args = common(std::to_string(length));
        fs::create_directories(dir / "shots");
        args.insert(args.end(),
                    {"--script", (dir / "round_shots.txt").string(), "--capture", (dir / "shots").string()});
        r = run(args);
        if (r.status != 0) std::printf("round with captures failed with %d\n", r.status);
        roundShotsTime.push_back(r.seconds);
        peakShots.push_back(static_cast<double>(r.peakKiB) / 1024);
    }
    std::printf("median of %d runs of %s\n", runs, binary.c_str());
    std::printf("  process start to first frame (headless, --until 0.0166): %.1f ms\n", median(firstFrame));
    std::printf(
        "  whole round, %.1f s of virtual time, headless: %.3f s = %.0fx real time, peak RSS %.1f MiB\n",
        length, median(roundTime), length / median(roundTime), median(peakRound));
    std::printf("  the same round drawing its 37 screenshots: %.3f s = %.0fx real time, peak RSS %.1f MiB\n",
                median(roundShotsTime), length / median(roundShotsTime), median(peakShots));
    return 0;
}
