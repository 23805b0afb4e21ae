// The browser build's rand() and srand(): the desktop C library's numbers (see LibcRandom.h). Only the web
// page's program links this file; its C library's own rand() is then left out.
#include "engine/web/LibcRandom.h"

namespace {
engine::web::LibcRandom& generator() {
    static engine::web::LibcRandom random;
    return random;
}
} // namespace

extern "C" {
int rand(void) {
    return generator().next();
}
void srand(unsigned seed) {
    generator().seed(seed);
}
}
