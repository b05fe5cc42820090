#pragma once
// Components that put the translation service on screen: a label that shows the text of its
// key, and the first-run language choice from the desktop's language.
#include "engine/core/component.hpp"

#include <string>
#include <string_view>

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

namespace game {

/// Shows the text of `key` in the current language on the object's Text. Where the language
/// has no text for the key, the label shows the text its scene gave it. Refreshes at its
/// first frame, whenever it is enabled again, and when the language changes while enabled.
class LocalizedLabel : public engine::Component {
public:
    std::string key;

    ~LocalizedLabel() override;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

    /// Looks the key up again and shows the answer.
    void onLocalize();
    /// Shows `text` unless it is empty.
    void setValue(std::string_view text);

private:
    void stopListening();

    std::string m_sceneText;
    bool m_started = false;
    int m_listenerId = 0;
};

/// Picks the language from the desktop's on the first run (nothing stored yet): Portuguese,
/// Vietnamese and Chinese get their own table column, anything else English. A language the
/// player chose is kept.
class LanguageChooser : public engine::Component {
public:
    void awake() override;

    /// The table's name for a desktop language code.
    static std::string_view languageForCode(std::string_view code);
    /// The language a first run starts in: the desktop's when the table has a column for it,
    /// else English. Selecting a language the table lacks would clear the table and leave
    /// every label in the scenes' Chinese, which no Portuguese or Vietnamese player reads
    /// better than English.
    static std::string firstRunLanguage(std::string_view code);
};

void registerLocalizationComponents(engine::ComponentRegistry& registry);

}  // namespace game
