#pragma once

// A folder of one test's own for its scratch files, made afresh by mkdtemp under the temp folder and removed
// when the test is done with it. Its name is unique whatever the process id (a program built for WebAssembly
// gets the same one in every process), so tests run side by side never share one.
//
// When no folder can be made the test stops there, loudly (an exception gtest reports as the test's failure,
// or that ends a benchmark), instead of going on in some other folder; and only the folder made here is ever
// removed, never the temp folder or a path the test was handed.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class ScratchDir {
public:
    /// A new empty folder named `furbellia-PREFIX-XXXXXX` under the temp folder.
    explicit ScratchDir(const std::string& prefix = "scratch") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("furbellia-" + prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder from " + pattern + ": " +
                                     std::strerror(errno));
        path_ = pattern;
    }
    /// Removes the folder and all in it (made writable first: a test may have taken the write permission
    /// away).
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// A path inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
