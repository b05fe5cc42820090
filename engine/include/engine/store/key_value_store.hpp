#pragma once
// The save store: typed key-value pairs kept in one SQLite file.
//
// Reads and writes work on an in-memory copy loaded at open, so they are cheap enough for any
// frame. Nothing reaches the disk until flush(), which commits every pending change in one
// durable transaction. One process (and one store object) writes a file at a time.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// File name of the store inside its directory.
inline constexpr std::string_view kStoreFileName = "progress.db";

enum class StoreOpenErrorKind {
    Locked,       ///< another running instance (or store object) has the file open
    Unavailable,  ///< the file or its directory cannot be created, opened or written
};

struct StoreOpenError {
    StoreOpenErrorKind kind = StoreOpenErrorKind::Unavailable;
    std::string message;  ///< one line, names the path; fit to show the player
};

namespace store_detail {

// monostate marks a key that is absent but still has work to do in the file: a pending
// delete, or a skipped bad row that a later delete must remove.
using Value = std::variant<std::monostate, int, float, std::string>;

struct Entry {
    Value value;
    bool dirty = false;  ///< changed since the last successful flush
};

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

}  // namespace store_detail

class StoreOpenResult;

/// A stored value as a flush sees it: absent (a pending delete), int, float or text.
using StoreValue = store_detail::Value;

/// When a flush observer is told about a flush.
enum class FlushStage {
    Writing,    ///< before the transaction starts: the pending changes are about to be written
    Committed,  ///< the changes are durable
    Failed,     ///< nothing was written; the changes stay pending
};

class KeyValueStore {
public:
    /// Opens (or creates) the store at `file`, creating parent directories. A damaged file
    /// (not a database, failing its integrity check, or with a foreign table layout) is moved
    /// aside with its journal as `<name>.corrupt-<YYYYMMDDTHHMMSS UTC>[-n]`, one warning names
    /// both paths, and the store starts empty. Fails with Locked while another store holds the
    /// file (sidecar `<file>.lock`), in this process or another; with Unavailable when the file
    /// cannot be used at all. Call from one thread; the store is not thread-safe.
    static StoreOpenResult open(const std::filesystem::path& file);

    /// A store that lives in memory only (tests and tools): same behaviour, nothing on disk.
    static std::unique_ptr<KeyValueStore> openInMemory();

    /// The values of the store at `file` in a store that keeps changes in memory only, for a
    /// save folder that cannot be written (read-only media, no permission). Flushes fail
    /// without touching the file and without logging (the caller says why once). Null when
    /// the file cannot be read either.
    static std::unique_ptr<KeyValueStore> openReadOnlyCopy(const std::filesystem::path& file);

    /// `$XDG_DATA_HOME/emberfrost` when that is set and absolute, else
    /// `$HOME/.local/share/emberfrost` (home from the user database when HOME is unset).
    /// Empty when no home directory can be found.
    static std::filesystem::path defaultDirectory();

    /// Flushes pending changes and checkpoints the journal.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool has(std::string_view key) const;
    /// Each getter returns `fallback` when the key is missing or holds another type.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string fallback = {}) const;

    /// Setters replace the value and its type; they only touch memory (see flush()).
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Writes every pending change in one transaction and commits it durably. On failure
    /// logs an error, keeps the changes pending for the next flush and returns false.
    /// Never waits for a lock held by another connection.
    bool flush();

    /// Moves committed journal pages into the main file and truncates the journal. Costs
    /// disk time: call it at scene changes and at exit, not per frame. Pending changes are
    /// not flushed by it. A failure is logged; committed data stays safe either way.
    void checkpoint();

    /// True while some change has not been flushed.
    bool hasPendingChanges() const { return m_dirtyCount > 0 || m_clearAll; }
    /// True while saving does not work: the last flush failed, or the store is a read-only copy.
    bool failing() const { return m_failing; }
    /// False for a store opened as a read-only copy: its flushes always fail.
    bool writable() const { return m_writable; }

    /// Called around every flush that has something to write (tools that check durability,
    /// the game's "cannot save" notice). One observer; an empty function removes it.
    using FlushObserver = std::function<void(FlushStage stage)>;
    void setFlushObserver(FlushObserver observer) { m_flushObserver = std::move(observer); }
    /// The changes the next flush writes: each key with its new value (monostate: deleted).
    void forEachPendingChange(const std::function<void(std::string_view key, const StoreValue& value)>& visit) const;
    /// True when the next flush first removes every stored key (deleteAll since the last flush).
    bool pendingClearsAll() const { return m_clearAll; }

    const std::filesystem::path& path() const { return m_path; }

private:
    KeyValueStore(std::filesystem::path path, int lockFd, sqlite3* db, store_detail::EntryMap entries);

    bool prepareStatements();
    /// The entry for `key`, created if missing, marked dirty.
    store_detail::Entry& touch(std::string_view key);
    const store_detail::Value* find(std::string_view key) const;
    bool writePending();
    bool commitPending();
    void reportFlushFailure(std::string_view what, std::string_view detail);

    std::filesystem::path m_path;
    int m_lockFd = -1;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_clear = nullptr;
    store_detail::EntryMap m_entries;
    std::size_t m_dirtyCount = 0;
    bool m_clearAll = false;  ///< deleteAll() since the last successful flush
    bool m_failing = false;   ///< the last flush failed; later failures are not logged again
    bool m_writable = true;
    FlushObserver m_flushObserver;
};

/// Either an open store or the reason it could not be opened.
class StoreOpenResult {
public:
    explicit StoreOpenResult(std::unique_ptr<KeyValueStore> store) : m_value(std::move(store)) {}
    explicit StoreOpenResult(StoreOpenError error) : m_value(std::move(error)) {}

    bool ok() const {
        const auto* store = std::get_if<std::unique_ptr<KeyValueStore>>(&m_value);
        return store != nullptr && *store != nullptr;
    }
    explicit operator bool() const { return ok(); }

    /// The open store; null after a failure or once taken.
    KeyValueStore* store() const;
    std::unique_ptr<KeyValueStore> takeStore();
    /// The failure; a default (Unavailable, empty message) error after a success.
    const StoreOpenError& error() const;

private:
    std::variant<std::unique_ptr<KeyValueStore>, StoreOpenError> m_value;
};

}  // namespace engine
