#pragma once
// File-level helpers of the save store: the single-writer lock and the names under which a
// damaged store is kept aside.
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::store_files {

/// Files SQLite keeps beside a database; they belong to it and move with it.
inline constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

enum class LockStatus { Acquired, Busy, Failed };

struct LockResult {
    LockStatus status = LockStatus::Failed;
    int fd = -1;         ///< open descriptor holding the lock when Acquired
    std::string reason;  ///< system error text when Failed
};

/// Takes an exclusive, non-blocking flock on `lockFile` (created if missing). The lock belongs
/// to the returned descriptor: a second call in the same process gets Busy too.
LockResult lockExclusive(const std::filesystem::path& lockFile);

/// Releases the lock and closes the descriptor. The lock file stays: removing it would let a
/// process that opened it a moment earlier lock a file nobody else can see any more.
void unlock(int fd);

/// "YYYYMMDDTHHMMSS" in UTC.
std::string utcStamp(std::chrono::system_clock::time_point time);

/// `<name>.corrupt-<stamp>` beside `file`, or `...-<stamp>-<n>` with the smallest n >= 1 when
/// that name, or the same name with a companion suffix, is taken. Empty when no free name is
/// found within a sane number of tries.
std::optional<std::filesystem::path> asidePath(const std::filesystem::path& file, std::string_view stamp);

/// `path` with `suffix` appended to its file name.
std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix);

}  // namespace engine::store_files
