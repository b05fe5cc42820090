/*
 * Tests the file helpers beneath the save store: the UTC stamp, the free name chosen for setting a
 * damaged database aside, and the exclusive lock file. The name tests pass a fixed stamp to
 * asidePath, so their results do not depend on the clock. Everything touching the disk works in
 * its own temporary directory, removed when the TempDir goes out of scope.
 */
#include "store/store_files.hpp"

#include "store_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using store_test::TempDir;
using store_test::writeBytes;

TEST(StoreFiles, UtcStampIsCompactIso8601) {
    // 2024-02-29 23:05:09 UTC, a leap day late in the evening so that a local-time slip shows.
    const auto time = std::chrono::system_clock::time_point(std::chrono::seconds(1709247909));
    EXPECT_EQ(store_files::utcStamp(time), "20240229T230509");
    // The epoch has one-digit month and day and a zero time, so this also pins the zero padding.
    EXPECT_EQ(store_files::utcStamp(std::chrono::system_clock::time_point()), "19700101T000000");
}

TEST(StoreFiles, AsideNameSkipsNamesTakenByAFileOrItsCompanions) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::string expected;
    };
    const Case cases[] = {
        {"free", {}, "progress.db.corrupt-20240101T000000"},
        {"taken", {"progress.db.corrupt-20240101T000000"}, "progress.db.corrupt-20240101T000000-1"},
        {"journal of the name taken", {"progress.db.corrupt-20240101T000000-wal"},
         "progress.db.corrupt-20240101T000000-1"},
        {"several taken",
         {"progress.db.corrupt-20240101T000000", "progress.db.corrupt-20240101T000000-1",
          "progress.db.corrupt-20240101T000000-2-shm"},
         "progress.db.corrupt-20240101T000000-3"},
        {"other stamps do not matter", {"progress.db.corrupt-20231231T235959"}, "progress.db.corrupt-20240101T000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case keeps the names of one case from counting as taken in the
        // next.
        TempDir dir;
        for (const std::string& name : c.existing) writeBytes(dir.path() / name, "x");
        std::optional<std::filesystem::path> aside = store_files::asidePath(dir.file(), "20240101T000000");
        ASSERT_TRUE(aside);
        EXPECT_EQ(*aside, dir.path() / c.expected);
    }
}

TEST(StoreFiles, DanglingLinkCountsAsTaken) {
    TempDir dir;
    // A check that follows links would report this name as free because its target does not exist.
    // The link itself has to count.
    std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "progress.db.corrupt-20240101T000000");
    EXPECT_EQ(store_files::asidePath(dir.file(), "20240101T000000"),
              dir.path() / "progress.db.corrupt-20240101T000000-1");
}

TEST(StoreFiles, LockIsExclusivePerOpenAndReleasedOnUnlock) {
    TempDir dir;
    const auto lockFile = dir.path() / "progress.db.lock";
    store_files::LockResult first = store_files::lockExclusive(lockFile);
    ASSERT_EQ(first.status, store_files::LockStatus::Acquired);
    // The second attempt comes from the same process, so the lock must belong to each open. A lock
    // owned by the whole process would be granted again here.
    EXPECT_EQ(store_files::lockExclusive(lockFile).status, store_files::LockStatus::Busy);
    store_files::unlock(first.fd);
    store_files::LockResult again = store_files::lockExclusive(lockFile);
    EXPECT_EQ(again.status, store_files::LockStatus::Acquired);
    store_files::unlock(again.fd);

    // The parent directory does not exist, so the lock file cannot be created. That must be told
    // apart from Busy, and carry a reason.
    store_files::LockResult missingDir = store_files::lockExclusive(dir.path() / "absent" / "x.lock");
    EXPECT_EQ(missingDir.status, store_files::LockStatus::Failed);
    EXPECT_FALSE(missingDir.reason.empty());
}

}  // namespace
}  // namespace engine
