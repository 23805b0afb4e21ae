#pragma once
// Runs a benchmark as a small computer without a graphics card would: this process on two of the cores it may
// use (the first two of its own CPU set, whatever their numbers) and the software GL driver (llvmpipe) with
// two drawing threads. Must run before the GL driver starts its threads.

#include <cstdio>
#include <cstdlib>
#include <sched.h>

namespace bench {

/// Pins this process (and the children it starts later) to the first two CPUs of its own affinity mask and
/// sets LP_NUM_THREADS=2. False, with a line on stderr, when the process may use fewer than two CPUs or the
/// mask cannot be read or set.
inline bool pinToTwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        std::perror("two cores: reading this process's CPUs");
        return false;
    }
    cpu_set_t two;
    CPU_ZERO(&two);
    int chosen[2] = {-1, -1};
    int found = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && found < 2; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        CPU_SET(cpu, &two);
        chosen[found++] = cpu;
    }
    if (found < 2) {
        std::fprintf(stderr, "two cores: this process may use only %d CPU\n", found);
        return false;
    }
    if (sched_setaffinity(0, sizeof two, &two) != 0) {
        std::perror("two cores");
        return false;
    }
    std::fprintf(stderr, "two cores: CPUs %d and %d\n", chosen[0], chosen[1]);
    setenv("LP_NUM_THREADS", "2", 1);
    return true;
}

} // namespace bench
