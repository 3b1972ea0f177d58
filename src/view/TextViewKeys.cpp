// Keys: Qt key events become key event records; the records move the caret or edit.
#include "view/TextView.h"

#include "editor/CaretMotion.h"
#include "base/DisplayColumns.h"
#include "editor/EditCommands.h"
#include "document/MacroStore.h"
#include "preferences/EditorContext.h"
#include "document/TextDoc.h"
#include "view/KeyCodes.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

namespace zephyrum {

// Turns one Qt key press into key event records and sends each through handleKey, once per
// autorepeat count. Printable text without Ctrl or Alt goes as character records with flags 0.
// Every other key goes as a KeyDown record carrying its Shift, Ctrl and Alt flags and a virtual
// key.
void CTextView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // While the selection is being dragged, pressing Ctrl only swaps the cursor between the move
    // and copy shapes. The drop itself reads Ctrl when the button is released, so the key goes no
    // further.
    if (m_track == Track::Drag && event->key() == Qt::Key_Control) {
        updateCursor(m_lastMouse, mods);
        return;
    }
    std::uint16_t flags = 0;
    if (mods & Qt::ShiftModifier)
        flags |= CKeyEvent::Shift;
    if (mods & Qt::ControlModifier)
        flags |= CKeyEvent::Ctrl;
    if (mods & Qt::AltModifier)
        flags |= CKeyEvent::Alt;
    // A count of 0 is raised to 1, so the key still acts once.
    const int repeat = std::max(event->count(), 1);
    const std::uint16_t vk = virtualKeyOf(event->key());
    const QString text = event->text();
    // For example, Shift+A gives "A" and is typed, while Ctrl+A fails this test and becomes a
    // KeyDown record for its virtual key. A first unit below 0x20 or equal to 0x7F (Return, Tab,
    // Backspace, Delete) also fails.
    const bool typed = !text.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier)) &&
                       text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
    if (typed) {
        // Each UTF-16 unit goes as its own record; handleKey joins surrogate pairs back together.
        for (int r = 0; r < repeat; ++r)
            for (QChar unit : text)
                handleKey({0, unit.unicode(), 0});
        event->accept();
        return;
    }
    // Keys with no virtual key code are passed to the base class and are not handled here.
    if (vk == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    for (int r = 0; r < repeat; ++r)
        handleKey({static_cast<std::uint16_t>(CKeyEvent::KeyDown | flags), vk, 0});
    event->accept();
}

void CTextView::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing Ctrl mid-drag switches the cursor back from copy to move.
    if (m_track == Track::Drag && event->key() == Qt::Key_Control)
        updateCursor(m_lastMouse, event->modifiers());
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CTextView::inputMethodEvent(QInputMethodEvent *event)
{
    // Only the committed string is inserted, and any unit below 0x20 in it is dropped.
    for (QChar unit : event->commitString())
        if (unit.unicode() >= 0x20)
            handleKey({0, unit.unicode(), 0});
    event->accept();
}

void CTextView::handleKey(const CKeyEvent &record)
{
    // Every record is passed to the macro store before any filtering below, including records that
    // end up doing nothing.
    m_context.macros().keyHandled(record);
    // A record without KeyDown carries one UTF-16 unit in its key field.
    if (!(record.flags & CKeyEvent::KeyDown)) {
        const char16_t unit = record.key;
        // A high surrogate is held until the next unit arrives. For example, U+1F600 comes as
        // 0xD83D then 0xDE00 and is combined into 0x1F600. A lone low surrogate with nothing held
        // is dropped.
        if (QChar::isHighSurrogate(unit)) {
            m_highSurrogate = unit;
            return;
        }
        char32_t code = unit;
        if (QChar::isLowSurrogate(unit)) {
            if (!m_highSurrogate)
                return;
            code = QChar::surrogateToUcs4(m_highSurrogate, unit);
        }
        // The held unit is cleared after any non-high unit, so a high surrogate followed by an
        // ordinary character is lost.
        m_highSurrogate = 0;
        if (code < 0x20 || code == 0x7F)
            return;
        typedChar(code);
        return;
    }
    const bool shift = record.flags & CKeyEvent::Shift;
    const bool ctrl = record.flags & CKeyEvent::Ctrl;
    const bool alt = record.flags & CKeyEvent::Alt;
    // When a command lookup is installed, it is offered the key combination first. A nonzero
    // command id runs that command and ends the handling. A key that qtKeyOf maps to 0 skips the
    // lookup.
    if (m_keyCommands) {
        // A key of a command (replayed by a macro, or one the menus let through) runs it here.
        if (const int qtKey = qtKeyOf(record.key)) {
            const QKeyCombination combo((shift ? Qt::ShiftModifier : Qt::NoModifier) |
                                            (ctrl ? Qt::ControlModifier : Qt::NoModifier) |
                                            (alt ? Qt::AltModifier : Qt::NoModifier),
                                        Qt::Key(qtKey));
            if (const int id = m_keyCommands(QKeySequence(combo))) {
                onCommand(id);
                return;
            }
        }
    }
    // With a command table present, the built-in fallbacks below are skipped for F2, Shift+Delete
    // and the Ctrl shortcuts.
    const bool tableKeys = static_cast<bool>(m_keyCommands);
    switch (record.key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
        // Navigation keys do nothing while Alt is held.
        if (!alt)
            moveKey(record.key, shift, ctrl);
        break;
    case VK_INSERT:
        if (shift || ctrl)
            break;
        // In a read-only view, a plain Insert is refused instead of toggling overwrite mode.
        if (isReadOnly()) {
            refuse();
            break;
        }
        m_overwrite = !m_overwrite;
        Q_EMIT overwriteChanged(overwriteText());
        break;
    case VK_ESCAPE:
        // Escape cancels a drag, which puts the caret back at the press point, and then collapses
        // the selection at the caret.
        if (m_track == Track::Drag)
            cancelDrag();
        setSelection({caret(), caret()});
        break;
    case VK_F2:
        if (tableKeys)
            break;
        if (ctrl)
            toggleBookmark();
        else
            nextBookmark();
        break;
    case VK_F10:
        if (shift && !ctrl) {
            // Shift+F10 opens the context menu for the caret's line, 5 pixels in from the
            // viewport's top-left corner.
            prepareContextMenu(caret().line);
            QMenu *menu = contextMenu();
            menu->popup(viewport()->mapToGlobal(QPoint(5, 5)));
        }
        break;
    case VK_BACK:
        if (!ctrl && !alt)
            m_edit->backspace();
        break;
    case VK_DELETE:
        // Shift+Delete cuts, unless a command table owns it. Ctrl+Delete does nothing. Plain
        // Delete and Alt+Delete delete forward.
        if (shift && !ctrl) {
            if (!tableKeys)
                cut();
        } else if (!ctrl)
            m_edit->deleteForward();
        break;
    case VK_TAB:
        if (!ctrl && !alt)
            m_edit->tabKey(shift, m_overwrite);
        break;
    case VK_RETURN:
        if (!ctrl && !alt)
            m_edit->newLine();
        break;
    default:
        // The editing shortcuts, for when no menu command claimed the key first (and for
        // macros, which replay them here).
        if (ctrl && !alt && !tableKeys)
            ctrlShortcut(record.key, shift);
        break;
    }
}

// Compares the key against uppercase letter codes. Most shortcuts act only without Shift. The
// exceptions are Ctrl+Shift+Z, which redoes, and Ctrl+Shift+P, which calls gotoMate(true).
void CTextView::ctrlShortcut(std::uint16_t key, bool shift)
{
    switch (key) {
    case 'A': if (!shift) selectAll(); break;
    case 'C': if (!shift) copy(); break;
    case 'X': if (!shift) cut(); break;
    case 'V': if (!shift) paste(); break;
    case 'Z': if (shift) redo(); else undo(); break;
    case 'Y': if (!shift) redo(); break;
    case 'G': if (!shift) gotoLineDialog(); break;
    case 'P': if (shift) gotoMate(true); break;
    case VK_OEM_6: if (!shift) gotoMate(false); break;
    case VK_INSERT: copy(); break;
    default: break;
    }
}

// Encodes one code point as UTF-8 for the edit command, which types it in overwrite or insert
// mode.
void CTextView::typedChar(char32_t code)
{
    std::string utf8;
    const QString s = QString::fromUcs4(&code, 1);
    utf8 = s.toStdString();
    m_edit->typeChar(utf8, m_overwrite);
}

// The common tail of caret moves. Vertical moves pass keepGoal so the goal column survives passing
// through short lines. Shift extends the selection from the old caret; without Shift the selection
// collapses at the new caret.
void CTextView::finishMove(CTextPos oldCaret, CTextPos newCaret, bool shift, bool keepGoal)
{
    placeCaret(newCaret);
    if (!keepGoal)
        setGoalColumn(displayOf(caret()));
    if (shift)
        extendSelectionFrom(oldCaret);
    else
        setSelection({caret(), caret()});
}

void CTextView::moveKey(std::uint16_t key, bool shift, bool ctrl)
{
    const CLineArray &lines = m_doc->lines();
    const CTextPos old = caret();
    // With a selection and no Shift, Left and Right only collapse to the selection's start or end
    // and stop there. Up and Down first put the caret on that end, then move a line from it.
    // Ctrl+Up and Ctrl+Down are excluded because they scroll.
    if (!shift && CViewState::hasSelection() &&
        (key == VK_LEFT || key == VK_RIGHT || ((key == VK_UP || key == VK_DOWN) && !ctrl))) {
        const CTextRange sel = CViewState::selection();
        const CTextPos to = (key == VK_LEFT || key == VK_UP) ? sel.start : sel.end;
        setSelection({to, to});
        if (key == VK_LEFT || key == VK_RIGHT) {
            finishMove(old, to, false);
            return;
        }
        placeCaret(to);
    }
    switch (key) {
    case VK_LEFT:
        finishMove(old, ctrl ? caretWordLeft(lines, caret()) : caretLeft(lines, caret()), shift);
        break;
    case VK_RIGHT:
        finishMove(old, ctrl ? caretWordRight(lines, caret()) : caretRight(lines, caret()), shift);
        break;
    case VK_UP:
    case VK_DOWN:
        if (ctrl) {
            if (!shift)
                ctrlScroll(key == VK_DOWN);
        } else {
            lineMove(key == VK_DOWN, shift, old);
        }
        break;
    case VK_HOME:
        // Home sets the goal column to 0 and keeps it there.
        setGoalColumn(0);
        finishMove(old, ctrl ? CTextPos{0, 0} : CTextPos{caret().line, 0}, shift, true);
        break;
    case VK_END:
        // Ctrl+End goes to the end of the document; plain End goes to the end of the caret's line.
        finishMove(old, ctrl ? documentEnd(lines) : CTextPos{caret().line, m_doc->lineLength(caret().line)}, shift);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (!ctrl)
            pageMove(key == VK_NEXT, shift);
        break;
    default:
        break;
    }
}

void CTextView::lineMove(bool down, bool shift, CTextPos old)
{
    // On the first or last line the caret stays put. finishMove still runs, so a non-Shift move
    // there still collapses the selection.
    const int line = caret().line + (down ? 1 : -1);
    if (line < 0 || line >= m_doc->lineCount()) {
        finishMove(old, caret(), shift, true);
        return;
    }
    finishMove(old, caretAtGoal(m_doc->lines(), line, goalColumn(), tabSize()), shift, true);
}

// Scrolls by one line and leaves the caret alone unless it would fall out of view. The 64-bit
// product keeps lineCount × lineHeight from overflowing; when every line fits in the viewport,
// down does nothing.
void CTextView::ctrlScroll(bool down)
{
    const int lh = m_geo.lineHeight;
    if (down) {
        if (std::int64_t(m_doc->lineCount()) * lh <= viewport()->height())
            return;
        scrollTo(m_geo.scroll.x, m_geo.scroll.y + lh);
        if (caret().line < m_geo.scroll.y / lh)
            lineMove(true, false, caret());
    } else {
        if (m_geo.scroll.y == 0)
            return;
        scrollTo(m_geo.scroll.x, m_geo.scroll.y - lh);
        // The bottom limit is the top line plus visibleLines − 1, floored at the top line itself.
        if (caret().line > m_geo.scroll.y / lh + std::max(m_geo.visibleLines() - 1, 0))
            lineMove(false, false, caret());
    }
}

// Scrolls one page and moves the caret the same number of lines. For example, a page of 400 px
// with lh 16 moves 25 lines, clamped to the document.
void CTextView::pageMove(bool down, bool shift)
{
    const int lh = m_geo.lineHeight;
    const int page = m_geo.pageY();
    const int lines = page / lh;
    const CTextPos old = caret();
    int line = caret().line;
    if (down) {
        if (std::int64_t(m_doc->lineCount()) * lh <= viewport()->height())
            return;
        scrollTo(m_geo.scroll.x, m_geo.scroll.y + page);
        line = std::min(line + lines, std::max(m_doc->lineCount() - 1, 0));
    } else {
        if (m_geo.scroll.y == 0) {
            line = 0;
        } else {
            scrollTo(m_geo.scroll.x, m_geo.scroll.y - page);
            line = std::max(line - lines, 0);
        }
    }
    finishMove(old, caretAtGoal(m_doc->lines(), line, goalColumn(), tabSize()), shift, true);
}

} // namespace zephyrum
