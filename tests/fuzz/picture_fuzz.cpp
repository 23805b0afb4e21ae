// Feeds arbitrary PNG and JPEG bytes to the piecewise picture decoder: it must end with a whole picture or a
// reason, in a bounded number of steps, and never crash. Other formats go to SDL_image whole, which is not
// ours to fuzz.
#include "engine/sdl/PictureDecoder.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// SDL keeps each thread's error message in a buffer it allocates on the first error and never frees; making
// it here keeps it out of the leak check of the first input that fails.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_SetError("%s", "first error");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char jpeg[3] = {0xff, 0xd8, 0xff};
    bool ours = (size >= sizeof png && std::memcmp(data, png, sizeof png) == 0) ||
                (size >= sizeof jpeg && std::memcmp(data, jpeg, sizeof jpeg) == 0);
    if (!ours) return 0;
    engine::sdl::PictureDecoder decoder(std::vector<unsigned char>(data, data + size));
    // A step decodes a band of rows or a slice of the file, so a picture of the largest size takes far fewer.
    for (int steps = 0; decoder.step();)
        if (++steps > 1'000'000) __builtin_trap();
    if (decoder.failed()) {
        if (decoder.error().empty() || !decoder.pixels().empty()) __builtin_trap();
    } else if (decoder.pixels().size() !=
               static_cast<size_t>(decoder.width()) * static_cast<size_t>(decoder.height()) * 4) {
        __builtin_trap();
    }
    return 0;
}
