#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// The most a file of each kind may hold, so a wrong file (a link to /dev/zero, a huge file under an asset's
/// name) is refused instead of read until the memory runs out.
namespace readLimit {
/// A picture: what a 4096 x 4096 one can take, stored without compression, with room to spare.
inline constexpr size_t kPicture = 72u << 20;
/// A sound, a font or a particle file.
inline constexpr size_t kSmallAsset = 8u << 20;
/// An input script or the recording of a long session.
inline constexpr size_t kScript = 32u << 20;
} // namespace readLimit

/// Reads a whole regular file of at most `limit` bytes into `out`. Anything else (a missing file, a folder, a
/// FIFO, a device, a file over the limit, a read error) returns false with `why` saying which, in a few words
/// for a log line. Never waits on a FIFO or a device and never throws.
bool readRegularFile(const std::string& path, size_t limit, std::vector<unsigned char>& out,
                     std::string& why);

/// What sits at `path` when it is not a regular file ("a folder", "a FIFO", ...); empty for a regular file or
/// nothing at all. Follows links.
std::string notARegularFile(const std::string& path);

} // namespace engine
