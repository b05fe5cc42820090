/*
 * Opens the save store with a read-only fallback, then reports what becomes of its flushes.
 * openSaveStore comes first; the store it returns goes to watchSaveStore, which hooks a scene
 * listener and a flush observer. Those two callbacks share one notice state, so whichever first
 * finds a toast panel shows the warning and the other stays quiet. The observer also numbers the
 * flushes and, when asked, writes them to the trace.
 */
#include "save_store.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/localization/localization.hpp"
#include "game/services/toast_manager.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace app {
namespace fs = std::filesystem;

namespace {

// This text goes through game::translate before it is shown.
constexpr std::string_view kCannotSave = "无法保存进度，游戏继续";

// Appends whole lines to a file with one write each: nothing waits in a buffer.
class TraceFile {
public:
    // Takes ownership of an open descriptor; copying is deleted because two owners would close it
    // twice.
    explicit TraceFile(int fd) : m_fd(fd) {}
    ~TraceFile() { ::close(m_fd); }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    void writeLine(std::string line) {
        line += '\n';
        std::string_view rest = line;
        // A write may take only part of the line: if 60 of 100 bytes go out, the next pass sends
        // the other 40. An interrupted call is retried; any other failure drops the rest of the
        // line.
        while (!rest.empty()) {
            ssize_t written = ::write(m_fd, rest.data(), rest.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
    }

private:
    int m_fd;
};

// Must run while the changes are still pending, so the observer calls it at the Writing stage. The
// inner key gives the type: an int 5 under "Coins" becomes "set":{"Coins":{"i":5}}, and a value
// that is no int, float or string is listed as deleted.
nlohmann::json describeChanges(const engine::KeyValueStore& store, long long sequence) {
    nlohmann::json set = nlohmann::json::object();
    nlohmann::json deleted = nlohmann::json::array();
    store.forEachPendingChange([&](std::string_view key, const engine::StoreValue& value) {
        std::string name(key);
        if (const int* number = std::get_if<int>(&value)) set[name] = {{"i", *number}};
        else if (const float* real = std::get_if<float>(&value)) set[name] = {{"f", *real}};
        else if (const std::string* text = std::get_if<std::string>(&value)) set[name] = {{"s", *text}};
        else deleted.push_back(name);
    });
    return {{"flush", sequence}, {"stage", "writing"}, {"clear", store.pendingClearsAll()}, {"set", set},
            {"delete", deleted}};
}

}  // namespace

std::unique_ptr<engine::KeyValueStore> openSaveStore(const fs::path& dataDir, std::string& error) {
    const fs::path file = dataDir / engine::kStoreFileName;
    engine::StoreOpenResult opened = engine::KeyValueStore::open(file);
    if (opened) return opened.takeStore();
    // A lock means another instance holds the store, so this stops here instead of falling back to
    // a copy.
    if (opened.error().kind == engine::StoreOpenErrorKind::Locked) {
        error = opened.error().message;
        return nullptr;
    }
    // The folder (or the file) cannot be written: play on with what is saved there.
    std::unique_ptr<engine::KeyValueStore> copy = engine::KeyValueStore::openReadOnlyCopy(file);
    if (!copy) {
        // Reports why the normal open failed, not why the copy did.
        error = opened.error().message;
        return nullptr;
    }
    engine::log::error("{}; progress made in this run cannot be saved", opened.error().message);
    return copy;
}

bool watchSaveStore(engine::Engine& engine, engine::KeyValueStore& store, const std::optional<std::string>& traceFile,
                    std::string& error) {
    std::shared_ptr<TraceFile> trace;
    if (traceFile) {
        // Appending keeps the lines of earlier runs, while flush numbers start again from 1 in
        // each run.
        int fd = ::open(traceFile->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = "cannot open the store trace " + *traceFile + ": " + std::strerror(errno);
            // Nothing has been hooked up yet, so a failed call leaves the engine and store
            // unwatched.
            return false;
        }
        trace = std::make_shared<TraceFile>(fd);
    }
    // The notice waits for a scene with a toast panel when there is none yet (at start).
    enum class Notice { NotNeeded, Waiting, Shown };
    // Moves from NotNeeded to Waiting to Shown and not back, which limits the toast to one per
    // call.
    auto notice = std::make_shared<Notice>(store.writable() ? Notice::NotNeeded : Notice::Waiting);
    auto showNotice = [notice] {
        if (*notice != Notice::Waiting || !game::ToastMgr::tryInstance()) return;
        *notice = Notice::Shown;
        game::ToastMgr::show(game::translate(kCannotSave));
    };
    engine.addSceneActivatedListener([showNotice](engine::Scene&) { showNotice(); });
    auto sequence = std::make_shared<long long>(0);
    store.setFlushObserver([&store, trace, notice, showNotice, sequence](engine::FlushStage stage) {
        // Raised only at Writing, so the outcome line carries the same number as the line with its
        // changes.
        if (stage == engine::FlushStage::Writing) ++*sequence;
        if (trace) {
            if (stage == engine::FlushStage::Writing) {
                trace->writeLine(describeChanges(store, *sequence).dump());
            } else {
                bool committed = stage == engine::FlushStage::Committed;
                trace->writeLine(nlohmann::json{{"flush", *sequence}, {"stage", committed ? "committed" : "failed"}}.dump());
            }
        }
        // Once Shown, later failures leave the state alone and bring no second toast.
        if (stage == engine::FlushStage::Failed && *notice == Notice::NotNeeded) *notice = Notice::Waiting;
        showNotice();
    });
    return true;
}

}  // namespace app
