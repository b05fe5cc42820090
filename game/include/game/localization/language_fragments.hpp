#pragma once
// The shipped translation table is put together at build time from fragments, one per part of
// the game, so that each part keeps its own texts. A fragment is a small XML file:
//
//   <Language>
//     <Row key="金币不足"><Text>金币不足</Text><Text>Not enough gold</Text></Row>
//   </Language>
//
// Each row's key is its Chinese text; the cells give one text per language column, in the
// order of the table's "KEY" row. The merge is strict because its result ships: a fault in a
// fragment is an error naming the file and line, never a row quietly dropped.
#include <string>
#include <vector>

namespace game {

struct LanguageFragment {
    std::string name;  ///< the file's path, used in messages
    std::string text;
};

struct LanguageMergeResult {
    std::string xml;                  ///< the merged table; empty when there are errors
    std::vector<std::string> errors;  ///< "file:line: what is wrong", in the order found
    std::size_t rowCount = 0;         ///< rows in the table, the "KEY" row not counted
};

/// The language columns of the shipped table, in order.
const std::vector<std::string>& shippedLanguages();

/// Merges `fragments` into one table with the columns `languages`. Refused (errors, no xml)
/// for a fragment that is not well-formed XML, a row without a key or with a number of texts
/// other than the number of columns, an empty text, a first text that is not the key, text
/// with entities or markup (the game shows texts as written, so they would show escaped), a
/// "KEY" row naming other columns, or a key given two different texts. The same row given
/// twice with the same texts is kept once. Rows come out sorted by key.
LanguageMergeResult mergeLanguageFragments(const std::vector<LanguageFragment>& fragments,
                                           const std::vector<std::string>& languages = shippedLanguages());

}  // namespace game
