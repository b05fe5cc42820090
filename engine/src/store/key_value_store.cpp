#include "engine/store/key_value_store.hpp"

#include "engine/core/log.hpp"
#include "store/store_files.hpp"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using store_detail::Entry;
using store_detail::EntryMap;
using store_detail::Value;

// Type codes of the `type` column. They are part of the file format: never renumber.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeText = 3;

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

enum class DbStatus { Healthy, Damaged, Failed };

// Result of opening and checking the database file. Owns `db` until handed to the store.
struct DbOutcome {
    DbStatus status = DbStatus::Failed;
    std::string reason;
    sqlite3* db = nullptr;
    EntryMap entries;
};

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepareCode() const { return m_rc; }
    sqlite3_stmt* get() const { return m_stmt; }
    int step() { return sqlite3_step(m_stmt); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Classifies a failed SQLite call during open: damage to the file or some other trouble.
DbOutcome failure(sqlite3* db, int code, std::string_view doing) {
    DbOutcome outcome;
    outcome.status = isDamage(code) ? DbStatus::Damaged : DbStatus::Failed;
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    outcome.reason = doing.empty() ? std::string(message) : fmt::format("{}: {}", doing, message);
    return outcome;
}

// Runs a statement that yields one text row (a pragma) and stores that row in `value`.
int queryText(sqlite3* db, const char* sql, std::string& value) {
    Statement stmt(db, sql);
    if (stmt.prepareCode() != SQLITE_OK) return stmt.prepareCode();
    int rc = stmt.step();
    if (rc == SQLITE_ROW) {
        value = columnText(stmt.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Checks that the file is a database of the expected shape. Sets `create` when it is empty
// and the table still has to be made.
DbOutcome checkShape(sqlite3* db, bool& create) {
    create = false;
    {
        Statement stmt(db, "PRAGMA table_info(entries)");
        if (stmt.prepareCode() != SQLITE_OK) return failure(db, stmt.prepareCode(), "reading the table layout");
        struct Column {
            const char* name;
            bool key;
        };
        constexpr Column kColumns[] = {{"key", true}, {"type", false}, {"value", false}};
        std::size_t count = 0;
        int rc;
        while ((rc = stmt.step()) == SQLITE_ROW) {
            std::string name = columnText(stmt.get(), 1);
            bool primaryKey = sqlite3_column_int(stmt.get(), 5) != 0;
            if (count >= std::size(kColumns) || name != kColumns[count].name || primaryKey != kColumns[count].key) {
                return {DbStatus::Damaged, "the entries table has an unexpected layout", nullptr, {}};
            }
            ++count;
        }
        if (rc != SQLITE_DONE) return failure(db, rc, "reading the table layout");
        if (count == std::size(kColumns)) return {DbStatus::Healthy, {}, nullptr, {}};
        if (count != 0) return {DbStatus::Damaged, "the entries table has an unexpected layout", nullptr, {}};
    }
    // No table yet: fine for a new, empty file. A database holding something else is not
    // ours to add to.
    Statement stmt(db, "SELECT count(*) FROM sqlite_master");
    if (stmt.prepareCode() != SQLITE_OK) return failure(db, stmt.prepareCode(), "reading the schema");
    int rc = stmt.step();
    if (rc != SQLITE_ROW) return failure(db, rc, "reading the schema");
    if (sqlite3_column_int(stmt.get(), 0) != 0) {
        return {DbStatus::Damaged, "the file holds other tables but no entries table", nullptr, {}};
    }
    create = true;
    return {DbStatus::Healthy, {}, nullptr, {}};
}

// Converts one row into a value, or explains why it cannot be used.
bool readRow(sqlite3_stmt* stmt, Value& value, std::string& problem) {
    // Column types first: reading a column as a number may convert it in place.
    int storage = sqlite3_column_type(stmt, 2);
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
        problem = "its type code is not an integer";
        return false;
    }
    int type = sqlite3_column_int(stmt, 1);
    switch (type) {
    case kTypeInt: {
        if (storage != SQLITE_INTEGER) break;
        sqlite3_int64 number = sqlite3_column_int64(stmt, 2);
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            problem = fmt::format("integer {} is out of range", number);
            return false;
        }
        value = static_cast<int>(number);
        return true;
    }
    case kTypeFloat: {
        // SQLite stores NaN as NULL, so NULL is how a NaN float comes back.
        if (storage == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) break;
        double number = sqlite3_column_double(stmt, 2);
        if (std::isfinite(number) && std::fabs(number) > static_cast<double>(FLT_MAX)) {
            problem = fmt::format("{} is out of the float range", number);
            return false;
        }
        value = static_cast<float>(number);
        return true;
    }
    case kTypeText:
        if (storage != SQLITE_TEXT) break;
        value = columnText(stmt, 2);
        return true;
    default:
        problem = fmt::format("unknown type code {}", type);
        return false;
    }
    problem = fmt::format("its value does not match type code {}", type);
    return false;
}

// Loads every row. Rows that cannot be used stay in the file untouched and are skipped with a
// warning each.
DbOutcome loadEntries(sqlite3* db, const fs::path& path) {
    DbOutcome outcome;
    Statement stmt(db, "SELECT key, type, value FROM entries");
    if (stmt.prepareCode() != SQLITE_OK) return failure(db, stmt.prepareCode(), "reading entries");
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) {
            log::warn("Store: {}: skipping a row whose key is not text", path.string());
            continue;
        }
        std::string key = columnText(stmt.get(), 0);
        Value value;
        std::string problem;
        if (!readRow(stmt.get(), value, problem)) {
            log::warn("Store: {}: skipping key '{}': {}", path.string(), key, problem);
            // Kept as an absent entry so that deleteKey() can still remove the row.
            value = std::monostate{};
        }
        outcome.entries.insert_or_assign(std::move(key), Entry{std::move(value), false});
    }
    if (rc != SQLITE_DONE) return failure(db, rc, "reading entries");
    outcome.status = DbStatus::Healthy;
    return outcome;
}

// Opens the database, checks it and loads it. On anything but Healthy the connection is
// closed again, without a checkpoint, so that a damaged file and its journal stay as found.
DbOutcome openDatabase(const fs::path& path, bool inMemory = false) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        DbOutcome outcome = failure(db, rc, "");
        outcome.status = DbStatus::Failed;
        sqlite3_close_v2(db);
        return outcome;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [db](DbOutcome outcome) {
        sqlite3_close_v2(db);
        outcome.db = nullptr;
        return outcome;
    };

    std::string verdict;
    rc = queryText(db, "PRAGMA integrity_check(1)", verdict);
    if (rc != SQLITE_OK) return fail(failure(db, rc, "checking integrity"));
    if (verdict != "ok") return fail({DbStatus::Damaged, "integrity check: " + verdict, nullptr, {}});

    bool create = false;
    DbOutcome shape = checkShape(db, create);
    if (shape.status != DbStatus::Healthy) return fail(std::move(shape));

    std::string mode;
    rc = queryText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(failure(db, rc, "setting the journal mode"));
    if (mode != "wal" && !inMemory) {
        log::warn("Store: {}: write-ahead journal not available here, using '{}'", path.string(), mode);
    }
    // In the write-ahead journal a commit is whole once written, even if the process is killed
    // straight after; syncing it to the disk as well would put a disk wait on the frame that
    // flushes. The sync happens at checkpoints instead (scene changes and exit), so a power
    // cut can only take back flushes since the last one and never damages the file. Other
    // journals sync every commit.
    rc = execute(db, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) rc = execute(db, "PRAGMA wal_autocheckpoint=0");
    if (rc != SQLITE_OK) return fail(failure(db, rc, "configuring"));
    if (create) {
        rc = execute(db,
                     "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                     "WITHOUT ROWID");
        if (rc != SQLITE_OK) return fail(failure(db, rc, "creating the entries table"));
    }

    DbOutcome outcome = loadEntries(db, path);
    if (outcome.status != DbStatus::Healthy) return fail(std::move(outcome));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    outcome.db = db;
    return outcome;
}

// Moves a damaged database and its companion files to a free `.corrupt-<stamp>` name.
// Returns the new main path, or an empty path with `problem` set.
fs::path moveAside(const fs::path& path, std::string& problem) {
    std::optional<fs::path> aside = store_files::asidePath(path, store_files::utcStamp(std::chrono::system_clock::now()));
    if (!aside) {
        problem = "no free name to move it aside to";
        return {};
    }
    std::error_code error;
    fs::rename(path, *aside, error);
    if (error) {
        problem = fmt::format("cannot move it to {}: {}", aside->string(), error.message());
        return {};
    }
    for (std::string_view suffix : store_files::kCompanionSuffixes) {
        fs::path from = store_files::withSuffix(path, suffix);
        if (!fs::exists(fs::symlink_status(from, error))) continue;
        fs::path to = store_files::withSuffix(*aside, suffix);
        fs::rename(from, to, error);
        // A journal left behind would be replayed into the fresh file, so stop here.
        if (error) {
            problem = fmt::format("moved it to {} but cannot move {}: {}", aside->string(), from.string(),
                                  error.message());
            return {};
        }
    }
    return *aside;
}

StoreOpenResult unavailable(std::string message) {
    return StoreOpenResult(StoreOpenError{StoreOpenErrorKind::Unavailable, std::move(message)});
}

fs::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

// ---- opening ---------------------------------------------------------------------------------

StoreOpenResult KeyValueStore::open(const fs::path& file) {
    if (file.empty() || !file.has_filename()) {
        return unavailable(fmt::format("save store path '{}' does not name a file", file.string()));
    }
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    if (error) return unavailable(fmt::format("save store {}: {}", file.string(), error.message()));
    fs::create_directories(absolute.parent_path(), error);
    if (error) {
        return unavailable(fmt::format("cannot create the save directory {}: {}", absolute.parent_path().string(),
                                       error.message()));
    }
    // Resolve links so that every spelling of the same file shares one lock.
    fs::path path = fs::weakly_canonical(absolute, error);
    if (error) path = absolute;
    if (fs::is_directory(path, error)) return unavailable(fmt::format("save store {} is a directory", path.string()));

    store_files::LockResult lock = store_files::lockExclusive(store_files::withSuffix(path, ".lock"));
    if (lock.status == store_files::LockStatus::Busy) {
        return StoreOpenResult(StoreOpenError{
            StoreOpenErrorKind::Locked,
            fmt::format("save store {} is in use by another running instance", path.string())});
    }
    if (lock.status != store_files::LockStatus::Acquired) {
        return unavailable(fmt::format("cannot lock the save store {}: {}", path.string(), lock.reason));
    }

    DbOutcome outcome = openDatabase(path);
    if (outcome.status == DbStatus::Damaged) {
        std::string problem;
        fs::path aside = moveAside(path, problem);
        if (aside.empty()) {
            store_files::unlock(lock.fd);
            return unavailable(
                fmt::format("save store {} is damaged ({}) and {}", path.string(), outcome.reason, problem));
        }
        log::warn("Store: save store {} was damaged ({}); moved it to {} and started an empty store",
                  path.string(), outcome.reason, aside.string());
        outcome = openDatabase(path);
    }
    if (outcome.status != DbStatus::Healthy) {
        store_files::unlock(lock.fd);
        return unavailable(fmt::format("cannot open the save store {}: {}", path.string(), outcome.reason));
    }

    std::unique_ptr<KeyValueStore> store(
        new KeyValueStore(std::move(path), lock.fd, outcome.db, std::move(outcome.entries)));
    if (!store->prepareStatements()) {
        std::string message =
            fmt::format("cannot open the save store {}: {}", store->m_path.string(), sqlite3_errmsg(store->m_db));
        return unavailable(std::move(message));
    }
    return StoreOpenResult(std::move(store));
}

std::unique_ptr<KeyValueStore> KeyValueStore::openInMemory() {
    DbOutcome outcome = openDatabase(":memory:", true);
    if (outcome.status != DbStatus::Healthy) {
        log::error("Store: cannot open an in-memory store: {}", outcome.reason);
        return nullptr;
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(":memory:", -1, outcome.db, std::move(outcome.entries)));
    if (!store->prepareStatements()) return nullptr;
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::openReadOnlyCopy(const fs::path& file) {
    EntryMap entries;
    std::error_code error;
    if (fs::exists(file, error)) {
        // A read-only folder may hold no shared-memory file for the journal; the immutable
        // form reads the main file alone (what the last checkpoint left there).
        std::string uri = "file:";
        for (char c : file.string()) {
            if (c == '%' || c == '?' || c == '#') uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
            else uri += c;
        }
        DbOutcome outcome;
        for (const char* suffix : {"?mode=ro", "?immutable=1"}) {
            sqlite3* db = nullptr;
            int rc = sqlite3_open_v2((uri + suffix).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            bool create = false;
            std::string verdict;
            if (rc == SQLITE_OK) rc = queryText(db, "PRAGMA integrity_check(1)", verdict);
            if (rc == SQLITE_OK && verdict == "ok" && checkShape(db, create).status == DbStatus::Healthy && !create) {
                outcome = loadEntries(db, file);
            } else {
                outcome = failure(db, rc, verdict.empty() || verdict == "ok" ? "" : "integrity check: " + verdict);
            }
            sqlite3_close_v2(db);
            if (outcome.status == DbStatus::Healthy) break;
        }
        if (outcome.status != DbStatus::Healthy) {
            log::error("Store: cannot read the save store {}: {}", file.string(), outcome.reason);
            return nullptr;
        }
        entries = std::move(outcome.entries);
    }
    std::unique_ptr<KeyValueStore> store = openInMemory();
    if (!store) return nullptr;
    store->m_path = file;
    store->m_entries = std::move(entries);
    store->m_writable = false;
    store->m_failing = true;  // whoever opened the copy has said why; flushes stay quiet
    return store;
}

fs::path KeyValueStore::defaultDirectory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && fs::path(data).is_absolute()) {
        return fs::path(data) / "emberfrost";
    }
    fs::path home = homeDirectory();
    if (home.empty()) return {};
    return home / ".local" / "share" / "emberfrost";
}

KeyValueStore::KeyValueStore(fs::path path, int lockFd, sqlite3* db, EntryMap entries)
    : m_path(std::move(path)), m_lockFd(lockFd), m_db(db), m_entries(std::move(entries)) {}

bool KeyValueStore::prepareStatements() {
    return sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)", -1,
                              &m_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "DELETE FROM entries WHERE key = ?1", -1, &m_delete, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "DELETE FROM entries", -1, &m_clear, nullptr) == SQLITE_OK;
}

KeyValueStore::~KeyValueStore() {
    if (m_upsert != nullptr && m_delete != nullptr && m_clear != nullptr) {
        flush();
        checkpoint();
    }
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_finalize(m_clear);
    if (int rc = sqlite3_close_v2(m_db); rc != SQLITE_OK) {
        log::error("Store: closing {}: {}", m_path.string(), sqlite3_errstr(rc));
    }
    store_files::unlock(m_lockFd);
}

// ---- reads and writes ------------------------------------------------------------------------

const Value* KeyValueStore::find(std::string_view key) const {
    auto it = m_entries.find(key);
    if (it == m_entries.end() || std::holds_alternative<std::monostate>(it->second.value)) return nullptr;
    return &it->second.value;
}

bool KeyValueStore::has(std::string_view key) const { return find(key) != nullptr; }

int KeyValueStore::getInt(std::string_view key, int fallback) const {
    const Value* value = find(key);
    const int* number = value != nullptr ? std::get_if<int>(value) : nullptr;
    return number != nullptr ? *number : fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const Value* value = find(key);
    const float* number = value != nullptr ? std::get_if<float>(value) : nullptr;
    return number != nullptr ? *number : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string fallback) const {
    const Value* value = find(key);
    const std::string* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return text != nullptr ? *text : fallback;
}

Entry& KeyValueStore::touch(std::string_view key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) it = m_entries.emplace(std::string(key), Entry{}).first;
    if (!it->second.dirty) {
        it->second.dirty = true;
        ++m_dirtyCount;
    }
    return it->second;
}

void KeyValueStore::setInt(std::string_view key, int value) { touch(key).value = value; }

void KeyValueStore::setFloat(std::string_view key, float value) { touch(key).value = value; }

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    Entry& entry = touch(key);
    // Reuse the existing buffer: rewriting a text value of similar length allocates nothing.
    if (auto* text = std::get_if<std::string>(&entry.value)) {
        text->assign(value);
    } else {
        entry.value.emplace<std::string>(value);
    }
}

void KeyValueStore::deleteKey(std::string_view key) {
    // Keys never seen need no work; known ones (including skipped bad rows) become pending deletes.
    if (m_entries.find(key) == m_entries.end()) return;
    touch(key).value = std::monostate{};
}

void KeyValueStore::deleteAll() {
    m_entries.clear();
    m_dirtyCount = 0;
    m_clearAll = true;
}

// ---- durability ------------------------------------------------------------------------------

bool KeyValueStore::writePending() {
    // `bound` is the result of binding the parameters; a failed bind must not write NULLs.
    auto run = [this](sqlite3_stmt* stmt, int bound) {
        int rc = bound == SQLITE_OK ? sqlite3_step(stmt) : bound;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            reportFlushFailure("writing", bound == SQLITE_OK ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            return false;
        }
        return true;
    };
    auto bindText = [](sqlite3_stmt* stmt, int index, std::string_view text) {
        return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    };
    if (m_clearAll && !run(m_clear, SQLITE_OK)) return false;
    // Walking every entry beats keeping a dirty list: a save holds hundreds of keys, and the
    // flush waits for the disk anyway.
    for (const auto& [key, entry] : m_entries) {
        if (!entry.dirty) continue;
        const Value& value = entry.value;
        if (std::holds_alternative<std::monostate>(value)) {
            if (!run(m_delete, bindText(m_delete, 1, key))) return false;
            continue;
        }
        int rc = bindText(m_upsert, 1, key);
        if (const int* number = std::get_if<int>(&value)) {
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(m_upsert, 2, kTypeInt);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(m_upsert, 3, *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(m_upsert, 2, kTypeFloat);
            if (rc == SQLITE_OK) rc = sqlite3_bind_double(m_upsert, 3, static_cast<double>(*real));
        } else {
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(m_upsert, 2, kTypeText);
            if (rc == SQLITE_OK) rc = bindText(m_upsert, 3, std::get<std::string>(value));
        }
        if (!run(m_upsert, rc)) return false;
    }
    return true;
}

bool KeyValueStore::flush() {
    if (!hasPendingChanges()) return true;
    if (m_flushObserver) m_flushObserver(FlushStage::Writing);
    bool committed = commitPending();
    if (committed) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.dirty && std::holds_alternative<std::monostate>(it->second.value)) {
                it = m_entries.erase(it);
                continue;
            }
            it->second.dirty = false;
            ++it;
        }
        m_dirtyCount = 0;
        m_clearAll = false;
        if (m_failing) log::info("Store: {} is saved again", m_path.string());
        m_failing = false;
    }
    if (m_flushObserver) m_flushObserver(committed ? FlushStage::Committed : FlushStage::Failed);
    return committed;
}

bool KeyValueStore::commitPending() {
    if (!m_writable) {
        reportFlushFailure("the save folder cannot be written", "changes are kept until the game ends");
        return false;
    }
    if (execute(m_db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        reportFlushFailure("cannot start a transaction", sqlite3_errmsg(m_db));
        return false;
    }
    bool written = writePending();
    if (written && execute(m_db, "COMMIT") != SQLITE_OK) {
        reportFlushFailure("commit", sqlite3_errmsg(m_db));
        written = false;
    }
    // The changes stay pending in memory; the next flush writes them again from scratch.
    if (!written && sqlite3_get_autocommit(m_db) == 0) execute(m_db, "ROLLBACK");
    return written;
}

void KeyValueStore::reportFlushFailure(std::string_view what, std::string_view detail) {
    // A full disk fails every flush the same way: say it once, until saving works again.
    if (!m_failing) log::error("Store: flushing {} failed: {}: {}", m_path.string(), what, detail);
    m_failing = true;
}

void KeyValueStore::forEachPendingChange(
    const std::function<void(std::string_view key, const StoreValue& value)>& visit) const {
    for (const auto& [key, entry] : m_entries) {
        if (entry.dirty) visit(key, entry.value);
    }
}

void KeyValueStore::checkpoint() {
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        log::warn("Store: checkpoint of {} did not complete: {}", m_path.string(), sqlite3_errmsg(m_db));
    }
}

// ---- open result -----------------------------------------------------------------------------

KeyValueStore* StoreOpenResult::store() const {
    const auto* store = std::get_if<std::unique_ptr<KeyValueStore>>(&m_value);
    return store != nullptr ? store->get() : nullptr;
}

std::unique_ptr<KeyValueStore> StoreOpenResult::takeStore() {
    auto* store = std::get_if<std::unique_ptr<KeyValueStore>>(&m_value);
    return store != nullptr ? std::move(*store) : nullptr;
}

const StoreOpenError& StoreOpenResult::error() const {
    static const StoreOpenError kNone{};
    const auto* error = std::get_if<StoreOpenError>(&m_value);
    assert(error != nullptr && "StoreOpenResult::error() called on a success");
    return error != nullptr ? *error : kNone;
}

}  // namespace engine
