#pragma once
// The save store of a run: opened from the data folder, or, when that folder cannot be
// written, as a read-only copy so that play goes on with the progress already saved. The
// player is told once per run when progress cannot be saved (a read-only folder, a full disk).
#include "engine/store/key_value_store.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

/// Opens the store in `dataDir`. A folder that cannot be written gives a read-only copy (the
/// reason is logged); a store held by another running instance, or a file that cannot be read
/// at all, gives null with `error` set.
std::unique_ptr<engine::KeyValueStore> openSaveStore(const std::filesystem::path& dataDir, std::string& error);

/// Watches the store's flushes: the first failure of the run (or a read-only store) shows the
/// "cannot save" toast once, as soon as a scene with a toast panel is up,
/// and with `traceFile` every flush is appended to that file as JSON lines (one before the
/// write with its changes, one after with the outcome), each written straight to the file so
/// a killed process leaves every line it reported. False with `error` set when the trace file
/// cannot be opened.
bool watchSaveStore(engine::Engine& engine, engine::KeyValueStore& store, const std::optional<std::string>& traceFile, std::string& error);

}  // namespace app
