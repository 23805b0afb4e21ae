#pragma once

#include "engine/services/KeyValueStore.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace engine::web {

/// A store whose every set is followed by a call that makes it durable where the file system alone does not:
/// in a browser the store's file lives in memory and reaches the browser's persistent storage only when the
/// page syncs it, so each set asks for that sync at once (a sync on a timer would leave a window in which a
/// closed tab loses a purchase). A set of the value already saved changes nothing and copies nothing (a
/// screen may save the same value many times a second).
class SyncedStore : public KeyValueStore {
public:
    SyncedStore(std::unique_ptr<KeyValueStore> inner, std::function<void()> sync)
        : inner_(std::move(inner)), sync_(std::move(sync)) {}
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) override {
        return inner_->getIntegerForKey(key, defaultValue);
    }
    bool setIntegerForKey(const std::string& key, int32_t value) override {
        if (holds(key, value)) return true;
        bool saved = inner_->setIntegerForKey(key, value);
        if (saved && sync_) sync_();
        return saved;
    }
    bool setIntegersForKeys(const KeyValues& values) override {
        if (std::all_of(values.begin(), values.end(),
                        [&](const auto& kv) { return holds(kv.first, kv.second); }))
            return true;
        bool saved = inner_->setIntegersForKeys(values);
        if (saved && sync_) sync_();
        return saved;
    }

private:
    /// Whether `key` is saved with `value` already (a key never saved reads as either default).
    bool holds(const std::string& key, int32_t value) {
        return inner_->getIntegerForKey(key, value) == value &&
               inner_->getIntegerForKey(key, value ^ 1) == value;
    }

    std::unique_ptr<KeyValueStore> inner_;
    std::function<void()> sync_;
};

} // namespace engine::web
