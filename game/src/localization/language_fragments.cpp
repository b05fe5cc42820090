/*
 * Merges XML fragments of translated rows into one language table, or reports what is wrong with
 * them. mergeLanguageFragments() feeds the fragments to a Merger, whose add() parses one and
 * passes its rows to addRow(), and finish() writes the table. Problems are collected with file and
 * line while the work goes on, so one run can report many, but a single error means no XML at all.
 * Because repeated keys must agree and rows are written sorted by key, the order of the fragments
 * does not change the table.
 */
#include "game/localization/language_fragments.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <string_view>

namespace game {
namespace {

constexpr std::string_view kKeyRow = "KEY";

int lineAt(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 1;
    const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

struct MergedRow {
    std::vector<std::string> texts;
    std::string where;  // "file:line" of its first appearance
};

// Keeps a reference to the language list, which has to outlive it. The list sets the number and
// order of the columns and must hold at least one name, since addRow() reads the first text.
class Merger {
public:
    explicit Merger(const std::vector<std::string>& languages) : m_languages(languages) {}

    void add(const LanguageFragment& fragment) {
        pugi::xml_document document;
        // Parsed the way the game reads its table: entities are not expanded, so one left in a
        // text is seen here and refused rather than shown escaped on screen; keys keep their
        // line breaks.
        const unsigned options = (pugi::parse_default & ~pugi::parse_escapes & ~pugi::parse_wconv_attribute) | pugi::parse_declaration;
        const pugi::xml_parse_result parsed =
            document.load_buffer(fragment.text.data(), fragment.text.size(), options, pugi::encoding_utf8);
        if (!parsed) {
            error(fragment, parsed.offset, fmt::format("malformed XML: {}", parsed.description()));
            return;
        }
        const pugi::xml_node root = document.document_element();
        if (!root || std::string_view(root.name()) != "Language") {
            error(fragment, root ? root.offset_debug() : 0, "the root element must be <Language>");
            return;
        }
        for (const pugi::xml_node& row : root.children()) {
            // Whitespace between rows makes no nodes with these options, so indentation is not
            // reported as text.
            if (row.type() == pugi::node_element) addRow(fragment, row);
            else if (row.type() == pugi::node_pcdata || row.type() == pugi::node_cdata) {
                error(fragment, row.offset_debug(), "text outside a <Row>");
            }
        }
    }

    LanguageMergeResult finish() {
        LanguageMergeResult result;
        result.errors = std::move(m_errors);
        if (!result.errors.empty()) return result;
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language>\n";
        // Written from m_languages whether or not a fragment has a KEY row; rowCount below leaves
        // it out.
        appendRow(xml, kKeyRow, m_languages);
        for (const auto& [key, row] : m_rows) appendRow(xml, key, row.texts);
        xml += "</Language>\n";
        result.xml = std::move(xml);
        result.rowCount = m_rows.size();
        return result;
    }

private:
    void error(const LanguageFragment& fragment, std::ptrdiff_t offset, std::string message) {
        m_errors.push_back(fmt::format("{}:{}: {}", fragment.name, lineAt(fragment.text, offset), message));
    }

    void addRow(const LanguageFragment& fragment, const pugi::xml_node& row) {
        const std::ptrdiff_t at = row.offset_debug();
        if (std::string_view(row.name()) != "Row") {
            error(fragment, at, fmt::format("<{}> where a <Row> belongs", row.name()));
            return;
        }
        const std::string_view key = row.attribute("key").value();
        if (key.empty()) {
            error(fragment, at, "a row without a key");
            return;
        }
        if (key.find('&') != std::string_view::npos) {
            error(fragment, at, fmt::format("the key '{}' holds an entity; write the character itself", key));
            return;
        }
        // Possible in a key written between single quotes. appendRow() puts keys between double
        // quotes, where this one would end the attribute early.
        if (key.find('"') != std::string_view::npos) {
            error(fragment, at, fmt::format("the key '{}' holds a double quote, which the table cannot carry", key));
            return;
        }
        std::vector<std::string> texts;
        for (const pugi::xml_node& cell : row.children()) {
            if (cell.type() != pugi::node_element) continue;
            if (std::string_view(cell.name()) != "Text") {
                error(fragment, cell.offset_debug(), fmt::format("<{}> where a <Text> belongs in row '{}'", cell.name(), key));
                return;
            }
            std::string text;
            for (const pugi::xml_node& part : cell.children()) {
                // CDATA is refused here as well, as it could carry a bare '<' or '&' into the
                // table. A comment is dropped by the parser but can split a text in two, so the
                // parts are joined.
                if (part.type() != pugi::node_pcdata) {
                    error(fragment, cell.offset_debug(), fmt::format("markup inside a text of row '{}'; texts are plain", key));
                    return;
                }
                text += part.value();
            }
            if (text.find('&') != std::string::npos) {
                error(fragment, cell.offset_debug(),
                      fmt::format("a text of row '{}' holds an entity; write the character itself", key));
                return;
            }
            texts.push_back(std::move(text));
        }
        // Checked and then dropped: finish() writes this row itself, so it must not reach m_rows.
        if (key == kKeyRow) {
            if (texts != m_languages) {
                error(fragment, at, fmt::format("the KEY row names the columns '{}'; the table has '{}'", fmt::join(texts, ", "),
                                                fmt::join(m_languages, ", ")));
            }
            return;
        }
        if (texts.size() != m_languages.size()) {
            error(fragment, at, fmt::format("row '{}' has {} texts; the table has {} columns ({})", key, texts.size(),
                                            m_languages.size(), fmt::join(m_languages, ", ")));
            return;
        }
        // The size check above makes column a valid index into m_languages too. A text of blanks
        // alone is parsed to nothing and is refused here as empty.
        for (std::size_t column = 0; column < texts.size(); ++column) {
            if (texts[column].empty()) {
                error(fragment, at, fmt::format("row '{}' has no {} text", key, m_languages[column]));
                return;
            }
        }
        // With the shipped languages the key equals the Chinese text. This also keeps '<' out of
        // keys: the parser accepts one in an attribute, but a plain text cannot hold it.
        if (texts.front() != key) {
            error(fragment, at, fmt::format("row '{}' has the first text '{}'; the key is the text itself", key, texts.front()));
            return;
        }
        const std::string where = fmt::format("{}:{}", fragment.name, lineAt(fragment.text, at));
        // try_emplace() leaves an existing row alone, so the first one stays. If a.xml:3 and
        // b.xml:7 give the same texts, one row remains; if they differ, the error is filed at
        // b.xml:7 and points to a.xml:3. The key is copied because it views the document, which
        // ends with add().
        const auto [found, added] = m_rows.try_emplace(std::string(key), MergedRow{texts, where});
        if (!added && found->second.texts != texts) {
            error(fragment, at, fmt::format("row '{}' is given other texts ('{}') than at {} ('{}')", key, fmt::join(texts, "' / '"),
                                            found->second.where, fmt::join(found->second.texts, "' / '")));
        }
    }

    static void appendRow(std::string& xml, std::string_view key, const std::vector<std::string>& texts) {
        // Keys and texts hold neither '&' nor '<', and keys no double quote (all refused
        // above), so they are written as they are.
        xml += fmt::format("  <Row key=\"{}\">", key);
        for (const std::string& text : texts) xml += fmt::format("<Text>{}</Text>", text);
        xml += "</Row>\n";
    }

    const std::vector<std::string>& m_languages;
    std::map<std::string, MergedRow, std::less<>> m_rows;
    std::vector<std::string> m_errors;
};

}  // namespace

// The order here is the column order of the table, and the first language is the one keys are
// written in.
const std::vector<std::string>& shippedLanguages() {
    static const std::vector<std::string> languages{"Chinese", "English"};
    return languages;
}

LanguageMergeResult mergeLanguageFragments(const std::vector<LanguageFragment>& fragments, const std::vector<std::string>& languages) {
    Merger merger(languages);
    for (const LanguageFragment& fragment : fragments) merger.add(fragment);
    return merger.finish();
}

}  // namespace game
