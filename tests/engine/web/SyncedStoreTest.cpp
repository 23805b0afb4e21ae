#include "engine/web/SyncedStore.h"

#include <gtest/gtest.h>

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

} // namespace
