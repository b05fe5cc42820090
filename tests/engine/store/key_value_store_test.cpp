/*
 * Tests the key-value store through its public calls and, by way of a separate raw SQLite
 * connection, through the rows it leaves in the `entries` table. A typical test makes a temporary
 * directory, opens a store there, changes values, and flushes or closes it before reopening the
 * file or querying it directly. That covers both the values held in memory and what reaches the
 * disk. A store locks its file, so a test has to let go of one store before it opens the next on
 * the same path. Further tests cover failing flushes, damaged rows and files, locking between
 * processes, unusable paths, the default directory and the in-memory variant.
 */
#include "engine/store/key_value_store.hpp"

#include "engine/core/log.hpp"
#include "store/store_files.hpp"
#include "store_test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <variant>

namespace engine {
namespace {

using store_test::openStore;
using store_test::RawDb;
using store_test::readBytes;
using store_test::TempDir;
using store_test::writeBytes;

using Stored = std::variant<std::monostate, int, float, std::string>;

// Checks every getter against what `key` should hold, including the fallbacks for the other
// types and the exact bits of a float (so -0 and NaN are told apart).
void expectStored(const KeyValueStore& store, std::string_view key, const Stored& expected) {
    // An empty variant (`monostate`) stands for a key that must be absent.
    EXPECT_EQ(store.has(key), !std::holds_alternative<std::monostate>(expected));
    const int* number = std::get_if<int>(&expected);
    // A getter of the wrong type must act as if the key were missing. For a stored string, for
    // instance, `getInt` has to return -77 and `getFloat` -7.5.
    EXPECT_EQ(store.getInt(key, -77), number != nullptr ? *number : -77);
    const std::string* text = std::get_if<std::string>(&expected);
    EXPECT_EQ(store.getString(key, "fallback"), text != nullptr ? *text : "fallback");
    const float* real = std::get_if<float>(&expected);
    float want = real != nullptr ? *real : -7.5f;
    float got = store.getFloat(key, -7.5f);
    // NaN is only required to come back as some NaN, since its payload bits may differ.
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << got;
    } else {
        // Compared as bytes because -0.0f == 0.0f holds, so an ordinary comparison would not
        // notice a lost sign.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "got " << got << ", want " << want;
    }
}

TEST(KeyValueStore, ValuesAndTypesFollowTheLastWriteBeforeAndAfterReopen) {
    struct Case {
        const char* name;
        std::string key;
        std::function<void(KeyValueStore&, std::string_view)> act;
        Stored expected;
        bool otherSurvives = true;  // "other" is set before every case
    };
    // The length is passed explicitly because the text contains a nul; without it the constructor
    // would stop there and drop the rest. It counts 3 bytes of UTF-8, 4 of " key", the nul and 8
    // more, 16 in all.
    const std::string oddKey("\xE5\x86\xB0 key\0with nul", 16);
    const std::string oddText("line\nnul\0end \xE7\x81\xAB", 16);
    const Case cases[] = {
        {"missing key reads fallbacks", "k", [](auto&, auto) {}, std::monostate{}},
        {"int", "k", [](auto& s, auto k) { s.setInt(k, 42); }, 42},
        {"smallest int", "k", [](auto& s, auto k) { s.setInt(k, INT_MIN); }, INT_MIN},
        {"largest int", "k", [](auto& s, auto k) { s.setInt(k, INT_MAX); }, INT_MAX},
        {"float", "k", [](auto& s, auto k) { s.setFloat(k, 1.25f); }, 1.25f},
        {"negative zero", "k", [](auto& s, auto k) { s.setFloat(k, -0.0f); }, -0.0f},
        {"smallest subnormal", "k",
         [](auto& s, auto k) { s.setFloat(k, std::numeric_limits<float>::denorm_min()); },
         std::numeric_limits<float>::denorm_min()},
        {"largest float", "k", [](auto& s, auto k) { s.setFloat(k, -FLT_MAX); }, -FLT_MAX},
        {"infinity", "k", [](auto& s, auto k) { s.setFloat(k, INFINITY); }, INFINITY},
        {"NaN", "k", [](auto& s, auto k) { s.setFloat(k, NAN); }, NAN},
        {"text", "k", [](auto& s, auto k) { s.setString(k, "hello"); }, std::string("hello")},
        {"empty text is a value", "k", [](auto& s, auto k) { s.setString(k, ""); }, std::string()},
        {"text with newline, nul and UTF-8", "k", [&](auto& s, auto k) { s.setString(k, oddText); }, oddText},
        {"empty key", "", [](auto& s, auto k) { s.setInt(k, 5); }, 5},
        {"UTF-8 key with nul", oddKey, [](auto& s, auto k) { s.setString(k, "v"); }, std::string("v")},
        {"text replaces int", "k",
         [](auto& s, auto k) {
             s.setInt(k, 3);
             s.setString(k, "three");
         },
         std::string("three")},
        {"float replaces text", "k",
         [](auto& s, auto k) {
             s.setString(k, "x");
             s.setFloat(k, 2.5f);
         },
         2.5f},
        {"int replaces float", "k",
         [](auto& s, auto k) {
             s.setFloat(k, 2.5f);
             s.setInt(k, 2);
         },
         2},
        {"deleted key", "k",
         [](auto& s, auto k) {
             s.setInt(k, 1);
             s.deleteKey(k);
         },
         std::monostate{}},
        {"set after delete", "k",
         [](auto& s, auto k) {
             s.setInt(k, 1);
             s.deleteKey(k);
             s.setFloat(k, 4.0f);
         },
         4.0f},
        {"deleting an unknown key", "k", [](auto& s, auto k) { s.deleteKey(k); }, std::monostate{}},
        {"delete all", "k",
         [](auto& s, auto k) {
             s.setInt(k, 1);
             s.deleteAll();
         },
         std::monostate{}, false},
        {"set after delete all", "k",
         [](auto& s, auto k) {
             s.setInt(k, 1);
             s.deleteAll();
             s.setString(k, "after");
         },
         std::string("after"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out as the empty variant, so in the delete-all cases `other` is expected to be
        // gone.
        Stored other;
        if (c.otherSurvives) other = 9;
        TempDir dir;
        {
            auto store = openStore(dir.file());
            ASSERT_TRUE(store);
            store->setInt("other", 9);
            // Flushing first puts `other` in the file, so deleting all has to remove a stored row
            // and not merely forget a pending change.
            ASSERT_TRUE(store->flush());
            c.act(*store, c.key);
            // Checked while the change is still pending, and again after reopening below: reads
            // must give the same answer from memory and from disk.
            expectStored(*store, c.key, c.expected);
            expectStored(*store, "other", other);
            ASSERT_TRUE(store->flush());
        }
        // The inner scope has ended, so the first store is closed and its lock released; opening
        // the file earlier would be refused.
        auto reopened = openStore(dir.file());
        ASSERT_TRUE(reopened);
        expectStored(*reopened, c.key, c.expected);
        expectStored(*reopened, "other", other);
    }
}

TEST(KeyValueStore, ChangesReachTheFileOnlyAtFlush) {
    TempDir dir;
    auto store = openStore(dir.file());
    ASSERT_TRUE(store);
    store->setInt("a", 1);
    store->setString("b", "two");
    EXPECT_TRUE(store->hasPendingChanges());

    RawDb raw(dir.file());
    // A second connection sees only committed data. The query succeeding with 0 also shows that
    // opening the store already created the table.
    EXPECT_EQ(raw.text("SELECT count(*) FROM entries"), "0");
    ASSERT_TRUE(store->flush());
    EXPECT_FALSE(store->hasPendingChanges());
    EXPECT_EQ(raw.text("SELECT count(*) FROM entries"), "2");

    store->deleteKey("a");
    // The delete is still pending, so both rows remain visible from outside.
    EXPECT_EQ(raw.text("SELECT count(*) FROM entries"), "2");
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(raw.text("SELECT group_concat(key) FROM entries"), "b");
}

TEST(KeyValueStore, FailedFlushKeepsChangesForTheNextOne) {
    TempDir dir;
    auto store = openStore(dir.file());
    ASSERT_TRUE(store);
    store->setInt("old", 1);
    // `old` must be in the file beforehand, so that the pending delete-all has a row to remove
    // when a flush finally succeeds.
    ASSERT_TRUE(store->flush());

    // Another connection holding the write lock makes the flush fail without waiting.
    RawDb blocker(dir.file());
    // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first write, so the
    // store cannot commit until the ROLLBACK below.
    ASSERT_EQ(blocker.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    // The order matters: the clear comes first, and `new`, set after it, must survive it.
    store->deleteAll();
    store->setInt("new", 2);
    std::vector<FlushStage> stages;
    std::vector<std::string> written;
    // The observer refers to the store and to local variables, so it must be removed before any of
    // them goes away. At the Writing stage it checks that the clear is still part of the pending
    // batch and notes the keys about to be written.
    store->setFlushObserver([&](FlushStage stage) {
        stages.push_back(stage);
        if (stage == FlushStage::Writing) {
            EXPECT_TRUE(store->pendingClearsAll());
            store->forEachPendingChange([&](std::string_view key, const StoreValue&) { written.emplace_back(key); });
        }
    });
    {
        LogCapture capture;
        EXPECT_FALSE(store->flush());
        EXPECT_TRUE(capture.contains("flushing", LogLevel::Error));
        EXPECT_TRUE(store->failing());
        // The same trouble again is not reported a second time.
        store->setInt("newer", 3);
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(capture.count(LogLevel::Error), 1u);
    }
    EXPECT_TRUE(store->hasPendingChanges());
    // A failed flush takes nothing away from readers; the unsaved value is still served from
    // memory.
    EXPECT_EQ(store->getInt("new"), 2);
    ASSERT_EQ(blocker.exec("ROLLBACK"), SQLITE_OK);

    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(store->failing());
    // Each flush reports Writing and then its outcome. Two failures and one success make six
    // stages.
    EXPECT_EQ(stages, (std::vector<FlushStage>{FlushStage::Writing, FlushStage::Failed, FlushStage::Writing,
                                               FlushStage::Failed, FlushStage::Writing, FlushStage::Committed}));
    EXPECT_EQ(written.front(), "new");
    // Removed before the store is destroyed, so that nothing done during destruction can call back
    // through `store`.
    store->setFlushObserver({});
    store.reset();
    auto reopened = openStore(dir.file());
    ASSERT_TRUE(reopened);
    // The delete-all was kept through both failures together with the new values, so the row
    // written at the start is gone.
    EXPECT_FALSE(reopened->has("old"));
    EXPECT_EQ(reopened->getInt("new"), 2);
}

TEST(KeyValueStore, ReadOnlyCopyServesTheFileAndNeverWritesIt) {
    TempDir dir;
    {
        auto store = openStore(dir.file());
        ASSERT_TRUE(store);
        store->setInt("Gold", 120);
        store->setString("name", "frost");
        ASSERT_TRUE(store->flush());
        store->setInt("unflushed", 1);  // written at close: the copy must see it too
    }
    // Measured after the store has closed, when `unflushed` is already in the file.
    const auto sizeBefore = std::filesystem::file_size(dir.file());
    auto copy = KeyValueStore::openReadOnlyCopy(dir.file());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->writable());
    EXPECT_EQ(copy->getInt("Gold"), 120);
    EXPECT_EQ(copy->getString("name"), "frost");
    EXPECT_EQ(copy->getInt("unflushed"), 1);

    copy->setInt("Gold", 500);
    LogCapture capture;
    // A copy with a change counts as failing before any flush is tried, and the refused flush logs
    // no error.
    EXPECT_TRUE(copy->failing());
    EXPECT_FALSE(copy->flush());  // never reported as saved
    EXPECT_EQ(capture.count(LogLevel::Error), 0u);
    EXPECT_EQ(copy->getInt("Gold"), 500);  // play goes on with the change in memory
    // Closed before the file is examined, so that a write made on closing would show up as well.
    copy.reset();
    EXPECT_EQ(std::filesystem::file_size(dir.file()), sizeBefore);
    auto reopened = openStore(dir.file());
    ASSERT_TRUE(reopened);
    // The size alone would miss an overwrite in place; reading 120 and not 500 shows that the
    // content was left alone too.
    EXPECT_EQ(reopened->getInt("Gold"), 120);

    // No file yet: an empty copy; a file that is not a store: none.
    EXPECT_TRUE(KeyValueStore::openReadOnlyCopy(dir.path() / "missing.db"));
    // Unlike a missing file, which gives an empty copy, a file that is present but unreadable must
    // give no copy at all and log an error.
    std::ofstream(dir.path() / "garbage.db") << "not a database at all, just some text";
    LogCapture garbage;
    EXPECT_FALSE(KeyValueStore::openReadOnlyCopy(dir.path() / "garbage.db"));
    EXPECT_TRUE(garbage.contains("cannot read the save store", LogLevel::Error));
}

TEST(KeyValueStore, CheckpointAndCloseEmptyTheJournal) {
    TempDir dir;
    const auto wal = store_files::withSuffix(dir.file(), "-wal");
    // A missing journal counts as empty, because SQLite may delete the file when the last
    // connection closes.
    auto walSize = [&] { return std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0u; };
    auto store = openStore(dir.file());
    ASSERT_TRUE(store);
    // Each pass commits separately, so the journal has grown by the time it is measured.
    for (int i = 0; i < 50; ++i) {
        store->setInt(fmt::format("k{}", i), i);
        ASSERT_TRUE(store->flush());
    }
    EXPECT_GT(walSize(), 0u);
    store->checkpoint();
    // The checkpoint must cut the journal file to zero bytes; copying its pages into the main file
    // without truncating it would not pass.
    EXPECT_EQ(walSize(), 0u);

    // The destructor flushes what is still pending and leaves everything in the main file.
    store->setString("pending", "at exit");
    store.reset();
    EXPECT_EQ(walSize(), 0u);
    RawDb raw(dir.file());
    EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'pending'"), "at exit");
    // The 50 keys from the loop plus `pending`, which was never flushed explicitly.
    EXPECT_EQ(raw.text("SELECT count(*) FROM entries"), "51");
}

TEST(KeyValueStore, BadRowsAreSkippedWithAWarningAndLeftInTheFile) {
    TempDir dir;
    {
        auto store = openStore(dir.file());
        ASSERT_TRUE(store);
        // There is no flush here; closing the store at the end of the scope writes the row and
        // frees the file for the raw inserts.
        store->setInt("good", 7);
    }
    struct BadRow {
        const char* key;
        // Pasted into the INSERT as its last two columns, so it must be SQL text for a type code
        // and a value.
        const char* typeAndValue;
        const char* problem;
    };
    // The wide integer is 2 to the power of 40, past the largest 32-bit int of 2147483647. 1e300
    // is a valid double but far above the largest float, about 3.4e38.
    const BadRow rows[] = {
        {"unknown type", "9, 1", "unknown type code 9"},
        {"type not an integer", "'int', 1", "type code is not an integer"},
        {"fractional type", "1.5, 1", "type code is not an integer"},
        {"int holding text", "1, 'seven'", "does not match"},
        {"int too wide", "1, 1099511627776", "out of range"},
        {"float too large", "2, 1e300", "out of the float range"},
        {"text holding a blob", "3, x'00ff'", "does not match"},
    };
    {
        RawDb raw(dir.file());
        for (const BadRow& row : rows) {
            ASSERT_EQ(raw.exec(fmt::format("INSERT INTO entries VALUES('{}', {})", row.key, row.typeAndValue)),
                      SQLITE_OK);
        }
        // The key itself is a blob here, so the warning cannot name it; it is checked apart from
        // the table's rows.
        ASSERT_EQ(raw.exec("INSERT INTO entries VALUES(x'6b6579', 1, 1)"), SQLITE_OK);
    }

    {
        LogCapture capture;
        auto store = openStore(dir.file());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("good"), 7);
        for (const BadRow& row : rows) {
            SCOPED_TRACE(row.key);
            EXPECT_FALSE(store->has(row.key));
            const auto lines = capture.lines();
            // Level, key and problem must all be found in the same line, so a message about
            // another row cannot satisfy the check.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
                return line.level == LogLevel::Warning &&
                       line.text.find(fmt::format("skipping key '{}'", row.key)) != std::string::npos &&
                       line.text.find(row.problem) != std::string::npos;
            }));
        }
        EXPECT_TRUE(capture.contains("key is not text", LogLevel::Warning));
        // One warning for each of the seven table rows and one for the blob key; the good row
        // causes none.
        EXPECT_EQ(capture.count(LogLevel::Warning), std::size(rows) + 1);

        // Unrelated writes leave the bad rows alone; deleting or setting one of them works.
        store->setInt("good", 8);
        // `has` says false for this key, yet deleting it must still remove the row from the file.
        store->deleteKey("unknown type");
        store->setString("int holding text", "now text");
        ASSERT_TRUE(store->flush());
    }
    RawDb raw(dir.file());
    // The file held nine rows: the good one, seven from the table and the blob key. One was
    // deleted and one overwritten in place, which leaves eight.
    EXPECT_EQ(raw.text("SELECT count(*) FROM entries"), std::to_string(std::size(rows) + 1));
    EXPECT_EQ(raw.text("SELECT count(*) FROM entries WHERE key = 'unknown type'"), "0");
    // The value that could not be read as an int is still stored in full; skipping a row must
    // neither clamp nor drop it.
    EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'int too wide'"), "1099511627776");
    EXPECT_EQ(raw.text("SELECT value FROM entries WHERE key = 'int holding text'"), "now text");
}

// ---- damaged files ---------------------------------------------------------------------------

// Writes a healthy store with enough rows to span several pages and returns its bytes.
std::string healthyStoreBytes(const std::filesystem::path& file) {
    {
        auto store = openStore(file);
        // 400 values of 40 characters come to 16000 bytes before keys and overhead, so the data
        // cannot fit into one 4096 byte page.
        for (int i = 0; i < 400; ++i) store->setString(fmt::format("key{}", i), std::string(40, static_cast<char>('a' + i % 26)));
    }
    // Read after the scope has closed the store, when everything is in the main file. The healthy
    // file stays at the path for the caller to overwrite.
    return readBytes(file);
}

// "progress.db.corrupt-YYYYMMDDTHHMMSS"
bool isAsideName(std::string_view name) {
    constexpr std::string_view kPrefix = "progress.db.corrupt-";
    if (!name.starts_with(kPrefix)) return false;
    name.remove_prefix(kPrefix.size());
    // Eight digits for the date, the T at index 8 and six digits for the time. Only the shape is
    // checked, so an impossible date would pass.
    if (name.size() != 15 || name[8] != 'T') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != 8 && (name[i] < '0' || name[i] > '9')) return false;
    }
    return true;
}

TEST(KeyValueStore, DamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
    struct Case {
        const char* name;
        // Leaves a damaged store at `file`, possibly with companion files.
        std::function<void(const std::filesystem::path& file)> damage;
    };
    auto garbage = [](std::size_t size) {
        std::string bytes(size, '\0');
        // A fixed formula instead of random numbers, so a failure can be repeated exactly. The
        // first byte comes out as 13, which already differs from the start of a SQLite header.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
        return bytes;
    };
    const Case cases[] = {
        {"garbage bytes", [&](const auto& file) { writeBytes(file, garbage(8192)); }},
        {"garbage with journal files",
         [&](const auto& file) {
             writeBytes(file, garbage(8192));
             writeBytes(store_files::withSuffix(file, "-wal"), garbage(4096));
             writeBytes(store_files::withSuffix(file, "-shm"), garbage(32768));
         }},
        {"text file", [](const auto& file) { writeBytes(file, "{\"level\": 3}\n"); }},
        {"truncated inside the header",
         [](const auto& file) { writeBytes(file, healthyStoreBytes(file).substr(0, 60)); }},
        {"truncated database",
         [](const auto& file) {
             std::string bytes = healthyStoreBytes(file);
             // The extra 100 bytes make the cut fall inside a page rather than on a page boundary.
             writeBytes(file, bytes.substr(0, bytes.size() / 2 + 100));
         }},
        {"overwritten page",
         [&](const auto& file) {
             std::string bytes = healthyStoreBytes(file);
             // The same number of bytes goes in as comes out, so the file keeps its length and its
             // header and only content further in is damaged.
             bytes.replace(4096 + 8, 2000, garbage(2000));
             writeBytes(file, bytes);
         }},
        {"table of another layout",
         [](const auto& file) { RawDb(file).exec("CREATE TABLE entries(name TEXT, data BLOB)"); }},
        {"key without primary key",
         [](const auto& file) { RawDb(file).exec("CREATE TABLE entries(key TEXT, type INTEGER, value)"); }},
        {"another program's database",
         [](const auto& file) { RawDb(file).exec("CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('x')"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.file();
        c.damage(file);
        // The bytes are taken before opening, because afterwards the path holds a different, new
        // file.
        const std::string original = readBytes(file);
        const auto wal = store_files::withSuffix(file, "-wal");
        const bool hadWal = std::filesystem::exists(wal);
        const std::string originalWal = hadWal ? readBytes(wal) : std::string();

        {
            LogCapture capture;
            auto store = openStore(file);
            ASSERT_TRUE(store);
            // Some cases start from a healthy store that contained this key; the replacement must
            // not carry over what could still be read.
            EXPECT_FALSE(store->has("key1"));
            store->setInt("fresh", 1);
            ASSERT_TRUE(store->flush());

            std::vector<std::filesystem::path> aside;
            for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
                std::string name = item.path().filename().string();
                // The journal companions are moved under the same base name, so they are left out
                // to count only main files.
                if (name.starts_with("progress.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                    aside.push_back(item.path());
                }
            }
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(isAsideName(aside[0].filename().string())) << aside[0];
            // Moving aside must preserve the file byte for byte, so that it can still be examined
            // or recovered by hand.
            EXPECT_EQ(readBytes(aside[0]), original);
            if (hadWal) {
                EXPECT_EQ(readBytes(store_files::withSuffix(aside[0], "-wal")), originalWal);
            }

            // Asserted rather than expected, because the next line takes the first captured line.
            // The one warning has to name both the old and the new location.
            ASSERT_EQ(capture.count(LogLevel::Warning), 1u);
            const std::string warning = capture.lines().front().text;
            EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
            EXPECT_NE(warning.find(aside[0].string()), std::string::npos) << warning;
        }
        LogCapture capture;
        auto reopened = openStore(file);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->getInt("fresh"), 1);
        // The replacement must be a normal store: a second open finds nothing to move and stays
        // silent.
        EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
    }
}

// ---- single writer ---------------------------------------------------------------------------

void expectLocked(const std::filesystem::path& file) {
    // Opens directly instead of through `openStore`, since the error itself is what gets examined.
    StoreOpenResult second = KeyValueStore::open(file);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().kind, StoreOpenErrorKind::Locked);
    EXPECT_NE(second.error().message.find("is in use by another running instance"), std::string::npos);
    // The message must show the resolved path, whichever spelling was used to open the file.
    EXPECT_NE(second.error().message.find(std::filesystem::canonical(file).string()), std::string::npos)
        << second.error().message;
}

TEST(KeyValueStore, SecondStoreInTheSameProcessIsLockedOut) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "real");
    // A second route to the same directory: a lock keyed on the path as typed would miss it.
    std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    auto first = openStore(dir.path() / "real" / "progress.db");
    ASSERT_TRUE(first);
    first->setInt("mine", 1);

    expectLocked(dir.path() / "real" / "progress.db");
    expectLocked(dir.path() / "link" / "progress.db");
    expectLocked(dir.path() / "real" / "." / "progress.db");

    first.reset();
    // Closing the first store released the lock, and the route through the link reaches the same
    // data.
    auto later = openStore(dir.path() / "link" / "progress.db");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->getInt("mine"), 1);
}

TEST(KeyValueStore, StoreHeldByAnotherProcessIsLockedOut) {
    TempDir dir;
    // Two pipes order the processes: the child reports on `ready` that it has the store, and the
    // parent ends the child's wait on `release`.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The child must close its own copy of this write end. Otherwise its read below would
        // never reach EOF, even after the parent has closed its end.
        close(release[1]);
        StoreOpenResult result = KeyValueStore::open(dir.file());
        char status = result.ok() ? 'R' : 'F';
        if (result.ok()) {
            result.store()->setInt("child", 11);
            result.store()->flush();
        }
        (void)!write(ready[1], &status, 1);
        char ignored;
        (void)!read(release[0], &ignored, 1);  // returns at EOF, when the parent lets go
        // Destroyed explicitly because `_exit` runs no destructors.
        result.takeStore().reset();
        // `_exit` leaves at once, without the exit handlers and without destroying the copied
        // TempDir, so the child does not clean up a directory the parent still uses.
        _exit(0);
    }
    // With this end closed, a child that dies early makes the read below return 0 instead of
    // blocking the test.
    close(ready[1]);
    close(release[0]);
    char status = 0;
    // Waits until the child has opened the store; without this the parent might try the lock first
    // and get it.
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'R');

    expectLocked(dir.file());

    // Closes the last write end, so the child's read returns and it can let go of the store.
    close(release[1]);
    int exitStatus = 0;
    // Waiting for the exit ensures that the lock is free before the parent opens the file.
    ASSERT_EQ(waitpid(child, &exitStatus, 0), child);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    close(ready[0]);
    auto store = openStore(dir.file());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("child"), 11);
}

TEST(KeyValueStore, UnusablePathsFailWithAClearMessage) {
    TempDir dir;
    writeBytes(dir.path() / "plain-file", "x");
    std::filesystem::create_directory(dir.path() / "a-directory");
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string mentions;
    };
    // Joining an empty component leaves a trailing separator, so the path "sub/" has no file name
    // and is refused like the empty path.
    const Case cases[] = {
        {"empty path", "", "does not name a file"},
        {"directory path", dir.path() / "sub" / "", "does not name a file"},
        {"path is a directory", dir.path() / "a-directory", (dir.path() / "a-directory").string() + " is a directory"},
        {"parent is a file", dir.path() / "plain-file" / "progress.db", (dir.path() / "plain-file").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreOpenResult result = KeyValueStore::open(c.file);
        ASSERT_FALSE(result.ok());
        // Unavailable is distinct from Locked, so a caller can tell a bad path from a store that
        // is in use.
        EXPECT_EQ(result.error().kind, StoreOpenErrorKind::Unavailable);
        EXPECT_NE(result.error().message.find(c.mentions), std::string::npos) << result.error().message;
    }
    // The refused opens must leave whatever was in the way as it was: the plain file keeps its
    // content and the directory stays a directory.
    EXPECT_EQ(readBytes(dir.path() / "plain-file"), "x");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a-directory"));
}

TEST(KeyValueStore, OpenCreatesMissingDirectories) {
    TempDir dir;
    const auto file = dir.path() / "one" / "two" / "progress.db";
    {
        auto store = openStore(file);
        ASSERT_TRUE(store);
        store->setInt("x", 1);
    }
    // The first store has already closed and saved at the end of its scope. This temporary one
    // lives until the end of the statement, long enough for the read.
    EXPECT_EQ(openStore(file)->getInt("x"), 1);
}

// ---- default location ------------------------------------------------------------------------

class ScopedEnv {
public:
    // Sets the variable for the lifetime of the object, or removes it when `value` is null. The
    // old value is saved first, as a copy, because changing the environment can invalidate the
    // pointer from `getenv`.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    // A copy would restore the variable a second time, possibly after something else had changed
    // it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_name;
    // Empty when the variable was not set at all, which differs from being set to an empty string;
    // the destructor then unsets it.
    std::optional<std::string> m_old;
};

TEST(KeyValueStore, DefaultDirectoryFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", "/data/x", "/home/p", "/data/x/emberfrost"},
        {"relative XDG_DATA_HOME is ignored", "data/x", "/home/p", "/home/p/.local/share/emberfrost"},
        {"empty XDG_DATA_HOME is ignored", "", "/home/p", "/home/p/.local/share/emberfrost"},
        {"no XDG_DATA_HOME", nullptr, "/home/p", "/home/p/.local/share/emberfrost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are replaced for one pass and restored at its end, so neither the real
        // environment nor the previous case affects the result.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(KeyValueStore::defaultDirectory(), c.expected);
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    std::filesystem::path fallback = KeyValueStore::defaultDirectory();
    // With neither variable set the result depends on the machine, so either outcome is accepted:
    // no directory, or an absolute one with the usual last component. A relative path would not
    // pass.
    EXPECT_TRUE(fallback.empty() || (fallback.is_absolute() && fallback.filename() == "emberfrost")) << fallback;
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(KeyValueStoreInMemory, BehavesLikeTheFileStoreWithoutTouchingDisk) {
    LogCapture capture;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::openInMemory();
    ASSERT_NE(store, nullptr);
    store->setInt("Gold", 5);
    store->setString("CurrentScene", "Forest3");
    // Unlike the changed read-only copy, whose flush returns false, an in-memory store reports
    // success, so callers need no special handling for it.
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->getInt("Gold"), 5);
    EXPECT_EQ(store->getString("CurrentScene"), "Forest3");
    EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace engine
