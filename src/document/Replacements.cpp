/*
 * Makes a Replace All as one command: consecutive replacements where each starts on the line the
 * previous one ended are grouped, and each group is rewritten by one delete and one insert that
 * the views are not told of. Each group's start (in document coordinates at that moment) and sizes
 * go into the command's part list, its removed and inserted text onto two pools in order. Undo
 * walks the parts backwards and redo forwards, each ending with one HintLinesChanged from the
 * first part's line.
 */
#include "document/Replacements.h"

#include "document/Hint.h"
#include "document/TextDoc.h"
#include "search/ReplaceAll.h"

namespace zephyrum {

std::unique_ptr<CCmd> makeReplacements(CTextDoc &doc, const CRegexSubject &text, const CReplaceList &list,
                                       ReplacementsMade &made)
{
    // Reset first, so an empty list reports a count of 0 and a first line of -1.
    made = {};
    if (list.empty())
        return nullptr;
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Replacements;
    // The text after the last edit is still as it was: its lines moved by lineShift, and on the
    // line where that edit ended, the columns after it by colShift.
    std::int32_t lineShift = 0;
    std::int32_t shiftLine = -1;
    std::int32_t colShift = 0;
    // Maps a position of the original text to the document as it is now. Example: a group ended at
    // (4,10) and its replacement now ends at (5,3), so lineShift 1, shiftLine 4, colShift -7;
    // original (4,12) maps to (5,5) and (6,2) to (7,2). lineShift is taken against current
    // coordinates, so it carries every earlier group's shift.
    auto now = [&](RegexPos p) {
        return CTextPos{p.line + lineShift, p.col + (p.line == shiftLine ? colShift : 0)};
    };
    const std::string_view original = text.Text();
    std::string spliced;
    // Replacements that share a line are made as one edit of the stretch from the first to the
    // last of them, so that a long line with many matches is rewritten once, not once per match.
    for (std::size_t first = 0; first < list.size();) {
        std::size_t last = first;
        RegexPos lastEnd = text.Position(list[first].end);
        // A match that spans lines ends the group on a later line, and the next match joins if it
        // starts on that line.
        while (last + 1 < list.size() && text.Position(list[last + 1].start).line == lastEnd.line) {
            ++last;
            lastEnd = text.Position(list[last].end);
        }
        spliced.clear();
        std::size_t lastOffset = 0;
        // spliced is the replacement texts with the original bytes between consecutive matches
        // kept; lastOffset is where the last replacement text begins in it.
        for (std::size_t i = first; i <= last; ++i) {
            const CReplaceList::Item item = list[i];
            if (i > first)
                spliced += original.substr(list[i - 1].end, item.start - list[i - 1].end);
            lastOffset = spliced.size();
            spliced += item.text;
        }
        const std::size_t from = list[first].start;
        const std::size_t to = list[last].end;
        const CTextPos start = now(text.Position(from));
        // Both ends are mapped before any of this group's edits, while the original positions
        // still describe the current text.
        doc.deleteRange({start, now(lastEnd)}, false);
        CTextPos end = start;
        // insertText moves end past the inserted text; for an empty spliced it returns false and
        // end stays at start.
        doc.insertText(end, spliced, false);
        lineShift = end.line - lastEnd.line;
        shiftLine = lastEnd.line;
        colShift = end.col - lastEnd.col;

        // The removed bytes come from the original by offset, since the document no longer holds
        // them.
        const std::string_view removed = original.substr(from, to - from);
        cmd->replaceParts.push_back({start, removed.size(), spliced.size()});
        cmd->removedText += removed;
        cmd->insertedText += spliced;
        // Only the final group sets made.last: its start is found by walking over spliced up to
        // lastOffset, its end by walking over the last replacement text.
        if (last + 1 == list.size()) {
            const std::string_view upToLast = std::string_view(spliced).substr(0, lastOffset);
            const CTextPos lastStart = endOfInsertion(start, upToLast);
            made.last = {lastStart, endOfInsertion(lastStart, list[last].text)};
        }
        first = last + 1;
    }
    // The count is of replacements, not of groups; the list is not empty here, so replaceParts has
    // a front.
    made.count = static_cast<std::int32_t>(list.size());
    made.firstLine = cmd->replaceParts.front().start.line;
    doc.updateAllViews(CHint(HintLinesChanged, made.firstLine, 0, 0));
    return cmd;
}

// Each part's start was taken with the earlier parts made and the later ones not; undoing from the
// last part keeps that true for each one.
void undoReplacements(CTextDoc &doc, const CCmd &cmd)
{
    if (cmd.replaceParts.empty())
        return;
    const std::string_view removedPool = cmd.removedText;
    const std::string_view insertedPool = cmd.insertedText;
    // Both pools are walked from their ends, each part's size taken off before its slice is read.
    std::size_t removedAt = removedPool.size();
    std::size_t insertedAt = insertedPool.size();
    for (auto it = cmd.replaceParts.rbegin(); it != cmd.replaceParts.rend(); ++it) {
        removedAt -= it->removedSize;
        insertedAt -= it->insertedSize;
        const std::string_view inserted = insertedPool.substr(insertedAt, it->insertedSize);
        // The inserted text's extent is found again from the text itself with endOfInsertion.
        doc.deleteRange({it->start, endOfInsertion(it->start, inserted)}, false);
        CTextPos at = it->start;
        doc.insertText(at, removedPool.substr(removedAt, it->removedSize), false);
    }
    doc.updateAllViews(CHint(HintLinesChanged, cmd.replaceParts.front().start.line, 0, 0));
}

// Parts are redone in order, so each start again sees the earlier parts made and the later ones
// not.
void redoReplacements(CTextDoc &doc, const CCmd &cmd)
{
    if (cmd.replaceParts.empty())
        return;
    std::size_t removedAt = 0;
    std::size_t insertedAt = 0;
    for (const CCmd::ReplacePart &part : cmd.replaceParts) {
        const std::string_view removed =
            std::string_view(cmd.removedText).substr(removedAt, part.removedSize);
        doc.deleteRange({part.start, endOfInsertion(part.start, removed)}, false);
        CTextPos at = part.start;
        doc.insertText(at, std::string_view(cmd.insertedText).substr(insertedAt, part.insertedSize), false);
        removedAt += part.removedSize;
        insertedAt += part.insertedSize;
    }
    doc.updateAllViews(CHint(HintLinesChanged, cmd.replaceParts.front().start.line, 0, 0));
}

} // namespace zephyrum
