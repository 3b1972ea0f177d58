// The view's menu commands: clipboard, undo and redo, Goto, bookmarks, the mate, margins and the
// selection commands, with their enabling rules, and the context menu.
#include "view/TextView.h"

#include "base/Numbers.h"
#include "base/FileNames.h"
#include "editor/IncludeFiles.h"
#include "editor/CaretMotion.h"
#include "base/DisplayColumns.h"
#include "editor/EditCommands.h"
#include "document/EditHistory.h"
#include "document/TextDoc.h"
#include "document/TextFormat.h"
#include "preferences/EditorContext.h"
#include "commands/CommandIds.h"
#include "view/GotoDialog.h"
#include "view/ViewCommands.h"
#include "view/QtClipboard.h"
#include "document/ClipboardTransfer.h"
#include "document/MacroStore.h"
#include "syntax/MateSearch.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>

#include <filesystem>

namespace zephyrum {

// ---- Clipboard ------------------------------------------------------------------------------------

bool CTextView::canCopy() const
{
    // A non-empty selection is the whole rule; onUpdateCommand reuses it to enable Clear, Tabify,
    // Untabify and the four case changes as well as Cut and Copy.
    return CViewState::hasSelection();
}

bool CTextView::canPaste() const
{
    // A fresh clipboard wrapper is asked on every call, so the answer follows the clipboard as it
    // is when the menu or toolbar is updated.
    return CQtClipboard().hasText();
}

bool CTextView::copy()
{
    CQtClipboard clipboard;
    // The view passes itself as the view state, so the copy works from the current selection, and
    // it passes its prompts for any message the transfer needs.
    return ClipboardTransfer::copy(*m_doc, *this, clipboard, *m_prompts);
}

bool CTextView::cut()
{
    CQtClipboard clipboard;
    // Unlike copy, cut also gets the edit history, because it removes the selected text from the
    // document.
    return ClipboardTransfer::cut(*m_doc, *this, m_edit->history(), clipboard, *m_prompts);
}

bool CTextView::paste()
{
    CQtClipboard clipboard;
    // The wait cursor covers the whole transfer, and restoreOverrideCursor below pops exactly the
    // one cursor pushed here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = ClipboardTransfer::paste(*m_doc, *this, m_edit->history(), clipboard, *m_prompts);
    QApplication::restoreOverrideCursor();
    // The paste may have moved the caret. Resetting the goal column to the caret's display column
    // makes the next Up or Down start from where the caret now is. This runs whether or not the
    // paste succeeded.
    setGoalColumn(displayOf(caret()));
    scrollCaretIntoView();
    return done;
}

// ---- Macros ---------------------------------------------------------------------------------------

void CTextView::toggleMacroRecording()
{
    m_context.macros().toggleRecording();
    // The pointer is refreshed at its current spot with the current modifiers, so its shape
    // matches the new recording state without waiting for the mouse to move.
    updateCursor(viewport()->mapFromGlobal(QCursor::pos()), QApplication::keyboardModifiers());
}

void CTextView::playBackMacro()
{
    // Each recorded key event is fed back through handleKey as if it were typed. A refused
    // playback gives the refusal sound.
    if (!m_context.macros().playBack([this](const CKeyEvent &event) { handleKey(event); }))
        refuse();
}

// ---- Undo and redo ------------------------------------------------------------------------------

bool CTextView::canUndo() const
{
    return m_edit->canUndo();
}

bool CTextView::canRedo() const
{
    return m_edit->canRedo();
}

void CTextView::undo()
{
    // Nothing happens when undo fails. On success, placeCaret at the caret's own position scrolls
    // it into view and refreshes the mate highlight, then the goal column follows the new caret.
    if (m_edit->undo(*m_prompts)) {
        placeCaret(caret());
        setGoalColumn(displayOf(caret()));
    }
}

void CTextView::redo()
{
    // Same follow-up as undo: bring the caret into view, refresh the mate highlight and reset the
    // goal column.
    if (m_edit->redo(*m_prompts)) {
        placeCaret(caret());
        setGoalColumn(displayOf(caret()));
    }
}

// ---- Selection commands -------------------------------------------------------------------------

void CTextView::tabifySelection(bool toTabs)
{
    m_edit->tabify(toTabs);
}

void CTextView::changeCase(CaseChange change)
{
    m_edit->changeCase(change);
}

void CTextView::refill(RefillMode mode)
{
    m_edit->refill(mode);
}

void CTextView::htmlTag(const char *open, const char *close)
{
    m_edit->htmlTag(open, close);
}

void CTextView::setMarginAtCaret(bool right)
{
    // The margin is set at the caret's display column, so tabs before the caret count as the
    // columns they cover on screen, not as single characters.
    const int display = displayOf(caret());
    if (right)
        setRightMargin(display);
    else
        setLeftMargin(display);
}

// ---- Goto, bookmarks, mate ------------------------------------------------------------------------

void CTextView::gotoLineDialog()
{
    // The dialog works in 1-based line numbers and is capped at the line count. Its answer is
    // turned back to 0-based for goToLine.
    CGotoDialog dialog(caret().line + 1, m_doc->lineCount(), this);
    if (dialog.exec() == QDialog::Accepted)
        goToLine(dialog.line() - 1);
}

void CTextView::toggleBookmark()
{
    m_edit->toggleBookmark();
    // Only the caret's line is repainted to show the changed bookmark.
    invalidateLines(caret().line, caret().line);
}

void CTextView::nextBookmark()
{
    const int line = m_edit->nextBookmark();
    // A negative line means there is no bookmark to go to. This beeps directly instead of calling
    // refuse().
    if (line < 0) {
        QApplication::beep();
        return;
    }
    // The selection is collapsed at the start of the line before the caret moves there. noScroll
    // keeps placeCaret from scrolling, so a line that is off-screen can be centred below, and the
    // horizontal scroll is left as it was.
    setSelection({{line, 0}, {line, 0}});
    placeCaret({line, 0}, true);
    setGoalColumn(0);
    if (!m_geo.lineVisible(line)) {
        const ScrollPoint to = m_geo.centred(line);
        scrollTo(m_geo.scroll.x, to.y);
    }
}

std::optional<std::pair<CTextRange, CTextRange>> CTextView::findMate(CTextPos at, int first, int last) const
{
    const CLanguage *language = m_doc->lineStates().Language();
    // Without a language or with an empty document there is nothing to match against.
    if (!language || m_doc->lineCount() == 0)
        return std::nullopt;
    CMate mate;
    const CTextDoc *doc = m_doc;
    // The line callback captures the document pointer by value. The search reads only lines
    // first..last, and the match comes back as two ranges: the construct under `at`, then its
    // mate.
    if (!FindMate(*language, [doc](int line) { return doc->lineText(line); }, first, last, {at.line, at.col}, mate))
        return std::nullopt;
    return std::make_pair(CTextRange{{mate.tokenStart.line, mate.tokenStart.col}, {mate.tokenEnd.line, mate.tokenEnd.col}},
                          CTextRange{{mate.mateStart.line, mate.mateStart.col}, {mate.mateEnd.line, mate.mateEnd.col}});
}

void CTextView::gotoMate(bool select)
{
    const CTextPos old = caret();
    // The caret must stand on a character. A caret at or past the end of its line, for example
    // column 5 of a 5-character line, is refused.
    if (!hasLanguage() || m_doc->lineCount() == 0 || old.col >= m_doc->lineLength(old.line)) {
        refuse();
        return;
    }
    // The command searches the whole document, unlike the highlight, which searches only the
    // visible lines.
    auto match = findMate(old, 0, m_doc->lineCount() - 1);
    if (!match) {
        // Not on a construct: try the word around the caret, forwards from its end and backwards
        // from its start.
        const auto [start, end] = wordAt(old);
        // end > start means the caret is inside a word. The search is then retried from the word's
        // end, and failing that from its start.
        if (end > start) {
            match = findMate({old.line, end}, 0, m_doc->lineCount() - 1);
            if (!match)
                match = findMate({old.line, start}, 0, m_doc->lineCount() - 1);
        }
    }
    if (!match) {
        refuse();
        return;
    }
    // The caret lands at the start of the mate, not at its end.
    const CTextPos to = match->second.start;
    if (select) {
        // Order matters here. The caret moves first, then extendSelectionFrom stretches the
        // selection from the old caret to the new one.
        placeCaret(to, true);
        extendSelectionFrom(old);
    } else {
        // Without select, the selection collapses at the target so nothing stays highlighted.
        setSelection({to, to});
        placeCaret(to, true);
    }
    setGoalColumn(displayOf(caret()));
    // A mate off-screen is first centred vertically. scrollCaretIntoView then settles the
    // horizontal position.
    if (!m_geo.lineVisible(to.line)) {
        const ScrollPoint c = m_geo.centred(to.line);
        scrollTo(m_geo.scroll.x, c.y);
    }
    scrollCaretIntoView();
}

void CTextView::updateMateHighlight()
{
    // Before a new search, each old range's lines are repainted and the range is emptied.
    // normalised() orders the range's ends before they are used as a line span.
    for (CTextRange &r : m_mate) {
        if (!r.empty()) {
            const CTextRange n = r.normalised();
            invalidateLines(n.start.line, n.end.line);
        }
        r = {};
    }
    if (!hasLanguage() || m_doc->lineCount() == 0)
        return;
    const CTextPos at = caret();
    if (at.col >= m_doc->lineLength(at.line))
        return;
    // The highlight looks only between the top visible line and the last visible line. A mate
    // off-screen is not highlighted, and the cost stays bounded by the page.
    const int first = m_geo.firstLineIn(0);
    const auto match = findMate(at, first, lastVisibleLine());
    if (!match)
        return;
    // Both the construct and its mate are stored and their lines repainted.
    m_mate = {match->first, match->second};
    for (const CTextRange &r : m_mate) {
        const CTextRange n = r.normalised();
        invalidateLines(n.start.line, n.end.line);
    }
}

// ---- Command routing --------------------------------------------------------------------------

bool CTextView::onCommand(int id)
{
    // The tags come in open/close pairs, so heading n (0-based) uses entries 2n and 2n+1. For
    // example, HtmlH3 gives n = 2 and uses entries 4 and 5, "<h3>" and "</h3>".
    static const char *const headings[] = {"<h1>", "</h1>", "<h2>", "</h2>", "<h3>", "</h3>",
                                           "<h4>", "</h4>", "<h5>", "</h5>", "<h6>", "</h6>"};
    switch (id) {
    case cmd::EditUndo: undo(); break;
    case cmd::EditRedo: redo(); break;
    case cmd::EditCut: cut(); break;
    case cmd::EditCopy: copy(); break;
    case cmd::EditPaste: paste(); break;
    // Clear acts only when there is a selection. Without one it does nothing.
    case cmd::EditClear: if (CViewState::hasSelection()) m_edit->deleteForward(); break;
    case cmd::EditSelectAll: selectAll(); break;
    case cmd::EditRecordMacro: toggleMacroRecording(); break;
    case cmd::EditPlaybackMacro: playBackMacro(); break;
    case cmd::EditGoto: gotoLineDialog(); break;
    case cmd::EditGotoMate: gotoMate(false); break;
    case cmd::EditSelectToMate: gotoMate(true); break;
    case cmd::EditToggleBookmark: toggleBookmark(); break;
    case cmd::EditNextBookmark: nextBookmark(); break;
    case cmd::FormatTabify: tabifySelection(true); break;
    case cmd::FormatUntabify: tabifySelection(false); break;
    case cmd::FormatUpperCase: changeCase(CaseChange::Upper); break;
    case cmd::FormatLowerCase: changeCase(CaseChange::Lower); break;
    case cmd::FormatCapitalise: changeCase(CaseChange::Capitalise); break;
    case cmd::FormatToggleCase: changeCase(CaseChange::Toggle); break;
    case cmd::FormatWordWrap: setWordWrap(!wordWrap()); break;
    case cmd::FormatSetLeftMargin: setMarginAtCaret(false); break;
    case cmd::FormatSetRightMargin: setMarginAtCaret(true); break;
    case cmd::FormatLeft: refill(RefillMode::Left); break;
    case cmd::FormatRight: refill(RefillMode::Right); break;
    case cmd::FormatCentre: refill(RefillMode::Centre); break;
    case cmd::FormatJustify: refill(RefillMode::Justify); break;
    case cmd::HtmlH1: case cmd::HtmlH2: case cmd::HtmlH3:
    case cmd::HtmlH4: case cmd::HtmlH5: case cmd::HtmlH6: {
        const int n = id - cmd::HtmlH1;
        htmlTag(headings[2 * n], headings[2 * n + 1]);
        break;
    }
    case cmd::HtmlBold: htmlTag("<b>", "</b>"); break;
    case cmd::HtmlItalics: htmlTag("<i>", "</i>"); break;
    // Break and Paragraph have no closing tag, so they pass an empty close.
    case cmd::HtmlBreak: htmlTag("<br>", ""); break;
    case cmd::HtmlParagraph: htmlTag("<p>", ""); break;
    case cmd::ViewShowInvisibles: {
        // Saved and heard by every document; this view repaints even where no one listens.
        CPreferences &prefs = m_context.preferences();
        // The flag lives in the shared preferences. The broadcast carries the change to the
        // documents, and applyPreferences repaints this view directly.
        prefs.showInvisibles = !prefs.showInvisibles;
        prefs.BroadcastChange(HintSettingsChanged);
        applyPreferences();
        break;
    }
    default:
        // false tells the caller this id is not one of the view's commands.
        return false;
    }
    return true;
}

bool CTextView::onUpdateCommand(CCmdUI &ui)
{
    // The ids handled here mirror those of onCommand, and unknown ids return false the same way.
    switch (ui.id()) {
    case cmd::EditUndo: ui.enable(canUndo()); break;
    case cmd::EditRedo: ui.enable(canRedo()); break;
    case cmd::EditCut:
    case cmd::EditCopy:
    case cmd::EditClear:
    case cmd::FormatTabify:
    case cmd::FormatUntabify:
    case cmd::FormatUpperCase:
    case cmd::FormatLowerCase:
    case cmd::FormatCapitalise:
    case cmd::FormatToggleCase:
        ui.enable(canCopy());
        break;
    case cmd::EditPaste: ui.enable(canPaste()); break;
    case cmd::EditRecordMacro:
        // Record is always enabled, and it is checked while a recording is running.
        ui.enable(true);
        ui.setCheck(recording());
        break;
    // Playback is disabled while recording.
    case cmd::EditPlaybackMacro: ui.enable(!recording()); break;
    case cmd::FormatWordWrap:
        ui.enable(true);
        ui.setCheck(wordWrap());
        break;
    case cmd::ViewShowInvisibles:
        ui.enable(true);
        ui.setCheck(preferences().showInvisibles);
        break;
    case cmd::EditSelectAll: case cmd::EditGoto: case cmd::EditGotoMate: case cmd::EditSelectToMate:
    case cmd::EditToggleBookmark: case cmd::EditNextBookmark: case cmd::FormatSetLeftMargin:
    case cmd::FormatSetRightMargin: case cmd::FormatLeft: case cmd::FormatRight: case cmd::FormatCentre:
    case cmd::FormatJustify: case cmd::HtmlH1: case cmd::HtmlH2: case cmd::HtmlH3: case cmd::HtmlH4:
    case cmd::HtmlH5: case cmd::HtmlH6: case cmd::HtmlBold: case cmd::HtmlItalics: case cmd::HtmlBreak:
    case cmd::HtmlParagraph:
        ui.enable(true);
        break;
    default:
        return false;
    }
    return true;
}

// ---- Context menu ---------------------------------------------------------------------------------

QMenu *CTextView::contextMenu()
{
    // The menu is built once, on first use, and parented to the view. The aboutToShow hook then
    // re-checks Cut, Copy and Paste each time the menu opens.
    if (!m_menu) {
        m_menu = new QMenu(this);
        QAction *cutAction = m_menu->addAction(QStringLiteral("Cu&t"), this, [this] { cut(); });
        QAction *copyAction = m_menu->addAction(QStringLiteral("&Copy"), this, [this] { copy(); });
        QAction *pasteAction = m_menu->addAction(QStringLiteral("&Paste"), this, [this] { paste(); });
        m_menu->addSeparator();
        m_menu->addAction(QStringLiteral("Open header file"), this, [this] { Q_EMIT openHeaderRequested(); });
        m_menu->addAction(QStringLiteral("Properties"), this, [this] { Q_EMIT propertiesRequested(); });
        connect(m_menu, &QMenu::aboutToShow, this, [this, cutAction, copyAction, pasteAction] {
            cutAction->setEnabled(canCopy());
            copyAction->setEnabled(canCopy());
            pasteAction->setEnabled(canPaste());
        });
    }
    return m_menu;
}

void CTextView::prepareContextMenu(int line)
{
    QMenu *menu = contextMenu();
    // The previous file entries, including their separator, are taken out of the menu. deleteLater
    // defers their deletion to the event loop.
    for (QAction *a : m_fileEntries) {
        menu->removeAction(a);
        a->deleteLater();
    }
    m_fileEntries.clear();
    // A missing document, a document from an FTP site, or a line outside the text leaves the menu
    // with no file entries.
    if (!m_doc || m_doc->hasFtpOrigin() || line < 0 || line >= m_doc->lineCount())
        return;
    std::string documentFolder;
    // An unsaved document has no path, so its folder stays empty.
    if (const std::string &path = m_doc->pathName(); !path.empty())
        documentFolder = std::filesystem::path(path).parent_path().string();
    // The files named on the line are searched for after the document's folder, in the project
    // folder, which is empty when no lookup is set.
    const std::vector<IncludeEntry> entries = includeEntries(
        m_doc->lineText(line),
        IncludeSearch::fromEnvironment(documentFolder, m_projectFolder ? m_projectFolder() : std::string()));
    if (entries.empty())
        return;
    // The separator is kept with the entries so the next call removes it too.
    m_fileEntries.append(menu->addSeparator());
    for (const IncludeEntry &e : entries) {
        const QString path = QString::fromStdU16String(fileNameToText(e.path));
        // Each '&' in the name is doubled so Qt shows it literally instead of taking it as a
        // mnemonic marker. For example, a&b.h is shown as a&b.h.
        const QString label = QStringLiteral("Open \"%1\"").arg(QString::fromStdString(e.name)).replace(
            QLatin1Char('&'), QStringLiteral("&&"));
        // The path is captured by value, so the entry still has it after this loop ends.
        m_fileEntries.append(menu->addAction(label, this, [this, path] { Q_EMIT openFileRequested(path); }));
    }
}

} // namespace zephyrum
