/*
 * Keeps the game's translated texts in one shared object and looks them up by key. Texts come
 * either from a table with one column per language or from a map for a single language;
 * m_languageIndex tells which, with -1 meaning the map. The first lookup loads and selects the
 * stored language: ensureLanguage, setLanguage, loadAndSelect, then loadDictionary and
 * selectLanguage. A change of language stores the new choice and then calls the listeners. An
 * empty result from get() means there is no translation, and callers put their own fallback in its
 * place.
 */
#include "game/localization/localization.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resources.hpp"
#include "engine/store/key_value_store.hpp"

#include <fmt/args.h>

namespace game {
namespace {

// True when every place in `pattern` is a plain "{}" or "{0}": a format specifier in a translated
// text ("{0:999999999}") could ask for a padding of any size.
bool plainPlaces(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') continue;
        // A doubled brace is a literal one, so both characters are skipped and do not open a
        // place.
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            ++i;
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) return true;  // the formatter refuses it
        // Only digits or nothing may stand between the braces: "{}" and "{12}" pass, while
        // "{0:>5}" fails on the colon and "{name}" on its first letter.
        if (pattern.substr(i + 1, close - i - 1).find_first_not_of("0123456789") != std::string_view::npos) return false;
        i = close;
    }
    return true;
}

// `pattern` with `{0}`-style arguments filled in; a pattern that does not fit them is returned
// as it is.
std::string fillPattern(const std::string& pattern, std::string_view key, const std::vector<std::string>& arguments) {
    if (!plainPlaces(pattern)) {
        engine::log::warn("Localization: the text of '{}' has a place other than {{0}}, {{1}}...; shown as it is", key);
        return pattern;
    }
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const std::string& argument : arguments) store.push_back(argument);
    try {
        // vformat throws when a place has no value, such as "{1}" with a single argument, and the
        // catch below turns that into the raw pattern. Surplus arguments are ignored.
        return fmt::vformat(pattern, store);
    } catch (const fmt::format_error& error) {
        engine::log::warn("Localization: the text of '{}' is not a pattern for {} values ({})", key, arguments.size(), error.what());
        return pattern;
    }
}

constexpr std::string_view kDefaultLanguage = "English";
constexpr std::string_view kKeyRow = "KEY";
constexpr std::string_view kMobileSuffix = " Mobile";

void reportProblems(std::string_view source, const std::vector<TableProblem>& problems) {
    for (const TableProblem& problem : problems) {
        if (problem.line > 0) engine::log::error("{}:{}: {}", source, problem.line, problem.message);
        else engine::log::error("{}: {}", source, problem.message);
    }
}

}  // namespace

Localization& Localization::instance() {
    static Localization localization;
    return localization;
}

// Listeners, their ids and the revision survive a reset. Clearing m_loadAttempted lets the next
// lookup load everything again.
void Localization::reset() {
    m_loadFunction = nullptr;
    m_loadAttempted = false;
    m_languages.clear();
    m_oneLanguage.clear();
    m_table = {};
    m_languageIndex = -1;
    m_language.clear();
}

std::optional<std::string> Localization::loadResource(std::string_view name) const {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (engine == nullptr || engine->resources() == nullptr) return std::nullopt;
    std::string error;
    return engine->resources()->loadText(name, error);
}

std::string Localization::storedLanguage(std::string_view fallback) const {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (engine == nullptr) return std::string(fallback);
    return engine->store().getString(kLanguageKey, std::string(fallback));
}

void Localization::storeLanguage(std::string_view value) const {
    if (engine::Engine* engine = engine::Engine::tryCurrent()) engine->store().setString(kLanguageKey, value);
}

// Tries the table with all languages first and, failing that, a resource named after the language
// itself. True means that one of the two is now in memory; a table still needs selectLanguage,
// while setOneLanguage has already selected its language.
bool Localization::loadDictionary(std::string_view value) {
    std::optional<std::string> tableText;
    if (!m_loadAttempted) {
        tableText = m_loadFunction ? m_loadFunction("Localization") : loadResource(kTableResource);
        // Set even when nothing was loaded, so that a missing table is not asked for again at
        // every lookup.
        m_loadAttempted = true;
    }
    if (tableText) {
        std::vector<TableProblem> problems;
        std::optional<TranslationTable> table = readXmlTable(*tableText, problems);
        reportProblems("text/Language.xml", problems);
        if (table) {
            m_table = std::move(*table);
            m_languages = m_table.languages;
            return true;
        }
    }
    if (value.empty()) return false;
    if (m_loadFunction) {
        m_loadFunction(value);
        return false;
    }
    std::optional<std::string> oneLanguage = loadResource(value);
    if (!oneLanguage || oneLanguage->empty()) return false;
    setOneLanguage(value, *oneLanguage);
    return true;
}

bool Localization::loadAndSelect(std::string_view value) {
    if (!value.empty()) {
        // Rows already in memory are reused, so switching between columns of one table reads no
        // resource.
        if (m_table.rows.empty() && !loadDictionary(value)) return false;
        if (selectLanguage(value)) return true;
    }
    // A text for one language brings no KEY row, so selectLanguage has just returned false for it;
    // the filled map is what shows that the load worked.
    if (!m_oneLanguage.empty()) return true;
    m_table.rows.clear();
    m_oneLanguage.clear();
    if (value.empty()) {
        if (engine::Engine* engine = engine::Engine::tryCurrent()) engine->store().deleteKey(kLanguageKey);
    }
    return false;
}

// The KEY row lists the language names in column order. With the cells "English" and "Chinese",
// asking for "Chinese" gives index 1, and get() then reads cell 1 of every row it finds. Names
// must match exactly, including case.
bool Localization::selectLanguage(std::string_view value) {
    // Dropped before the search, so a language without a column leaves get() on the
    // single-language map and not on the previous column.
    m_languageIndex = -1;
    const auto keyRow = m_table.rows.find(kKeyRow);
    if (keyRow == m_table.rows.end()) return false;
    const std::vector<std::string>& names = keyRow->second;
    for (std::size_t column = 0; column < names.size(); ++column) {
        if (names[column] != value) continue;
        m_oneLanguage.clear();
        m_languageIndex = static_cast<int>(column);
        m_language = std::string(value);
        storeLanguage(value);
        return true;
    }
    return false;
}

const std::vector<std::string>& Localization::knownLanguages() {
    if (!m_loadAttempted) loadDictionary(storedLanguage(kDefaultLanguage));
    return m_languages;
}

// Selects a language on first use without calling the listeners. When nothing can be loaded
// m_language stays empty, and the next call tries again.
const std::string& Localization::language() {
    if (m_language.empty()) {
        const std::string stored = storedLanguage(m_languages.empty() ? kDefaultLanguage : std::string_view(m_languages.front()));
        loadAndSelect(stored);
        engine::log::info("Language: {}", m_language);
    }
    return m_language;
}

// The name is kept even if its texts fail to load, so asking again for the same language does
// nothing. Listeners run last and already read the new texts. A listener's get() can come back
// here through ensureLanguage, and the equality test then ends the recursion.
void Localization::setLanguage(std::string_view value) {
    if (value.empty() || value == m_language) return;
    m_language = std::string(value);
    loadAndSelect(value);
    notifyListeners();
}

void Localization::ensureLanguage() {
    if (!m_loadAttempted) setLanguage(storedLanguage(kDefaultLanguage));
}

std::string Localization::get(std::string_view key) {
    ensureLanguage();
    if (m_languageIndex >= 0) {
        const auto row = m_table.rows.find(key);
        // A row may hold fewer cells than there are languages: with index 2 and a row of two cells
        // the answer is empty, the same as for an unknown key.
        if (row != m_table.rows.end() && static_cast<std::size_t>(m_languageIndex) < row->second.size()) {
            return row->second[static_cast<std::size_t>(m_languageIndex)];
        }
        return {};
    }
    const auto entry = m_oneLanguage.find(key);
    return entry != m_oneLanguage.end() ? entry->second : std::string();
}

std::string Localization::format(std::string_view key, const std::vector<std::string>& arguments) {
    return fillPattern(get(key), key, arguments);
}

// Also true when only the variant with the suffix is present: "Jump" exists if "Jump Mobile" does.
// The test looks at keys alone, so the cell for the current language may still be empty.
bool Localization::exists(std::string_view key) {
    ensureLanguage();
    const std::string mobile = std::string(key) + std::string(kMobileSuffix);
    return m_table.rows.contains(mobile) || m_oneLanguage.contains(mobile) || m_table.rows.contains(key) ||
           m_oneLanguage.contains(key);
}

void Localization::setOneLanguage(std::string_view languageName, std::string_view text) {
    setOneLanguage(languageName, readOneLanguageTable(text));
}

void Localization::setOneLanguage(std::string_view languageName, OneLanguageTable table) {
    m_language = std::string(languageName);
    storeLanguage(languageName);
    m_oneLanguage = std::move(table);
    // Lets a later knownLanguages() still try the full table, although one language is already in
    // use.
    m_loadAttempted = false;
    m_languageIndex = -1;
    m_languages = {std::string(languageName)};
}

// A text that cannot be read leaves the current table untouched. The selected column number is not
// changed here, and the rows now present make loadAndSelect skip its own loading.
bool Localization::loadCsv(std::string_view text, std::string_view sourceName) {
    std::vector<TableProblem> problems;
    std::optional<TranslationTable> table = readCsvTable(text, problems);
    reportProblems(sourceName, problems);
    if (!table) return false;
    m_table = std::move(*table);
    m_languages = m_table.languages;
    return true;
}

int Localization::addLanguageListener(LanguageListener listener) {
    const int id = m_nextListenerId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void Localization::removeLanguageListener(int id) {
    std::erase_if(m_listeners, [id](const Listener& listener) { return listener.id == id; });
}

void Localization::notifyListeners() {
    ++m_revision;
    // A listener may add or remove listeners: walk a snapshot of the ids.
    std::vector<int> ids;
    ids.reserve(m_listeners.size());
    for (const Listener& listener : m_listeners) ids.push_back(listener.id);
    for (int id : ids) {
        // Looked up again for each call, because an earlier listener may have removed this one or
        // made the vector move its elements. With ids 1, 2 and 3, if 1 removes 2, then 3 is still
        // called; a listener added meanwhile waits for the next change.
        const auto found = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const Listener& l) { return l.id == id; });
        if (found == m_listeners.end()) continue;
        // Called through a copy: a listener that removes itself would otherwise destroy the
        // function while it is running.
        LanguageListener call = found->call;
        call();
    }
}

std::string translate(std::string_view chinese) {
    std::string text = Localization::instance().get(chinese);
    if (text.empty()) text = std::string(chinese);
    return text;
}

// Unlike format(), a key without a translation serves as the pattern itself: "{0} / {1}" with "2"
// and "5" gives "2 / 5".
std::string translateFormat(std::string_view chinese, const std::vector<std::string>& arguments) {
    return fillPattern(translate(chinese), chinese, arguments);
}

}  // namespace game
