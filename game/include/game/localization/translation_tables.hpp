#pragma once
// Readers for the three forms a translation table ships in: the many-language XML table, the
// one-language "key = text" file and the comma-separated table. They read what they can: a bad
// row is reported with its line and skipped, the rest loads.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One text per language column for each key. The row "KEY" holds the language names.
struct TranslationTable {
    std::vector<std::string> languages;
    std::map<std::string, std::vector<std::string>, std::less<>> rows;
};

using OneLanguageTable = std::map<std::string, std::string, std::less<>>;

/// A problem found while reading a table: the 1-based line it is on (0 when it concerns the
/// whole text) and what is wrong, in the words the game logs.
struct TableProblem {
    int line = 0;
    std::string message;
};

/// The XML table: the document's second node is its root (the first is the declaration), the
/// root's first child is the language row, every child element of the root is a row whose
/// attribute "key" names it, and the inner markup of each cell is taken as written (entities
/// stay escaped). Refused (nullopt) when empty or of the wrong shape. A malformed document is
/// reported and the part read before the fault is used.
std::optional<TranslationTable> readXmlTable(std::string_view text, std::vector<TableProblem>& problems);

/// "key = text" lines; blank lines and "//" comments skipped; a literal backslash-n in a text
/// becomes a line break; a later key replaces an earlier one.
OneLanguageTable readOneLanguageTable(std::string_view text);

/// Comma-separated rows; a quoted field may hold commas, line breaks and doubled quotes, and
/// one left open runs to the end of the text. The first row is the header: its first field
/// reads as "KEY", the others name the languages. Refused (nullopt) without a header of at
/// least two fields.
std::optional<TranslationTable> readCsvTable(std::string_view text, std::vector<TableProblem>& problems);

}  // namespace game
