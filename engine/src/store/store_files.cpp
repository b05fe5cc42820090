/*
 * Guards the save store with a file lock and finds names under which a damaged store can be set
 * aside. The lock is an flock tied to an open descriptor, so the caller keeps the descriptor from
 * lockExclusive and hands it to unlock. For a damaged store, the text from utcStamp goes into
 * asidePath, which tries numbered names until one is free.
 */
#include "store/store_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine::store_files {
namespace {

bool nameTaken(const std::filesystem::path& candidate) {
    std::error_code error;
    // symlink_status so that a dangling link counts as taken: renaming onto it would replace it.
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return true;
    // The companions move with the database, so a free main name is not enough: an existing "-wal"
    // under the new name would be replaced.
    for (std::string_view suffix : kCompanionSuffixes) {
        if (std::filesystem::exists(std::filesystem::symlink_status(withSuffix(candidate, suffix), error))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

LockResult lockExclusive(const std::filesystem::path& lockFile) {
    LockResult result;
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    // Retries only when a signal interrupts the call; LOCK_NB makes a held lock fail at once
    // instead of waiting.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved before close, which may overwrite errno.
        int failure = errno;
        ::close(fd);
        if (failure == EWOULDBLOCK) {
            result.status = LockStatus::Busy;
        } else {
            result.reason = std::strerror(failure);
        }
        return result;
    }
    result.status = LockStatus::Acquired;
    result.fd = fd;
    return result;
}

void unlock(int fd) {
    // Lets a result that never acquired the lock, with fd -1, be passed in.
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

std::string utcStamp(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return std::string(text, length);
}

std::optional<std::filesystem::path> asidePath(const std::filesystem::path& file, std::string_view stamp) {
    const std::string base = file.filename().string() + ".corrupt-" + std::string(stamp);
    constexpr int kMaxTries = 1000;
    for (int n = 0; n < kMaxTries; ++n) {
        // With base "a.db.corrupt-S" the tries run "a.db.corrupt-S", "a.db.corrupt-S-1", and so on
        // to "-999".
        std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        std::filesystem::path candidate = file.parent_path() / name;
        if (!nameTaken(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace engine::store_files
