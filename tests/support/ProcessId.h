#pragma once

// The id of the running test process, for naming its scratch files apart from those of the test processes
// running beside it. A program built for WebAssembly gets 42 from getpid() whatever process runs it, so
// under node the id is node's own: otherwise two tests of one program, run side by side by ctest, write
// into the same folder and one deletes what the other is using.

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace testsupport {

inline long processId() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return process.pid; });
#else
    return static_cast<long>(::getpid());
#endif
}

} // namespace testsupport
