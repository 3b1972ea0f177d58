#include "document/ForeignChanges.h"

#include "document/LineArray.h"

#include <algorithm>
#include <climits>

namespace zephyrum {

namespace {

// The text a simple command's undo rewrites, in the text after the command, and that undo as a
// change (from the text after the command to the text before it).
struct Footprint {
    CTextPos start;
    CTextPos end;
    CTextChange undo;
};

bool simpleFootprint(const CCmd &cmd, Footprint &f)
{
    const CTextPos s = cmd.rangeStart;
    switch (cmd.kind) {
    case CCmd::Insert:
        f = {s, cmd.rangeEnd, {s, cmd.rangeEnd, s}};
        return true;
    case CCmd::Delete:
        f = {s, s, {s, s, cmd.rangeEnd}};
        return true;
    case CCmd::Replace: {
        const CTextPos inserted = endOfInsertion(s, cmd.insertedText);
        f = {s, inserted, {s, inserted, endOfInsertion(s, cmd.removedText)}};
        return true;
    }
    case CCmd::Split:
        f = {s, {s.line + 1, 0}, {s, {s.line + 1, 0}, s}};
        return true;
    case CCmd::Join:
        f = {s, s, {s, s, {s.line + 1, 0}}};
        return true;
    default:
        return false;
    }
}

bool touches(const CTextChange &c, CTextPos start, CTextPos end)
{
    if (!c.removes())
        return start < c.at && c.at < end;
    if (start == end)
        return c.at < start && start < c.removedEnd;
    return c.at < end && start < c.removedEnd;
}

// Every position a command holds, for the commands that are only ever moved by whole lines.
template <typename Fn> void forEachPos(CCmd &cmd, Fn &&fn)
{
    for (CTextPos *p : {&cmd.caretBefore, &cmd.caretAfter, &cmd.rangeStart, &cmd.rangeEnd, &cmd.blockRange.start,
                        &cmd.blockRange.end, &cmd.moveSourceStart, &cmd.moveLanded.start, &cmd.moveLanded.end,
                        &cmd.moveDestination, &cmd.moveSource.start, &cmd.moveSource.end})
        fn(*p);
    for (CCmd::ReplacePart &part : cmd.replaceParts)
        fn(part.start);
    for (CCmd &part : cmd.parts)
        forEachPos(part, fn);
}

} // namespace

bool followChange(CCmd &cmd, CTextChange &change)
{
    Footprint f;
    if (!simpleFootprint(cmd, f)) {
        // Indents, moves, groups and many replacements pass through intermediate texts: only a
        // change wholly on lines above everything they touched leaves them intact.
        std::int32_t first = INT_MAX;
        forEachPos(cmd, [&first](CTextPos &p) { first = std::min(first, p.line); });
        if (cmd.kind != CCmd::None && change.removedEnd.line >= first)
            return false;
        const std::int32_t shift = change.insertedEnd.line - change.removedEnd.line;
        if (shift != 0)
            forEachPos(cmd, [shift](CTextPos &p) { p.line += shift; });
        return true; // the lines above are the same in the text before the command
    }
    if (touches(change, f.start, f.end))
        return false;

    // The same change in the text before the command.
    // A change that removes text from the command's start lies after the command's text; one
    // that only inserts there, or ends there, lies before it.
    CTextChange before = change;
    before.at = mapThrough(f.undo, change.at, change.removes());
    before.removedEnd = change.removes() ? mapThrough(f.undo, change.removedEnd, false) : before.at;
    before.insertedEnd = keepShape(change.at, before.at, change.insertedEnd);

    // Positions in the text after the command follow `change`, those in the text before it follow
    // `before`; text inserted right at the command's start goes before it.
    const CTextPos start = mapThrough(change, cmd.rangeStart, true);
    if (cmd.kind == CCmd::Insert)
        cmd.rangeEnd = mapThrough(change, cmd.rangeEnd, false);
    else if (cmd.kind == CCmd::Delete)
        cmd.rangeEnd = mapThrough(before, cmd.rangeEnd, false);
    cmd.rangeStart = start;
    cmd.caretBefore = mapThrough(before, cmd.caretBefore, false);
    cmd.caretAfter = mapThrough(change, cmd.caretAfter, false);
    change = before;
    return true;
}

} // namespace zephyrum
