#pragma once
// The Replace All engine: every match of a search in a range of the text, each with the text that
// replaces it, worked out on the text as it stands (no edit in between), so the caller can make
// all the replacements in one pass and one undo step. Matches never overlap: the next search
// starts where the last match ended, one character further on after an empty match, and a range
// ending inside the text keeps covering exactly the text it covered.
#include "search/FindText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

// Replacements in text order: byte ranges of the subject and their new texts, kept in one block
// (a text equal to the one before it is kept once).
class CReplaceList {
public:
    struct Item {
        std::size_t start;
        std::size_t end;
        std::string_view text;
    };

    void add(std::size_t start, std::size_t end, std::string_view text);
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    Item operator[](std::size_t i) const;
    void clear();

private:
    struct Entry {
        std::uint64_t start;
        std::uint64_t textOffset;
        std::uint32_t length;
        std::uint32_t textSize;
    };
    std::vector<Entry> m_entries;
    std::string m_texts;
};

struct ReplaceRequest {
    std::string pattern;
    std::string replacement;
    std::uint32_t flags = 0; // FIND_IGNORECASE, FIND_WHOLEWORD, FIND_REGEX (the search runs forward)
    bool keepCase = false;   // plain text only: the replacement takes the case of each match
};

// The text that replaces `matched`: in regular-expression mode the template with $n and the
// escapes expanded against the match's groups; otherwise the replacement, given the case of the
// matched text when keep case is asked for.
std::string ReplacementFor(std::string_view matched, const ReplaceRequest &request,
                           const SubMatchList &groups);

// Collects the replacements for every match in [from, to) of the text. In regular-expression
// mode the replacement's $n and escapes are expanded against each match's groups. False, with
// `problem` saying why, when the pattern is invalid or the search was stopped by its budget (the
// list then holds nothing).
bool CollectReplacements(const CRegexSubject &text, const ReplaceRequest &request, std::size_t from,
                         std::size_t to, CReplaceList &out, std::string *problem = nullptr);

// The text with every replacement made, in a block of `size` bytes (for a caller without a
// document).
std::unique_ptr<char[]> ApplyReplacements(std::string_view text, const CReplaceList &list, std::size_t &size);

} // namespace zephyrum
