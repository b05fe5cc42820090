// A writer killed at any moment leaves a healthy store holding everything it had flushed.
#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"
#include "store_test_support.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

namespace engine {
namespace {

using store_test::openStore;
using store_test::RawDb;
using store_test::TempDir;

constexpr int kBatchSize = 40;

std::string batchKey(int batch, int item) { return fmt::format("b{}.{}", batch, item); }

// Text whose length varies, so that rewriting it changes the row size.
std::string note(int batch) { return fmt::format("batch {}{}", batch, std::string(batch % 50, '.')); }

// Child side: from the batch after the stored "last", writes batches one flush each and
// reports every flushed batch number on `report`. Checkpoints now and then so that a kill can
// also land inside one. Runs until killed (bounded in case the parent is gone).
[[noreturn]] void writeBatchesUntilKilled(const std::filesystem::path& file, int report) {
    log::setConsoleLevel(LogLevel::Error);
    StoreOpenResult result = KeyValueStore::open(file);
    if (!result.ok()) _exit(3);
    KeyValueStore& store = *result.store();
    int first = store.getInt("last", -1) + 1;
    for (int batch = first; batch < first + 100000; ++batch) {
        for (int item = 0; item < kBatchSize; ++item) store.setInt(batchKey(batch, item), batch * 1000 + item);
        store.setInt("last", batch);
        store.setString("note", note(batch));
        if (!store.flush()) _exit(4);
        if (write(report, &batch, sizeof batch) != sizeof batch) _exit(5);
        if (batch % 7 == 0) store.checkpoint();
    }
    _exit(0);
}

// Checks that batches 0..last are complete and nothing of a later batch exists.
void expectBatchesUpTo(const KeyValueStore& store, int last) {
    EXPECT_EQ(store.getInt("last", -1), last);
    EXPECT_EQ(store.getString("note"), note(last));
    for (int batch = 0; batch <= last + 1; ++batch) {
        int present = 0;
        for (int item = 0; item < kBatchSize; ++item) {
            const std::string key = batchKey(batch, item);
            if (!store.has(key)) continue;
            ++present;
            EXPECT_EQ(store.getInt(key), batch * 1000 + item) << key;
        }
        EXPECT_EQ(present, batch <= last ? kBatchSize : 0) << "batch " << batch;
    }
}

std::uint32_t killSeed() {
    if (const char* fixed = std::getenv("EMBERFROST_KILL_SEED")) return static_cast<std::uint32_t>(std::strtoul(fixed, nullptr, 10));
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

TEST(KeyValueStoreKill, KilledWriterLosesNothingItFlushed) {
    const std::uint32_t seed = killSeed();
    std::cout << "kill test seed " << seed << " (set EMBERFROST_KILL_SEED to repeat)\n";
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 random(seed);
    TempDir dir;
    int lastReported = -1;

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeBatchesUntilKilled(dir.file(), fds[1]);
        }
        close(fds[1]);

        int batch = -1;
        // Wait for the first flush so that the kill lands while the writer is busy.
        ASSERT_EQ(read(fds[0], &batch, sizeof batch), static_cast<ssize_t>(sizeof batch));
        lastReported = batch;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exited with " << status;
        while (read(fds[0], &batch, sizeof batch) == static_cast<ssize_t>(sizeof batch)) lastReported = batch;
        close(fds[0]);

        {
            RawDb raw(dir.file());
            EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
        }
        LogCapture capture;
        auto store = openStore(dir.file());
        ASSERT_TRUE(store);
        EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
        // The batch after the last report may have committed just before the kill.
        int last = store->getInt("last", -1);
        EXPECT_TRUE(last == lastReported || last == lastReported + 1) << last << " vs reported " << lastReported;
        expectBatchesUpTo(*store, last);
        std::cout << "round " << round << ": killed after batch " << lastReported << ", store holds up to " << last
                  << "\n";
    }
    for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(item.path().filename().string().find("corrupt"), std::string::npos) << item.path();
    }
}

TEST(KeyValueStoreKill, UnflushedChangesOfAKilledProcessAreAbsent) {
    TempDir dir;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StoreOpenResult result = KeyValueStore::open(dir.file());
        if (!result.ok()) _exit(3);
        KeyValueStore& store = *result.store();
        store.setInt("flushed", 1);
        store.setString("text", "kept");
        if (!store.flush()) _exit(4);
        store.setInt("flushed", 99);
        store.setInt("unflushed", 2);
        store.deleteKey("text");
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << status;

    auto store = openStore(dir.file());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("flushed"), 1);
    EXPECT_EQ(store->getString("text"), "kept");
    EXPECT_FALSE(store->has("unflushed"));
}

}  // namespace
}  // namespace engine
