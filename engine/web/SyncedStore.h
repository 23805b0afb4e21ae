#pragma once

#include "engine/services/KeyValueStore.h"

#include <functional>
#include <memory>

namespace engine::web {

/// A store whose every set is followed by a call that makes it durable where the file system alone does not:
/// in a browser the store's file lives in memory and reaches the browser's persistent storage only when the
/// page syncs it, so each set asks for that sync at once (a sync on a timer would leave a window in which a
/// closed tab loses a purchase).
class SyncedStore : public KeyValueStore {
public:
    SyncedStore(std::unique_ptr<KeyValueStore> inner, std::function<void()> sync)
        : inner_(std::move(inner)), sync_(std::move(sync)) {}
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0) override {
        return inner_->getIntegerForKey(key, defaultValue);
    }
    bool setIntegerForKey(const std::string& key, int32_t value) override {
        bool saved = inner_->setIntegerForKey(key, value);
        if (saved && sync_) sync_();
        return saved;
    }
    bool setIntegersForKeys(const KeyValues& values) override {
        bool saved = inner_->setIntegersForKeys(values);
        if (saved && sync_) sync_();
        return saved;
    }

private:
    std::unique_ptr<KeyValueStore> inner_;
    std::function<void()> sync_;
};

} // namespace engine::web
