/*
 * Keeps dates in the key-value store as readable text and turns them back into DateTime values.
 * Writing and reading meet only in the text format, so savedDateText must keep producing what
 * DateTime::parse accepts.
 */
#include "game/meta/saved_date.hpp"

#include "engine/core/log.hpp"
#include "engine/store/key_value_store.hpp"

#include <fmt/format.h>

namespace game {

// Zero-padded from year down to second, so 7 March 2024, 9:05:02 becomes "2024-03-07 09:05:02";
// anything finer than a second is dropped.
std::string savedDateText(engine::DateTime moment) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", moment.year(), moment.month(), moment.day(),
                       moment.hour(), moment.minute(), moment.second());
}

// An absent key gives nullopt, while unreadable text gives DateTime::min(), so callers can tell
// "never saved" from "damaged". The stored text is left as it is.
std::optional<engine::DateTime> readSavedDate(const engine::KeyValueStore& store, std::string_view key) {
    if (!store.has(key)) return std::nullopt;
    const std::string text = store.getString(key);
    if (std::optional<engine::DateTime> parsed = engine::DateTime::parse(text)) return parsed;
    engine::log::warn("Saved date '{}' = '{}' is unreadable; reading it as {}", key, text,
                      savedDateText(engine::DateTime::min()));
    return engine::DateTime::min();
}

engine::DateTime readSavedDateOrMin(const engine::KeyValueStore& store, std::string_view key) {
    return readSavedDate(store, key).value_or(engine::DateTime::min());
}

void writeSavedDate(engine::KeyValueStore& store, std::string_view key, engine::DateTime moment) {
    store.setString(key, savedDateText(moment));
}

}  // namespace game
