/*
 * Finds, tests and replaces matches on the document's search text, which is a shared snapshot
 * addressed by byte offsets, converting to and from line and column positions at the edges.
 * findNext searches from the selection toward one end of the document and then wraps once.
 * selectionMatches checks that the selection is exactly one match, plain or anchored regular
 * expression. replaceAll collects every replacement first, applies them through one command,
 * records that command in the history, and only then moves the view's selection and caret.
 */
#include "editor/FindReplace.h"

#include "base/Utf8.h"
#include "document/EditHistory.h"
#include "document/Replacements.h"
#include "document/TextDoc.h"
#include "document/ViewState.h"
#include "editor/WordBoundaries.h"
#include "search/PlainSearch.h"

#include <algorithm>

namespace zephyrum {

namespace {

CTextRange rangeOf(const CRegexSubject &text, std::size_t start, std::size_t end)
{
    const RegexPos s = text.Position(start);
    const RegexPos e = text.Position(end);
    return {{s.line, s.col}, {e.line, e.col}};
}

std::size_t offsetOf(const CRegexSubject &text, CTextPos pos)
{
    return text.Offset({pos.line, pos.col});
}

// Returns the offset just past the UTF-8 character at pos: a lead byte of 0xC0 or more takes up to
// three following continuation bytes (top bits 10). For example, lead 0xC3 followed by one
// continuation byte at pos 5 gives 7. A stray continuation byte, or ASCII, counts as one byte. At
// or past the end it returns pos + 1.
std::size_t nextCharOffset(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return pos + 1;
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t n = 1;
    while (lead >= 0xC0 && n < 4 && pos + n < text.size() &&
           (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80)
        ++n;
    return pos + n;
}

// The start of the word the caret stands in (the caret itself when it stands in none).
std::size_t wordStartAt(const CTextDoc &doc, const CRegexSubject &text, CTextPos caret)
{
    if (caret.line < doc.lineCount()) {
        const std::string_view line = doc.lineText(caret.line);
        const int col = std::min<int>(caret.col, static_cast<int>(line.size()));
        // At the very end of a line the caret stands after the last character, so the character
        // before it is asked for; otherwise a word ending at the line's end would not be seen.
        const auto [start, end] = wordAround(
            line, col > 0 && col == static_cast<int>(line.size()) ? col - 1 : col, isWordCharacter);
        // Only a non-empty word that begins at or before the caret is taken; otherwise the caret's
        // own offset is used.
        if (end > start && start <= col)
            return offsetOf(text, {caret.line, start});
    }
    return offsetOf(text, caret);
}

} // namespace

FindOutcome findNext(const CTextDoc &doc, const CViewState &view, std::string_view pattern,
                     std::uint32_t flags, SubMatchList *subMatches)
{
    FindOutcome out;
    if (pattern.empty())
        return out;
    // The shared pointer keeps this snapshot of the text alive for the whole search, whatever
    // happens to the document.
    const std::shared_ptr<const CRegexSubject> text = doc.searchText();
    const CTextSearch search(pattern, flags, text.get());
    out.problem = search.problem(*text);
    if (!out.problem.empty())
        return out;
    const std::size_t size = text->Text().size();
    const bool down = (flags & FIND_DOWN) != 0;
    const CTextRange selection = view.selection();
    const std::size_t startPoint = offsetOf(*text, down ? selection.end : selection.start);

    std::size_t s = 0, e = 0;
    // Stores the range from s and e only for a real match; a too-complex search also leaves a
    // problem, which stops any wrapped search.
    auto found = [&](RegexResult r, int result) {
        if (r == RegexResult::TooComplex)
            out.problem = tooComplexMessage();
        if (r != RegexResult::Match)
            return false;
        out.result = result;
        out.match = rangeOf(*text, s, e);
        return true;
    };
    if (down) {
        RegexResult r = search.findForward(*text, startPoint, size, s, e, subMatches);
        // An empty match where the last one was found would be found again and again.
        if (r == RegexResult::Match && s == e && s == startPoint)
            r = startPoint < size ? search.findForward(*text, nextCharOffset(text->Text(), startPoint), size,
                                                       s, e, subMatches)
                                  : RegexResult::NoMatch;
        if (found(r, FIND_FOUND) || !out.problem.empty())
            return out;
        // The wrapped pass covers the whole document, so a match before the start point is
        // reported as FIND_WRAPPED.
        found(search.findForward(*text, 0, size, s, e, subMatches), FIND_WRAPPED);
        return out;
    }
    if (found(search.findBackward(*text, 0, startPoint, s, e, subMatches), FIND_FOUND) ||
        !out.problem.empty())
        return out;
    // Without a selection, the wrap range starts at the start of the caret's word. For example,
    // with the caret at column 3 of a word beginning at column 0, the wrapped pass also covers
    // that whole word.
    const std::size_t wrapFrom = view.hasSelection() ? startPoint : wordStartAt(doc, *text, view.caret());
    found(search.findBackward(*text, wrapFrom, size, s, e, subMatches), FIND_WRAPPED);
    return out;
}

bool selectionMatches(const CTextDoc &doc, const CViewState &view, std::string_view pattern,
                      std::uint32_t flags, SubMatchList *groups)
{
    if (!view.hasSelection() || pattern.empty())
        return false;
    const std::shared_ptr<const CRegexSubject> text = doc.searchText();
    const CTextRange selection = view.selection();
    const std::size_t start = offsetOf(*text, selection.start);
    const std::size_t end = offsetOf(*text, selection.end);
    if (end <= start)
        return false;
    std::string_view subject = text->Text();
    // A plain pattern must have its first match in the selection run from exactly its start to
    // exactly its end.
    if (!(flags & FIND_REGEX)) {
        const CPlainMatcher matcher(pattern, (flags & FIND_IGNORECASE) != 0);
        std::size_t s = 0, e = 0;
        return matcher.findForward(subject, start, end, s, e) && s == start && e == end;
    }
    // The selection must be one whole match: anchored at its start, running to its end.
    std::string wrapped = "(?:";
    wrapped += pattern;
    wrapped += ")\\z";
    std::uint32_t options = PCRE_ANCHORED | PCRE_MULTILINE | ((flags & FIND_IGNORECASE) ? PCRE_CASELESS : 0);
    const CRegexPattern &re = CachedRegexPattern(wrapped, options);
    std::uint32_t matchOptions = 0;
    // The subject is cut at the selection's end, so that \z means that end. NOTEOL stops $ from
    // matching there unless the selection really ends a line; a $ before an inner newline still
    // matches because of MULTILINE.
    if (end < subject.size() && subject[end] != '\n')
        matchOptions |= PCRE_NOTEOL;
    subject = subject.substr(0, end);
    // The search begins at start within the cut subject, so text before the selection stays
    // visible to the pattern.
    return re.Search(subject, start, matchOptions, text->Kind(), groups, nullptr, nullptr) ==
           RegexResult::Match;
}

ReplaceAllOutcome replaceAll(CTextDoc &doc, CViewState &view, CEditHistory &history,
                             const ReplaceRequest &request, bool inSelection)
{
    ReplaceAllOutcome out;
    const std::shared_ptr<const CRegexSubject> text = doc.searchText();
    std::size_t from = 0, to = text->Text().size();
    if (inSelection) {
        const CTextRange selection = view.selection();
        from = offsetOf(*text, selection.start);
        to = offsetOf(*text, selection.end);
    }
    CReplaceList list;
    // Returns with a count of 0 when the collection fails, with the problem set, or when it finds
    // nothing; the document is then untouched.
    if (!CollectReplacements(*text, request, from, to, list, &out.problem) || list.empty())
        return out;
    // Taken before the replacements change the document, so that undo can put the caret back.
    const CTextPos caretBefore = view.caret();
    ReplacementsMade made;
    std::unique_ptr<CCmd> cmd = makeReplacements(doc, *text, list, made);
    // Both carets are set on the command, so undo and redo restore the caret along with the text.
    cmd->caretBefore = caretBefore;
    cmd->caretAfter = made.last.end;
    history.record(doc, std::move(cmd));
    view.setSelection(made.last);
    view.setCaret(made.last.end);
    out.count = made.count;
    return out;
}

} // namespace zephyrum
