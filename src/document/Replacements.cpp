#include "document/Replacements.h"

#include "document/Hint.h"
#include "document/TextDoc.h"
#include "search/ReplaceAll.h"

namespace zephyrum {

std::unique_ptr<CCmd> makeReplacements(CTextDoc &doc, const CRegexSubject &text, const CReplaceList &list,
                                       ReplacementsMade &made)
{
    made = {};
    if (list.empty())
        return nullptr;
    auto cmd = std::make_unique<CCmd>();
    cmd->kind = CCmd::Replacements;
    cmd->replaceParts.reserve(list.size());
    // The text after the last replacement is still as it was: its lines moved by lineShift, and
    // on the line where that replacement ended, the columns after it by colShift.
    std::int32_t lineShift = 0;
    std::int32_t shiftLine = -1;
    std::int32_t colShift = 0;
    auto now = [&](RegexPos p) {
        return CTextPos{p.line + lineShift, p.col + (p.line == shiftLine ? colShift : 0)};
    };
    const std::string_view original = text.Text();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CReplaceList::Item item = list[i];
        const RegexPos from = text.Position(item.start);
        const RegexPos to = text.Position(item.end);
        const CTextPos start = now(from);
        doc.deleteRange({start, now(to)}, false);
        CTextPos end = start;
        doc.insertText(end, item.text, false);
        lineShift = end.line - to.line;
        shiftLine = to.line;
        colShift = end.col - to.col;

        const std::string_view removed = original.substr(item.start, item.end - item.start);
        cmd->replaceParts.push_back({start, static_cast<std::uint32_t>(removed.size()),
                                     static_cast<std::uint32_t>(item.text.size())});
        cmd->removedText += removed;
        cmd->insertedText += item.text;
        made.last = {start, end};
    }
    made.count = static_cast<std::int32_t>(list.size());
    made.firstLine = cmd->replaceParts.front().start.line;
    doc.updateAllViews(CHint(CHint::LinesChanged, made.firstLine, 0, 0));
    return cmd;
}

void undoReplacements(CTextDoc &doc, const CCmd &cmd)
{
    if (cmd.replaceParts.empty())
        return;
    const std::string_view removedPool = cmd.removedText;
    const std::string_view insertedPool = cmd.insertedText;
    std::size_t removedAt = removedPool.size();
    std::size_t insertedAt = insertedPool.size();
    for (auto it = cmd.replaceParts.rbegin(); it != cmd.replaceParts.rend(); ++it) {
        removedAt -= it->removedSize;
        insertedAt -= it->insertedSize;
        const std::string_view inserted = insertedPool.substr(insertedAt, it->insertedSize);
        doc.deleteRange({it->start, endOfInsertion(it->start, inserted)}, false);
        CTextPos at = it->start;
        doc.insertText(at, removedPool.substr(removedAt, it->removedSize), false);
    }
    doc.updateAllViews(CHint(CHint::LinesChanged, cmd.replaceParts.front().start.line, 0, 0));
}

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
    doc.updateAllViews(CHint(CHint::LinesChanged, cmd.replaceParts.front().start.line, 0, 0));
}

} // namespace zephyrum
