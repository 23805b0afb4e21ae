// Opens arbitrary bytes as the saved-game file: the store must start (moving a damaged file aside), read and
// write, and never crash.
#include "engine/services/KeyValueStore.h"
#include "tests/support/ScratchDir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const testsupport::ScratchDir dir("store-fuzz");
    std::filesystem::path file = dir / "save.sqlite";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        auto store = engine::openSqliteStore(file.string());
        int32_t coins = store->getIntegerForKey("coin", 0);
        int32_t next = coins < std::numeric_limits<int32_t>::max() ? coins + 1 : coins - 1;
        // A write the file took reads back; one it refused leaves the value that was there.
        bool saved = store->setIntegerForKey("coin", next);
        if (store->getIntegerForKey("coin", 0) != (saved ? next : coins)) __builtin_trap();
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path(), ec))
        std::filesystem::remove(entry.path(), ec);
    return 0;
}
