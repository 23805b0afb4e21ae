// What pictures far larger than a screen needs do to the game's memory: every PNG of the assets replaced by a
// small file that declares 4096 x 4096 opaque pixels (about 64 MiB each once decoded), then the `furbellia`
// binary run headless on a few screens, capturing each (so their pictures reach the GPU), and its peak
// resident memory taken; the same with the real assets beside it. Give a second binary (an older build) to
// compare the two. Usage: bench_texture_budget [path of furbellia [path of another furbellia]]

#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = ENGINE_ASSETS_DIR;

/// Peak resident memory of one run in MiB, or a negative number when it failed.
double peakMiB(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

/// The assets folder with every PNG replaced by one 4096 x 4096 picture of two colours (a small file; of one
/// colour it would be kept as a few texels, which is not what this measures).
bool makeFixture(const fs::path& dir) {
    fs::create_directories(dir);
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 4096, 4096, 32, SDL_PIXELFORMAT_RGBA32);
    if (!big) return false;
    SDL_FillRect(big, nullptr, SDL_MapRGBA(big->format, 90, 140, 200, 255));
    SDL_Rect stripe{0, 2048, 4096, 1};
    SDL_FillRect(big, &stripe, SDL_MapRGBA(big->format, 60, 100, 160, 255));
    const fs::path picture = dir / "fixture.png.tmp";
    bool saved = IMG_SavePNG(big, picture.string().c_str()) == 0;
    SDL_FreeSurface(big);
    if (!saved) return false;
    int replaced = 0;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        const fs::path to = dir / entry.path().filename();
        if (entry.path().extension() == ".png") {
            fs::copy_file(picture, to);
            ++replaced;
        } else {
            fs::create_symlink(fs::canonical(entry.path()), to);
        }
    }
    std::printf("fixture: %d PNG files of %.0f KiB, each declaring 4096 x 4096\n", replaced,
                static_cast<double>(fs::file_size(picture)) / 1024);
    fs::remove(picture);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> binaries = {
        argc > 1 ? argv[1]
                 : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "furbellia").string()};
    if (argc > 2) binaries.push_back(argv[2]);
    const testsupport::ScratchDir scratch("budget");
    const fs::path& dir = scratch.path();
    if (!makeFixture(dir / "assets")) {
        std::printf("cannot write the fixture: %s\n", SDL_GetError());
        return 1;
    }
    // The home screen as the game starts, the selection, and the spa with its tools.
    const std::vector<std::pair<std::string, std::string>> screens = {
        {"Scene_Home", "1"}, {"Scene_Selection", "1"}, {"Scene_Spa", "2"}};
    for (const std::string& binary : binaries) {
        std::printf("%s\n", binary.c_str());
        for (const auto& [scene, until] : screens) {
            double peak[2];
            for (int big = 0; big < 2; ++big) {
                fs::remove_all(dir / "shots");
                peak[big] = peakMiB({binary, "--headless", "--assets",
                                     big ? (dir / "assets").string() : kAssets.string(), "--store",
                                     (dir / "store.sqlite").string(), "--date", "2026-12-23", "--start",
                                     scene, "--until", until, "--capture", (dir / "shots").string()});
                fs::remove(dir / "store.sqlite");
            }
            std::printf("  %-16s peak resident memory: %7.1f MiB with the real pictures, %7.1f MiB with the "
                        "4096 x 4096 ones\n",
                        scene.c_str(), peak[0], peak[1]);
        }
    }
    return 0;
}
