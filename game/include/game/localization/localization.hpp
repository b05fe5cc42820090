#pragma once
// The game's translation service: one table of texts per language, the selected language, and
// that choice remembered in the save store under "Language". The table comes from the text
// resource "Language" (XML), or failing that from a one-language file named after the
// language; a comma-separated table can be loaded on request.
//
// The service is class-wide and lives for the whole run. It reads the store and resources of
// the running engine; with no engine, nothing is stored and only loaders given to it are used.
#include "game/localization/translation_tables.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Localization {
public:
    /// Replaces resource loading: given a resource name, returns its text.
    using LoadFunction = std::function<std::optional<std::string>(std::string_view name)>;
    using LanguageListener = std::function<void()>;

    static Localization& instance();

    /// Back to the state before any use (tests; a new run).
    void reset();

    void setLoadFunction(LoadFunction load) { m_loadFunction = std::move(load); }

    /// The language names of the loaded table, in column order. Makes the first load attempt
    /// (for the stored language) if none has been made.
    const std::vector<std::string>& knownLanguages();
    /// The current language; when none is set yet, the stored one (default: the first known
    /// language, or "English") is loaded and selected first.
    const std::string& language();
    /// Selects `value` (ignored when empty or already current) and refreshes every label.
    void setLanguage(std::string_view value);

    /// The text of `key` in the selected language; empty when the key or its text is missing.
    std::string get(std::string_view key);
    /// `get(key)` used as a `{0}`-style pattern. A pattern that does not fit its arguments is
    /// returned as it is.
    std::string format(std::string_view key, const std::vector<std::string>& arguments);
    /// True when either table holds `key` or `key` + " Mobile".
    bool exists(std::string_view key);

    /// Installs a one-language table read from `text` under `languageName`, which becomes the
    /// current language.
    void setOneLanguage(std::string_view languageName, std::string_view text);
    void setOneLanguage(std::string_view languageName, OneLanguageTable table);
    /// Loads a comma-separated table in place of the current one; selects no language.
    /// `sourceName` names the text in messages. False when the text has no usable header.
    bool loadCsv(std::string_view text, std::string_view sourceName = "csv");

    /// Goes up by one at every language change: a component that writes translated texts
    /// itself compares it with the one it wrote them under, without a listener.
    int languageRevision() const { return m_revision; }

    /// Called after every language change; returns an id for `removeLanguageListener`.
    int addLanguageListener(LanguageListener listener);
    void removeLanguageListener(int id);

    /// Where the table came from, for messages ("text/Language.xml").
    static constexpr std::string_view kTableResource = "Language";
    static constexpr std::string_view kLanguageKey = "Language";

private:
    bool loadDictionary(std::string_view value);
    bool loadAndSelect(std::string_view value);
    bool selectLanguage(std::string_view value);
    void ensureLanguage();
    void notifyListeners();
    std::string storedLanguage(std::string_view fallback) const;
    void storeLanguage(std::string_view value) const;
    std::optional<std::string> loadResource(std::string_view name) const;

    LoadFunction m_loadFunction;
    bool m_loadAttempted = false;
    std::vector<std::string> m_languages;
    OneLanguageTable m_oneLanguage;
    TranslationTable m_table;
    int m_languageIndex = -1;
    std::string m_language;

    struct Listener {
        int id;
        LanguageListener call;
    };
    std::vector<Listener> m_listeners;
    int m_nextListenerId = 1;
    int m_revision = 0;
};

/// The selected language's text for a text keyed by its Chinese original, or `chinese` itself
/// when the table has none. Texts built in code (toasts, counters' words) go through this.
std::string translate(std::string_view chinese);
/// As `translate`, then `{0}`-style arguments filled in; a pattern that does not fit them is
/// shown as it is.
std::string translateFormat(std::string_view chinese, const std::vector<std::string>& arguments);

}  // namespace game
