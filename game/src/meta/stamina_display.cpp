/*
 * Shows the number of lives and the time to the next one. update() polls the LivesManager every
 * frame but sets a text only when its content would change, which it tells from the m_shown values
 * of the last redraw.
 */
#include "game/meta/stamina_display.hpp"

#include "game/localization/localization.hpp"

#include "packages/lives/lives.hpp"
#include "packages/lives/lives_manager.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/ui/text.hpp"

#include <fmt/format.h>

#include <cmath>

namespace game {
namespace {

// Both markers are negative, so they can share one variable with countdowns of zero or more
// seconds.
constexpr long long kFull = -1;
constexpr long long kUnlimited = -3;

}  // namespace

void StaminaDisplay::update() {
    if (!livesManager) return;
    const int count = livesManager->lives();
    const int maximum = livesManager->maxLives;
    if (countText && (count != m_shownCount || maximum != m_shownMax)) {
        m_shownCount = count;
        m_shownMax = maximum;
        countText->setText(fmt::format("{}/{}", count, maximum));
    }
    if (!timeText) return;
    // Unlimited lives win over the count, and a count at or above the maximum keeps kFull.
    // Otherwise the time is rounded up to whole seconds: 12.3 becomes 13, so the text changes
    // about once a second.
    long long seconds = kFull;
    if (livesManager->isUnlimited()) seconds = kUnlimited;
    else if (count < maximum) seconds = static_cast<long long>(std::ceil(livesManager->secondsToNextLife()));
    // "Full" is a word: a language change redraws it.
    const int revision = Localization::instance().languageRevision();
    if (seconds == m_shownSeconds && revision == m_shownRevision) return;
    m_shownRevision = revision;
    m_shownSeconds = seconds;
    if (seconds == kUnlimited) timeText->setText(translate(unlimitedText));
    else if (seconds == kFull) timeText->setText(translate(fullText));
    else timeText->setText(packages::Lives::formatCountdown(static_cast<double>(seconds)));
}

void registerStaminaDisplay(engine::ComponentRegistry& registry) {
    registry.add<StaminaDisplay>("StaminaDisplay")
        .field("livesManager", &StaminaDisplay::livesManager)
        .field("countText", &StaminaDisplay::countText)
        .field("timeText", &StaminaDisplay::timeText)
        .field("fullText", &StaminaDisplay::fullText)
        .field("unlimitedText", &StaminaDisplay::unlimitedText);
}

}  // namespace game
