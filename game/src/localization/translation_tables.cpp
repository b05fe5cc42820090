/*
 * Parses translation texts into tables: XML and CSV become rows of cells under a key, and "key =
 * value" lines become a map for one language. A cell's position decides its language, so empty
 * cells must keep their place. The two table readers add what they find wrong to the caller's list
 * and carry on where they can; they return nothing only when the text lacks the basic shape of a
 * table. Each table also carries its language names as a row, which Localization searches to
 * select a column.
 */
#include "game/localization/translation_tables.hpp"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace game {

namespace {

constexpr std::string_view kKeyRow = "KEY";

int lineAt(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// Turns a backslash followed by the letter n, two characters in the file, into one real line
// break.
std::string replaceEscapedLineBreaks(std::string value) {
    std::string::size_type at = 0;
    while ((at = value.find("\\n", at)) != std::string::npos) {
        value.replace(at, 2, 1, '\n');
        ++at;
    }
    return value;
}

std::string_view trim(std::string_view value) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = value.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = value.find_last_not_of(blanks);
    return value.substr(first, last - first + 1);
}

// The cell's markup as written: text with its entities unexpanded, child elements printed raw.
std::string innerMarkup(const pugi::xml_node& node) {
    std::ostringstream out;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (child.type() == pugi::node_cdata) out << "<![CDATA[" << child.value() << "]]>";
            else out << child.value();
        } else {
            // Entities were left unexpanded by the parser, so escaping on output would escape
            // their ampersands a second time.
            child.print(out, "", pugi::format_raw | pugi::format_no_escapes);
        }
    }
    return out.str();
}

std::string outerMarkup(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw | pugi::format_no_escapes);
    return out.str();
}

// A comment between cells counts as an empty cell, just as it takes a slot in the language row. A
// cell, a comment and a cell give three entries with the middle one empty, and the third still
// matches the third language.
std::vector<std::string> rowCells(const pugi::xml_node& row) {
    std::vector<std::string> cells;
    for (const pugi::xml_node& cell : row.children()) {
        if (cell.type() == pugi::node_element) cells.push_back(innerMarkup(cell));
        else if (cell.type() == pugi::node_comment) cells.emplace_back();
    }
    return cells;
}

std::size_t countChildren(const pugi::xml_node& node) {
    return static_cast<std::size_t>(std::distance(node.children().begin(), node.children().end()));
}

}  // namespace

std::optional<TranslationTable> readXmlTable(std::string_view text, std::vector<TableProblem>& problems) {
    if (text.empty()) {
        problems.push_back({0, "the table is empty"});
        return std::nullopt;
    }
    pugi::xml_document document;
    // Entities and keys stay as written (a key may hold a line break, as its label does);
    // comments and the declaration count as nodes.
    const unsigned options =
        (pugi::parse_default & ~pugi::parse_escapes & ~pugi::parse_wconv_attribute) | pugi::parse_comments | pugi::parse_declaration;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    // Not the end of the reading: pugixml keeps the nodes it parsed before the error, and the
    // checks below decide whether they are enough for a table.
    if (!parsed) {
        problems.push_back({lineAt(text, parsed.offset), fmt::format("malformed XML: {}", parsed.description())});
    }
    if (countChildren(document) < 2) {
        problems.push_back({0, "the document needs a declaration and a root element"});
        return std::nullopt;
    }
    // The second node is taken as the root whatever its type. A comment between the declaration
    // and the root element would land here and fail the row count below.
    const pugi::xml_node root = *std::next(document.children().begin());
    if (countChildren(root) < 2) {
        problems.push_back({lineAt(text, root.offset_debug()), "the table needs a language row and at least one more row"});
        return std::nullopt;
    }

    TranslationTable table;
    const pugi::xml_node languageRow = root.first_child();
    // One slot for each child node, so a comment leaves an empty name and the names after it keep
    // their positions.
    table.languages.assign(countChildren(languageRow), std::string());
    std::size_t slot = 0;
    for (const pugi::xml_node& cell : languageRow.children()) {
        if (cell.type() == pugi::node_element) table.languages[slot] = innerMarkup(cell);
        ++slot;
    }
    // The language row passes through this loop as well and needs a key like the others;
    // selectLanguage finds the names under the key "KEY".
    for (const pugi::xml_node& row : root.children()) {
        if (row.type() != pugi::node_element) continue;
        const pugi::xml_attribute key = row.attribute("key");
        // The first row with a key wins; later ones and rows without a key are reported and left
        // out.
        if (!key || table.rows.contains(std::string_view(key.value()))) {
            problems.push_back({lineAt(text, row.offset_debug()), "Node: " + outerMarkup(row)});
            continue;
        }
        table.rows.emplace(key.value(), rowCells(row));
    }
    return table;
}

// Only the first equals sign splits a line, so "sum = a=b" gives the key "sum" and the value
// "a=b". Lines without a key or a value are skipped silently. When a key is repeated the last line
// wins, unlike in the two table readers.
OneLanguageTable readOneLanguageTable(std::string_view text) {
    OneLanguageTable table;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The slashes count as a comment only at the very start of the line; after a blank they
        // become part of a key.
        if (line.empty() || line.starts_with("//")) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        if (key.empty() || value.empty()) continue;
        table.insert_or_assign(std::string(key), replaceEscapedLineBreaks(std::string(value)));
    }
    return table;
}

namespace {

// Reads comma-separated rows one at a time; `line()` is where the row just read began.
class CsvReader {
public:
    explicit CsvReader(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_at >= m_text.size(); }
    int line() const { return m_rowLine; }

    // Reads up to the next line break outside quotes, so a quoted field may hold commas and line
    // breaks. The input "a ""b"", c",d gives two fields: a "b", c and then d. At the end of the
    // text it would return one empty field, so callers ask atEnd() first.
    std::vector<std::string> nextRow() {
        // Taken before reading, because a quoted field with line breaks moves m_line on within the
        // row.
        m_rowLine = m_line;
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        bool fieldStarted = false;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '\n') ++m_line;
            if (quoted) {
                if (c == '"') {
                    if (m_at < m_text.size() && m_text[m_at] == '"') {
                        field += '"';
                        ++m_at;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
                continue;
            }
            // A quote opens a quoted field only as its first character; further in, as in 5" wide,
            // it is ordinary text.
            if (c == '"' && !fieldStarted) {
                quoted = true;
                fieldStarted = true;
            } else if (c == ',') {
                fields.push_back(finish(field));
                fieldStarted = false;
            } else if (c == '\n') {
                break;
            } else if (c != '\r') {
                field += c;
                fieldStarted = true;
            }
        }
        // A quoted field still open here ran to the end of the text, which closes it.
        fields.push_back(finish(field));
        return fields;
    }

private:
    static std::string finish(std::string& field) {
        std::string done = replaceEscapedLineBreaks(std::move(field));
        // A moved-from string has no guaranteed content, and the caller goes on filling this one
        // with the next field.
        field.clear();
        return done;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_line = 1;
    int m_rowLine = 1;
};

}  // namespace

std::optional<TranslationTable> readCsvTable(std::string_view text, std::vector<TableProblem>& problems) {
    if (text.empty()) {
        problems.push_back({0, "the table is empty"});
        return std::nullopt;
    }
    CsvReader reader(text);
    std::vector<std::string> header = reader.nextRow();
    if (header.size() < 2) {
        problems.push_back({1, "the header row needs a key column and at least one language"});
        return std::nullopt;
    }
    // The first header cell is overwritten whatever it says, so the names are found under the key
    // that selectLanguage uses.
    header.front() = kKeyRow;
    TranslationTable table;
    table.languages.assign(header.begin() + 1, header.end());
    // Stored before the data rows, so a data row named "KEY" is reported as a duplicate and cannot
    // replace the language names.
    table.rows.emplace(std::string(kKeyRow), table.languages);
    while (!reader.atEnd()) {
        std::vector<std::string> row = reader.nextRow();
        // An empty line comes back as one empty field and is dropped here, as is a key without any
        // cell.
        if (row.size() < 2) continue;
        std::string key = std::move(row.front());
        if (table.rows.contains(key)) {
            problems.push_back({reader.line(), fmt::format("Unable to add '{}' to the Localization dictionary.\n"
                                                           "An item with the same key has already been added.",
                                                           key)});
            continue;
        }
        row.erase(row.begin());
        table.rows.emplace(std::move(key), std::move(row));
    }
    return table;
}

}  // namespace game
