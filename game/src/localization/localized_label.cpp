/*
 * Shows translated texts on labels and picks the language of the first run. A label remembers its
 * scene text as a fallback, listens to Localization while it is enabled, and reads its key again
 * at each change of language. The chooser acts only while no language is stored.
 */
#include "game/localization/localized_label.hpp"

#include "game/localization/binding_label.hpp"
#include "game/localization/localization.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/system_language.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/text.hpp"

#include <algorithm>

namespace game {

// The registered listener captures this, so it must be gone before the label is.
LocalizedLabel::~LocalizedLabel() { stopListening(); }

void LocalizedLabel::awake() {
    if (const engine::Text* text = gameObject().getComponent<engine::Text>()) m_sceneText = text->text;
}

void LocalizedLabel::start() {
    m_started = true;
    onLocalize();
}

void LocalizedLabel::onEnable() {
    if (m_listenerId == 0) {
        m_listenerId = Localization::instance().addLanguageListener([this] { onLocalize(); });
    }
    // Before start() this is skipped, since start() sets the text itself. On later enables it
    // catches up with a language changed while the label was not listening.
    if (m_started) onLocalize();
}

void LocalizedLabel::onDisable() { stopListening(); }

void LocalizedLabel::stopListening() {
    if (m_listenerId == 0) return;
    Localization::instance().removeLanguageListener(m_listenerId);
    m_listenerId = 0;
}

void LocalizedLabel::onLocalize() {
    if (key.empty()) return;
    const std::string text = Localization::instance().get(key);
    setValue(text.empty() ? std::string_view(m_sceneText) : std::string_view(text));
}

void LocalizedLabel::setValue(std::string_view value) {
    if (value.empty()) return;
    if (engine::Text* text = gameObject().getComponent<engine::Text>()) text->setText(std::string(value));
}

std::string_view LanguageChooser::languageForCode(std::string_view code) {
    if (code == "pt") return "Portuguese";
    if (code == "vi") return "VietNamese";
    if (code == "zh") return "Chinese";
    return "English";
}

std::string LanguageChooser::firstRunLanguage(std::string_view code) {
    const std::string_view wanted = languageForCode(code);
    const std::vector<std::string>& known = Localization::instance().knownLanguages();
    // With no known list the wanted name is kept, as its own resource may still load. With a list
    // of "English" and "Chinese", code "pt" wants "Portuguese" and gets "English".
    if (known.empty() || std::find(known.begin(), known.end(), wanted) != known.end()) return std::string(wanted);
    engine::log::info("Language: the table has no {} column; starting in English", wanted);
    return "English";
}

void LanguageChooser::awake() {
    if (engine::Engine::current().store().has(Localization::kLanguageKey)) return;
    // A successful selection stores the language, which makes the next run return above.
    Localization::instance().setLanguage(firstRunLanguage(engine::systemLanguage()));
}

void registerLocalizationComponents(engine::ComponentRegistry& registry) {
    registry.add<LocalizedLabel>("UICustomLocalize").field("key", &LocalizedLabel::key).operation("OnLocalize", &LocalizedLabel::onLocalize);
    registry.add<LanguageChooser>("Languagemanager");
    registerBindingLabel(registry);
}

}  // namespace game
