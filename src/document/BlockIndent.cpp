/*
 * Implements block indent and unindent on whole lines. affectedLines turns the selection into a
 * line span, and addPrefixes and removePrefixes edit the starts of those lines, then tell the
 * views once with HintLinesChanged from the first line. indent and unindent wrap these steps with
 * a caret adjustment, a full-line selection and an undo record holding the exact prefixes, which
 * undo reverses.
 */
#include "document/BlockIndent.h"

#include "document/EditHistory.h"
#include "document/EditText.h"
#include "document/Hint.h"
#include "document/TextDoc.h"
#include "document/ViewState.h"

#include <algorithm>

namespace zephyrum {

namespace BlockIndent {

std::pair<std::int32_t, std::int32_t> affectedLines(const CTextRange &selection)
{
    const CTextRange s = selection.normalised();
    std::int32_t last = s.end.line;
    if (s.end.col == 0 && last > s.start.line)
        --last;
    return {s.start.line, last};
}

CTextRange blockSelection(const CTextDoc &doc, std::int32_t first, std::int32_t last)
{
    if (last + 1 >= doc.lineCount())
        return {{first, 0}, {last, doc.lineLength(last)}};
    return {{first, 0}, {last + 1, 0}};
}

void addPrefixes(CTextDoc &doc, std::int32_t first, const std::vector<std::string> &prefixes)
{
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        CTextPos pos{first + static_cast<std::int32_t>(i), 0};
        doc.insertText(pos, prefixes[i], false);
    }
    doc.updateAllViews(CHint(HintLinesChanged, first, 0, 0));
}

void removePrefixes(CTextDoc &doc, std::int32_t first, const std::vector<std::string> &prefixes)
{
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const std::int32_t line = first + static_cast<std::int32_t>(i);
        // At most the line's length is removed, so a prefix longer than the line cannot delete
        // past its end.
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(prefixes[i].size(), doc.lineLength(line)));
        if (n > 0)
            doc.deleteRange({{line, 0}, {line, n}}, false);
    }
    doc.updateAllViews(CHint(HintLinesChanged, first, 0, 0));
}

bool indent(CTextDoc &doc, CViewState &view, CEditHistory &history, std::string_view indentText)
{
    if (doc.lineCount() == 0 || indentText.empty())
        return false;
    const auto [first, last] = affectedLines(view.selection());
    const CTextPos caretBefore = view.caret();
    addPrefixes(doc, first, std::vector<std::string>(std::size_t(last - first + 1), std::string(indentText)));

    CTextPos caret = caretBefore;
    // Only a caret on an indented line moves, by the indent's length. A caret at column 0 of an
    // excluded end line stays where it is.
    if (caret.line >= first && caret.line <= last)
        caret.col += static_cast<std::int32_t>(indentText.size());
    view.setCaret(caret);
    view.setSelection(blockSelection(doc, first, last));
    history.recordIndent(doc, first, last, std::string(indentText), caretBefore, caret);
    return true;
}

bool unindent(CTextDoc &doc, CViewState &view, CEditHistory &history, std::int32_t tabSize)
{
    if (doc.lineCount() == 0)
        return false;
    const auto [first, last] = affectedLines(view.selection());
    std::vector<std::string> prefixes;
    bool any = false;
    for (std::int32_t line = first; line <= last; ++line) {
        const std::string_view text = doc.lineText(line);
        // Every line gets an entry, even an empty one, so that prefixes[i] stays aligned with line
        // first + i for undo.
        const int n = text.empty() ? 0 : zephyrum::unindentLength(text, tabSize);
        prefixes.emplace_back(text.substr(0, std::size_t(n)));
        any = any || n > 0;
    }
    // Nothing is changed or recorded when no line had leading blanks.
    if (!any)
        return false;
    const CTextPos caretBefore = view.caret();
    removePrefixes(doc, first, prefixes);

    CTextPos caret = caretBefore;
    // The caret moves left by what came off its own line, but not below column 0.
    if (caret.line >= first && caret.line <= last)
        caret.col = std::max(0, caret.col - static_cast<std::int32_t>(prefixes[std::size_t(caret.line - first)].size()));
    view.setCaret(caret);
    view.setSelection(blockSelection(doc, first, last));
    history.recordUnindent(doc, first, last, std::move(prefixes), caretBefore, caret);
    return true;
}

} // namespace BlockIndent

} // namespace zephyrum
