#pragma once
// Dates kept in the save store as ISO-8601 text, "2026-12-22 19:30:00". Reading never throws:
// a missing value and an unreadable one both read as the smallest date, 0001-01-01 00:00:00,
// and an unreadable one is logged with its key so that a damaged save is visible.
#include "engine/core/date_time.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

/// "yyyy-MM-dd HH:mm:ss", whole seconds (a fraction is dropped).
std::string savedDateText(engine::DateTime moment);

/// The date stored under `key`; nullopt when the key is absent. Text that does not parse is
/// logged as a warning and reads as DateTime::min().
std::optional<engine::DateTime> readSavedDate(const engine::KeyValueStore& store, std::string_view key);

/// As readSavedDate, with an absent key also reading as DateTime::min().
engine::DateTime readSavedDateOrMin(const engine::KeyValueStore& store, std::string_view key);

/// Stores `moment` under `key` as savedDateText (without flushing).
void writeSavedDate(engine::KeyValueStore& store, std::string_view key, engine::DateTime moment);

}  // namespace game
