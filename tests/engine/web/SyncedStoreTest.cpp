#include "engine/web/SyncedStore.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

/// A store whose writes can be made to fail, as a full disk would.
class FailingStore : public engine::MemoryKeyValueStore {
public:
    bool failing = false;
    bool setIntegerForKey(const std::string& key, int32_t value) override {
        return !failing && MemoryKeyValueStore::setIntegerForKey(key, value);
    }
    bool setIntegersForKeys(const engine::KeyValues& values) override {
        return !failing && MemoryKeyValueStore::setIntegersForKeys(values);
    }
};

// Every value saved is copied to the browser's storage at once, values saved together in one copy; a value
// the store did not take asks for no copy and is reported as not saved.
TEST(SyncedStore, EverySavedValueIsSyncedAtOnceAndAFailedOneIsNot) {
    auto inner = std::make_unique<FailingStore>();
    FailingStore* disk = inner.get();
    int syncs = 0;
    int syncedCoins = -1;
    engine::web::SyncedStore store(std::move(inner), [&] {
        ++syncs;
        syncedCoins = disk->getIntegerForKey("coin", -1);
    });

    EXPECT_TRUE(store.setIntegerForKey("coin", 120));
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(syncedCoins, 120) << "the sync comes after the value is in the file";
    EXPECT_TRUE(store.setIntegersForKeys({{"cap2", 60}, {"coin", 60}}));
    EXPECT_EQ(syncs, 2);
    EXPECT_EQ(syncedCoins, 60);
    EXPECT_EQ(store.getIntegerForKey("cap2", -1), 60);

    disk->failing = true;
    EXPECT_FALSE(store.setIntegerForKey("coin", 10));
    EXPECT_FALSE(store.setIntegersForKeys({{"cap3", 60}, {"coin", 0}}));
    EXPECT_EQ(syncs, 2);
    EXPECT_EQ(store.getIntegerForKey("coin", -1), 60);
}

// A value saved again as it already is copies nothing (a screen may save the same value many times a
// second); a key saved for the first time is a change even with the value a missing key reads as, and values
// saved together are copied when any of them changed.
TEST(SyncedStore, OnlyAChangedValueIsCopied) {
    auto inner = std::make_unique<engine::MemoryKeyValueStore>();
    engine::MemoryKeyValueStore* disk = inner.get();
    int syncs = 0;
    engine::web::SyncedStore store(std::move(inner), [&] { ++syncs; });
    struct Case {
        const char* what;
        std::function<bool()> set;
        int syncsAfter;
    };
    const Case cases[] = {
        {"a first value", [&] { return store.setIntegerForKey("coin", 50); }, 1},
        {"the same value", [&] { return store.setIntegerForKey("coin", 50); }, 1},
        {"a new key saved as 0", [&] { return store.setIntegerForKey("DBCOUNT", 0); }, 2},
        {"0 again", [&] { return store.setIntegerForKey("DBCOUNT", 0); }, 2},
        {"a new key saved as 1", [&] { return store.setIntegerForKey("cap1", 1); }, 3},
        {"a changed value", [&] { return store.setIntegerForKey("coin", 51); }, 4},
        {"together, nothing changed",
         [&] {
             return store.setIntegersForKeys({{"cap1", 1}, {"coin", 51}});
         },
         4},
        {"together, one changed",
         [&] {
             return store.setIntegersForKeys({{"cap1", 1}, {"coin", 1}});
         },
         5},
        {"together, one new",
         [&] {
             return store.setIntegersForKeys({{"coin", 1}, {"cap2", 1}});
         },
         6},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.set()) << c.what;
        EXPECT_EQ(syncs, c.syncsAfter) << c.what;
    }
    EXPECT_EQ(disk->values(),
              (std::map<std::string, int32_t>{{"DBCOUNT", 0}, {"cap1", 1}, {"cap2", 1}, {"coin", 1}}));
}

} // namespace
