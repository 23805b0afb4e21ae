#include "engine/services/KeyValueStore.h"

#include "engine/base/FileRead.h"
#include "engine/base/Log.h"
#include "engine/base/ReachedFile.h"
#include "engine/services/StoreLock.h"
#include "engine/services/Trace.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace engine {

int32_t MemoryKeyValueStore::getIntegerForKey(const std::string& key, int32_t defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool MemoryKeyValueStore::setIntegerForKey(const std::string& key, int32_t value) {
    values_[key] = value;
    return true;
}

bool MemoryKeyValueStore::setIntegersForKeys(const KeyValues& values) {
    for (const auto& [key, value] : values)
        values_[key] = value;
    return true;
}

namespace {

namespace fs = std::filesystem;

/// A saved value as the game reads it. A value of the wrong type (a damaged or hand-edited file) reads as 0
/// when negative or not a number and as the largest 32-bit value when too large, so an overflowing balance
/// stays large and the game never writes 0 over it. `odd` says what was wrong, for the log.
int32_t savedValue(sqlite3_stmt* row, int column, std::string* odd = nullptr) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    auto say = [&](const std::string& what) {
        if (odd) *odd = what;
    };
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER: {
        const int64_t v = sqlite3_column_int64(row, column);
        if (v >= kMin && v <= kMax) return static_cast<int32_t>(v);
        say("the integer " + std::to_string(v) + ", outside 32 bits");
        return v > kMax ? static_cast<int32_t>(kMax) : 0;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(row, column);
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", v);
        say(std::string("the real number ") + shown);
        if (!(v > 0)) return 0; // negative, or not a number at all
        return v >= static_cast<double>(kMax) ? static_cast<int32_t>(kMax) : static_cast<int32_t>(v);
    }
    case SQLITE_TEXT:
        say("text");
        return 0;
    case SQLITE_BLOB:
        say("bytes");
        return 0;
    default:
        say("empty");
        return 0;
    }
}

/// The store on disk. Values are cached after the first read or a successful write, so the cache only ever
/// holds what the file holds; every change is committed at once (WAL, synchronous FULL), so a killed process
/// loses nothing it has set. The cache can trust the file because no other copy of the game writes it while
/// this one holds the store's lock.
class SqliteStore : public KeyValueStore {
public:
    SqliteStore(sqlite3* db, sqlite3_stmt* get, sqlite3_stmt* put, std::string path,
                std::unique_ptr<StoreLock> lock)
        : db_(db), get_(get), put_(put), path_(std::move(path)), lock_(std::move(lock)) {}
    ~SqliteStore() override {
        sqlite3_finalize(get_);
        sqlite3_finalize(put_);
        sqlite3_close(db_);
        // lock_ goes last: no other copy may start writing before this one's last change is in the file.
    }

    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue) override {
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        sqlite3_reset(get_);
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(get_);
        if (rc == SQLITE_ROW) {
            std::string odd;
            const int32_t value = savedValue(get_, 0, &odd);
            sqlite3_reset(get_);
            if (!odd.empty())
                log("store", path_ + ": the saved value of " + key + " is " + odd + "; reading it as " +
                                 std::to_string(value));
            cache_[key] = value;
            return value;
        }
        sqlite3_reset(get_);
        if (rc != SQLITE_DONE) reportFailure("cannot read the saved value of " + key);
        return defaultValue;
    }

    bool setIntegerForKey(const std::string& key, int32_t value) override {
        return setIntegersForKeys({{key, value}});
    }

    bool setIntegersForKeys(const KeyValues& values) override {
        KeyValues changed;
        for (const auto& kv : values) {
            auto it = cache_.find(kv.first);
            if (it == cache_.end() || it->second != kv.second) changed.push_back(kv);
        }
        if (changed.empty()) return true;
        // One value is one autocommitted statement; several go in one transaction, so a failure or a kill
        // part-way leaves none of them.
        const bool together = changed.size() > 1;
        bool ok = !together || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (size_t i = 0; ok && i < changed.size(); ++i) {
            sqlite3_reset(put_);
            sqlite3_bind_text(put_, 1, changed[i].first.data(), static_cast<int>(changed[i].first.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(put_, 2, changed[i].second);
            ok = sqlite3_step(put_) == SQLITE_DONE;
            sqlite3_reset(put_);
        }
        if (ok && together) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) {
            std::string why = sqlite3_errmsg(db_);
            // SQLite rolls some failures back by itself; whatever is left open goes too.
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            std::string keys;
            for (const auto& kv : changed)
                keys += (keys.empty() ? "" : ", ") + kv.first + "=" + std::to_string(kv.second);
            reportFailure("cannot save " + keys + " (" + why + "); the saved values stay as they were");
            return false;
        }
        for (const auto& [key, value] : changed)
            cache_[key] = value;
        if (failures_ > 0) {
            log("store", "saving works again after " + std::to_string(failures_) + " failed changes");
            unreported_ = failures_ = 0;
        }
        return true;
    }

    void checkpoint() override {
        // Passive: it copies what no reader holds back and never waits, so a quiet moment never stalls the
        // game; a copy left undone is done at the next one.
        int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            reportFailure(std::string("cannot checkpoint: ") + sqlite3_errmsg(db_));
    }

private:
    /// One line per failure, but at most one a second of game time, so a full disk cannot flood the log; the
    /// lines held back are counted in the next one.
    void reportFailure(const std::string& text) {
        ++failures_;
        const double now = Trace::time();
        if (lastReport_ && now - *lastReport_ < 1.0) {
            ++unreported_;
            return;
        }
        lastReport_ = now;
        std::string more;
        if (unreported_ > 0)
            more = " (" + std::to_string(unreported_) + " more failures since the last line)";
        unreported_ = 0;
        log("store", path_ + ": " + text + more);
    }

    sqlite3* db_;
    sqlite3_stmt* get_;
    sqlite3_stmt* put_;
    std::string path_;
    std::unique_ptr<StoreLock> lock_;
    std::map<std::string, int32_t> cache_;
    std::optional<double> lastReport_;
    long unreported_ = 0;
    long failures_ = 0;
};

enum class OpenResult { Ok, NotAStore, CannotOpen };

/// Every row a table scan can still read, oldest first, stopping at the first that cannot be read; the index
/// is not used, since it may be what is damaged. A key found twice keeps its last row.
KeyValues readableRows(sqlite3* db) {
    KeyValues rows;
    std::map<std::string, size_t> at;
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv NOT INDEXED ORDER BY rowid", -1, &scan, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(scan) == SQLITE_ROW) {
            auto key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
            if (!key) continue;
            const int32_t value = savedValue(scan, 1);
            if (auto it = at.find(key); it != at.end()) {
                rows[it->second].second = value;
            } else {
                at[key] = rows.size();
                rows.emplace_back(key, value);
            }
        }
    }
    sqlite3_finalize(scan);
    return rows;
}

/// SQLite's own check of the file's pages and indexes; empty when it is sound, else its first finding.
std::string integrityProblem(sqlite3* db, int& rc) {
    sqlite3_stmt* check = nullptr;
    std::string problem;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            if (!text || std::string(text) != "ok") problem = text ? text : "no answer";
            // Its findings come over several lines, headed by the database's name; the log wants one.
            if (auto at = problem.find("*** in database main ***\n"); at == 0) problem.erase(0, 25);
            std::replace(problem.begin(), problem.end(), '\n', ' ');
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(check);
    return problem;
}

/// The kv table as the game makes it ("" when it is), else as it is, for the log: a table of other columns
/// or types would read a balance saved as text as 0 and store every later value as text, so the game never
/// works on it.
std::string foreignTable(sqlite3* db) {
    // A new file holds nothing yet; the game makes its table in it.
    sqlite3_stmt* any = nullptr;
    bool empty =
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master LIMIT 1", -1, &any, nullptr) == SQLITE_OK &&
        sqlite3_step(any) == SQLITE_DONE;
    sqlite3_finalize(any);
    if (empty) return {};
    struct Column {
        std::string name, type;
        bool notNull;
        int key;
    };
    std::vector<Column> columns;
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &info, nullptr) == SQLITE_OK)
        while (sqlite3_step(info) == SQLITE_ROW) {
            auto text = [&](int i) {
                auto t = reinterpret_cast<const char*>(sqlite3_column_text(info, i));
                return std::string(t ? t : "");
            };
            columns.push_back(
                {text(1), text(2), sqlite3_column_int(info, 3) != 0, sqlite3_column_int(info, 5)});
        }
    sqlite3_finalize(info);
    auto upper = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    bool ours = columns.size() == 2 && columns[0].name == "key" && upper(columns[0].type) == "TEXT" &&
                columns[0].key == 1 && columns[1].name == "value" && upper(columns[1].type) == "INTEGER" &&
                columns[1].notNull && columns[1].key == 0;
    std::string shown;
    for (const Column& c : columns)
        shown += (shown.empty() ? "" : ", ") + c.name + (c.type.empty() ? "" : " " + c.type) +
                 (c.key ? " PRIMARY KEY" : "") + (c.notNull ? " NOT NULL" : "");
    shown = columns.empty() ? "missing" : "kv(" + shown + ")";
    // Without a rowid a damaged file could not be rebuilt in the order its values were saved.
    sqlite3_stmt* rowid = nullptr;
    if (!columns.empty() &&
        sqlite3_prepare_v2(db, "SELECT rowid FROM kv LIMIT 0", -1, &rowid, nullptr) != SQLITE_OK) {
        ours = false;
        shown += " WITHOUT ROWID";
    }
    sqlite3_finalize(rowid);
    // A trigger could change what is written behind the game's back.
    sqlite3_stmt* triggers = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'kv'",
                           -1, &triggers, nullptr) == SQLITE_OK)
        while (sqlite3_step(triggers) == SQLITE_ROW) {
            ours = false;
            auto name = reinterpret_cast<const char*>(sqlite3_column_text(triggers, 0));
            shown += std::string(" with the trigger ") + (name ? name : "");
        }
    sqlite3_finalize(triggers);
    return ours ? std::string() : shown;
}

/// A value of a table the game did not make, when it reads as a whole number: an integer (beyond 32 bits as
/// the game reads one), a real without a fraction, or text that is nothing but one ("60").
std::optional<int32_t> wholeNumber(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
        return savedValue(row, column);
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(row, column);
        if (std::isnan(v) || std::trunc(v) != v) return std::nullopt;
        return savedValue(row, column);
    }
    case SQLITE_TEXT: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        const int size = sqlite3_column_bytes(row, column);
        const char *first = text, *last = text + size;
        if (size > 1 && first[0] == '+' && first[1] != '-') ++first;
        int64_t v = 0;
        auto [end, error] = std::from_chars(first, last, v);
        if (size == 0 || error != std::errc() || end != last) return std::nullopt;
        constexpr int64_t kMax = std::numeric_limits<int32_t>::max(),
                          kMin = std::numeric_limits<int32_t>::min();
        return v > kMax ? static_cast<int32_t>(kMax) : v < kMin ? 0 : static_cast<int32_t>(v);
    }
    default:
        return std::nullopt;
    }
}

/// The rows of a foreign kv table whose values read as whole numbers, in the order they were saved where the
/// table has one (a key found twice keeps its last row); `dropped` counts the others.
KeyValues wholeNumberRows(sqlite3* db, size_t& dropped) {
    KeyValues rows;
    std::map<std::string, size_t> at;
    dropped = 0;
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv ORDER BY rowid", -1, &scan, nullptr) != SQLITE_OK)
        sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &scan, nullptr);
    while (scan && sqlite3_step(scan) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
        const std::optional<int32_t> value = wholeNumber(scan, 1);
        if (!key || !value) {
            ++dropped;
            continue;
        }
        if (auto it = at.find(key); it != at.end()) {
            rows[it->second].second = *value;
        } else {
            at[key] = rows.size();
            rows.emplace_back(key, *value);
        }
    }
    sqlite3_finalize(scan);
    return rows;
}

/// What a file that is no store of the game's holds.
struct Unusable {
    std::string why;      // for the log
    bool foreign = false; // an undamaged file whose table the game did not make
    KeyValues rescued;    // the values that could still be read
    size_t dropped = 0;   // of a foreign table: the values that are no whole numbers
};

/// Opens the store at `path`. NotAStore: the file is damaged, no store at all or not the game's kind
/// (`unusable` says which, with the rows that could still be read); CannotOpen: the place cannot be written.
OpenResult tryOpen(const std::string& path, const std::string& shown, int busyTimeoutMs,
                   std::unique_ptr<StoreLock>& lock, std::unique_ptr<KeyValueStore>& out,
                   Unusable& unusable) {
    std::string& why = unusable.why;
    KeyValues& rescued = unusable.rescued;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return OpenResult::CannotOpen;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // A damaged file shows here rather than in the middle of a game. A table scan is not enough: with a
    // damaged index every row still scans, but every lookup misses (0 coins, every item locked) and each new
    // value is written as a second row beside the old one.
    std::string problem;
    if (rc == SQLITE_OK) problem = integrityProblem(db, rc);
    if (rc == SQLITE_OK && !problem.empty()) {
        why = problem;
        rescued = readableRows(db);
        sqlite3_close(db);
        return OpenResult::NotAStore;
    }
    if (rc == SQLITE_OK) problem = foreignTable(db);
    if (!problem.empty()) {
        why = "its table kv is " + problem + ", not kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
        unusable.foreign = true;
        rescued = wholeNumberRows(db, unusable.dropped);
        sqlite3_close(db);
        return OpenResult::NotAStore;
    }
    // Only now is the file changed (to WAL, and its table made in a new one): what is moved aside above is
    // kept as it was found.
    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=FULL;"
                        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &get, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db,
                                "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &put, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        int code = sqlite3_extended_errcode(db) & 0xff;
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        sqlite3_close(db);
        bool cannotWrite = code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM ||
                           code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_BUSY ||
                           code == SQLITE_LOCKED;
        if (cannotWrite) return OpenResult::CannotOpen;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        rescued = readableRows(db);
        sqlite3_close(db);
        return OpenResult::NotAStore;
    }
    out = std::make_unique<SqliteStore>(db, get, put, shown, std::move(lock));
    return OpenResult::Ok;
}

/// Moves a damaged store (and its journal files) to "<file><kind>-<n>" with the first free n (kind
/// ".corrupt", or ".foreign" for a store the game did not make).
bool moveAside(const std::string& path, const std::string& kind, std::string& movedTo) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + kind + "-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (ec) return false;
        for (const char* side : {"-wal", "-shm"})
            if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
        movedTo = target;
        return true;
    }
    return false;
}

/// Reads every saved value of a store this copy of the game does not write, so it still starts with what the
/// child has. `immutable` for a file nobody can write (a read-only file or folder): SQLite then needs no lock
/// or WAL index beside it, which a read-only folder could not hold. Without it the read sees the changes of
/// the copy that is writing the file. Returns false when the file cannot be read.
bool readAllValues(const std::string& path, bool immutable, int busyTimeoutMs, MemoryKeyValueStore& into) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    if (immutable) uri += "?immutable=1";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_stmt* all = nullptr;
    if (rc == SQLITE_OK)
        rc =
            sqlite3_prepare_v2(db, "SELECT key, value FROM kv NOT INDEXED ORDER BY rowid", -1, &all, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        // Text that is a whole number ("60", in a table the game did not make) reads as that number.
        if (key) into.setIntegerForKey(key, wholeNumber(all, 1).value_or(savedValue(all, 1)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(all);
    sqlite3_close(db);
    return rc == SQLITE_DONE;
}

/// Why this process cannot write the store at `file` ("" when it can): the file is read-only, belongs to
/// another user, or its folder cannot take the files SQLite keeps beside it. Found here, at open, rather than
/// by every save failing in play.
std::string whyUnwritable(const ReachedFile& file) {
    const std::string folder = fs::path(file.path).parent_path().string();
    if (file.exists && file.owner != ::geteuid()) return "it belongs to another user";
    if (file.exists && ::access(file.path.c_str(), W_OK) != 0) return "the file is read-only";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "there is no folder " + folder
                                                   : "its folder " + folder + " is read-only";
    return {};
}

/// A store this copy of the game must not write: its saved values in memory, and one log line saying why.
std::unique_ptr<KeyValueStore> inMemory(const ReachedFile& file, const std::string& shown,
                                        const std::string& why, int busyTimeoutMs) {
    auto memory = std::make_unique<MemoryKeyValueStore>();
    // The file alone where no log lies beside it, so reading leaves nothing beside a file the game does not
    // write; else as SQLite reads a store, its log included (and the file alone where that cannot be done).
    std::error_code ec;
    const bool logBeside = fs::exists(file.path + "-wal", ec);
    if (!file.exists)
        log("store",
            "cannot write saved store " + shown + " (" + why + "); values are kept in memory for this run");
    else if (readAllValues(file.path, !logBeside, busyTimeoutMs, *memory) ||
             (logBeside && readAllValues(file.path, true, busyTimeoutMs, *memory)))
        log("store", "cannot write saved store " + shown + " (" + why + "); playing with its " +
                         std::to_string(memory->values().size()) +
                         " saved values, changes are kept in memory for this run");
    else
        log("store", "cannot write saved store " + shown + " (" + why +
                         ") nor read it; values are kept in memory for this run");
    return memory;
}

} // namespace

std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path, int busyTimeoutMs) {
    std::error_code ec;
    // Every name is taken to the file it reaches, so the store, its log, its index and its lock are one set
    // of files whatever name the game is given (a link, another spelling).
    const std::string file = reachFile(path).path;
    const std::string shown = fs::absolute(path, ec).lexically_normal() == fs::path(file)
                                  ? path
                                  : path + " (the file " + file + ")";
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);

    auto memory = std::make_unique<MemoryKeyValueStore>();
    // SQLite would wait for ever reading a FIFO, and read a device as garbage it then moves aside.
    if (std::string kind = notARegularFile(file); !kind.empty()) {
        log("store", "saved store " + path + " is " + kind + (shown == path ? "" : " (" + file + ")") +
                         ", not a file; values are kept in memory for this run");
        return memory;
    }
    const ReachedFile reached = reachFile(file);
    // Under another name (a hard link) the same file would get a log and a lock of its own, and two copies
    // of the game writing it through two names would damage it.
    if (reached.exists && reached.links > 1)
        return inMemory(reached, shown,
                        "it has " + std::to_string(reached.links) +
                            " names (hard links), and a save written through two of them is damaged",
                        busyTimeoutMs);
    if (std::string why = whyUnwritable(reached); !why.empty())
        return inMemory(reached, shown, why, busyTimeoutMs);

    auto lock = std::make_unique<StoreLock>(file);
    if (lock->state() == StoreLock::State::HeldByAnother) {
        // Two copies writing one file would overwrite each other's balances; the first keeps the store.
        if (!fs::exists(file, ec) || readAllValues(file, false, busyTimeoutMs, *memory))
            log("store", "another copy of the game is using saved store " + shown +
                             "; this one plays with its " + std::to_string(memory->values().size()) +
                             " saved values and saves nothing");
        else
            log("store",
                "another copy of the game is using saved store " + shown +
                    " and its values cannot be read now; this one plays from nothing and saves nothing");
        return memory;
    }

    std::unique_ptr<KeyValueStore> store;
    Unusable unusable;
    OpenResult r = tryOpen(file, shown, busyTimeoutMs, lock, store, unusable);
    if (r == OpenResult::Ok) return store;
    const std::string& why = unusable.why;
    const KeyValues& rescued = unusable.rescued;
    if (r == OpenResult::NotAStore) {
        std::string movedTo;
        if (moveAside(file, unusable.foreign ? ".foreign" : ".corrupt", movedTo)) {
            Unusable none;
            if (tryOpen(file, shown, busyTimeoutMs, lock, store, none) == OpenResult::Ok) {
                // The old file stays beside the new one, for whoever wants to look at it.
                const std::string values =
                    std::to_string(rescued.size()) + (unusable.foreign ? " values that read as whole numbers"
                                                                       : " values that could still be read");
                const std::string left =
                    unusable.dropped > 0 ? " (" + std::to_string(unusable.dropped) + " others left out)" : "";
                const std::string what = unusable.foreign  ? " is not the game's kind of store ("
                                         : rescued.empty() ? " is not readable ("
                                                           : " is damaged (";
                if (rescued.empty())
                    log("store", "saved store " + shown + what + why + "); moved it to " + movedTo +
                                     " and started a fresh one" + left);
                else if (store->setIntegersForKeys(rescued))
                    log("store", "saved store " + shown + what + why + "); moved it to " + movedTo +
                                     " and rebuilt it from the " + values + left);
                else
                    log("store", "saved store " + shown + what + why + "); moved it to " + movedTo +
                                     " but could not save the " + values + "; a fresh store starts");
                return store;
            }
        }
    }
    if (r == OpenResult::CannotOpen && fs::exists(file, ec) &&
        readAllValues(file, true, busyTimeoutMs, *memory)) {
        log("store", "cannot write saved store " + shown + " (" + why + "); playing with its " +
                         std::to_string(memory->values().size()) +
                         " saved values, changes are kept in memory for this run");
        return memory;
    }
    log("store",
        "cannot open saved store " + shown + " (" + why + "); values are kept in memory for this run");
    return memory;
}

} // namespace engine
