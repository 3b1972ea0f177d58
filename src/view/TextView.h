#pragma once
// The text view: shows one CTextDoc on a fixed character grid with a gutter that never scrolls
// sideways, keeps the caret and the stream selection, turns keys and mouse into key event records,
// movements and editing commands, and repaints exactly what the document's hints name. The pixel
// arithmetic lives in CViewGeometry, the text rules in the toolkit-free helpers of document/.
#include "editor/DisplayIndex.h"
#include "editor/DisplayRuns.h"
#include "document/KeyEvent.h"
#include "document/UserPrompts.h"
#include "document/EditText.h"
#include "syntax/LineState.h"
#include "editor/Refill.h"
#include "document/TextPos.h"
#include "document/View.h"
#include "editor/ViewGeometry.h"
#include "document/ViewState.h"
#include "preferences/Preferences.h"
#include "commands/CommandRegistry.h"
#include "view/LinePainter.h"
#include "view/ViewOptions.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QKeySequence>
#include <QPoint>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

namespace zephyrum {

class CEditorContext;
class CTextDoc;
class CEditCommands;
struct PrintSource;

class CTextView : public QAbstractScrollArea, public CView, public CViewState, public zephyrum::CCommandTarget {
    Q_OBJECT
public:
    // The view reads its preferences and keeps its macros in the context.
    CTextView(CTextDoc *doc, CEditorContext &context, QWidget *parent = nullptr);
    ~CTextView() override;

    CTextDoc *textDoc() const { return m_doc; }
    CEditCommands &edit() { return *m_edit; }

    // ---- Options, fonts and colours --------------------------------------------------------------
    // The context's preferences, read at each use.
    const CPreferences &preferences() const;
    // Takes changed preferences: fonts and colours, re-measures, recomputes the gutter and scroll
    // sizes, repaints.
    void applyPreferences();
    // The view's own word-wrap flag and margins (display columns), set by the commands.
    bool wordWrap() const;
    int leftMargin() const;
    int rightMargin() const;
    void setWordWrap(bool on);
    void setLeftMargin(int column);
    void setRightMargin(int column);

    // ---- Language -------------------------------------------------------------------------------
    // The document's language took effect (colouring, word characters, mates).
    bool hasLanguage() const;

    // ---- Geometry ---------------------------------------------------------------------------------
    const zephyrum::CViewGeometry &geometry() const { return m_geo; }
    // The caret's pixel in viewport coordinates (top of the caret line).
    QPoint caretPixel() const;
    QPoint pixelOf(CTextPos pos) const;
    CTextPos positionAt(QPoint viewportPoint) const;
    zephyrum::ScrollPoint scrollPosition() const { return m_geo.scroll; }
    void scrollTo(std::int64_t x, std::int64_t y); // document pixels

    // ---- Caret and selection ----------------------------------------------------------------------
    // Stores the position, scrolls it into view unless noScroll, and updates the mate highlight.
    void placeCaret(CTextPos pos, bool noScroll = false);
    // Repaints what changed and stores the ordered selection; scrolls the caret into view unless
    // leaveCaret.
    void setSelectionRange(CTextRange range, bool leaveCaret = false);
    // After a Shift-movement: stretches the selection from the old caret to the caret.
    void extendSelectionFrom(CTextPos oldCaret);
    void selectAll();
    // Caret to column 0 of the line, selection cleared, the line centred; ignored outside.
    void goToLine(int line);
    bool overwrite() const { return m_overwrite; }

    // ---- Keys ------------------------------------------------------------------------------------
    // Handles one key event record (the macro store sees it first and keeps it while recording).
    void handleKey(const CKeyEvent &record);
    bool recording() const;
    // "&Record macro" (checked while recording) and "Playback &macro" (enabled while not).
    void toggleMacroRecording();
    void playBackMacro();

    // ---- Command target: the standard Edit commands and the view's own ----------------------------
    bool onCommand(int id) override;
    // Which command a key belongs to (0: none). The application sets it from its command table;
    // from then on the keys of the view's commands (F2, Ctrl+C, ...) reach them only as the table
    // assigns them, so a key the user moved elsewhere no longer acts here too.
    void setKeyCommands(std::function<int(const QKeySequence &)> lookup) { m_keyCommands = std::move(lookup); }
    bool onUpdateCommand(zephyrum::CCmdUI &ui) override;

    // ---- CView / CViewState -----------------------------------------------------------------------
    void onUpdate(const CHint &hint) override;
    void onTitleChanged() override;
    int lastVisibleLine() const override;
    void setCaret(CTextPos caret) override;
    void setSelection(CTextRange range) override;
    void scrollCaretIntoView() override;

    // The refusal sound for refused edits and searches.
    static void refuse();
    // The document's file may not be written: edits are refused.
    bool isReadOnly() const;

    // The texts of the status-bar panes.
    QString positionText() const;
    QString overwriteText() const { return m_overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"); }

    // The bracket-mate highlight ranges (empty when nothing is shown).
    const std::array<CTextRange, 2> &mateHighlight() const { return m_mate; }

    // The document's lines, names and colouring as printing draws them (PagePainter.h).
    PrintSource printSource() const;

    // The context menu (Cut, Copy, Paste, Open header file, Properties, then an "Open" entry for
    // each file named on the line it was opened on).
    QMenu *contextMenu();
    // Rebuilds the menu's file entries for the files `line` names (none for -1, a line beyond the
    // text or a document from an FTP site); call before the menu shows.
    void prepareContextMenu(int line);
    // Where the file entries look after the document's folder: the open project's folder (empty
    // when none). The application sets it.
    void setProjectFolderLookup(std::function<std::string()> lookup) { m_projectFolder = std::move(lookup); }

    // ---- Commands (with their enabling rules) ---------------------------------------------------
    bool canCopy() const; // Cut and Copy
    bool canPaste() const;
    bool copy();
    bool cut();
    bool paste();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // Messages, questions and the status bar for document operations run from this view.
    CUserPrompts &prompts() { return *m_prompts; }
    void tabifySelection(bool toTabs);
    void changeCase(zephyrum::CaseChange change);
    void refill(zephyrum::RefillMode mode);
    void htmlTag(const char *open, const char *close);
    void setMarginAtCaret(bool right);
    void gotoLineDialog();
    void gotoMate(bool select);
    void toggleBookmark();
    void nextBookmark();

Q_SIGNALS:
    void positionChanged(const QString &text);
    void overwriteChanged(const QString &text);
    // The view got the focus: the main window's active text view.
    void activated(CTextView *view);
    void statusMessage(const QString &text);
    // "Open header file" and "Properties" from the context menu.
    void openHeaderRequested();
    void propertiesRequested();
    // A file entry of the context menu was chosen.
    void openFileRequested(const QString &path);
    void titleChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Geometry and scrolling.
    void measure();
    void updateScrollSizes();
    void syncScroll();
    void invalidateLines(int first, int last);
    void invalidateFrom(int line);
    void invalidateLineFrom(int line, int col);
    void repaintCaret();
    int tabSize() const;
    void emitPosition();

    // Keys.
    void moveKey(std::uint16_t key, bool shift, bool ctrl);
    void ctrlShortcut(std::uint16_t key, bool shift);
    void typedChar(char32_t ch);
    void pageMove(bool down, bool shift);
    void lineMove(bool down, bool shift, CTextPos old);
    void ctrlScroll(bool down);
    void finishMove(CTextPos oldCaret, CTextPos newCaret, bool shift, bool keepGoal = false);

    // Mouse.
    enum class Track { None, Chars, Words, Drag };
    bool inGutter(QPoint p) const { return p.x() < m_geo.gutterWidth; }
    void extendMouseSelection(QPoint p, bool shift, bool ctrl);
    void autoScrollTick();
    void cancelDrag();
    void drop(QPoint p, bool copy);
    void updateCursor(QPoint p, Qt::KeyboardModifiers mods);
    std::pair<int, int> wordAt(CTextPos pos) const;
    bool isWordChar(char32_t code) const;
    // The mate of the construct at `at` within lines [first, last]: the construct and its mate.
    std::optional<std::pair<CTextRange, CTextRange>> findMate(CTextPos at, int first, int last) const;
    CTextRange lineRange(int line) const;

    // Bracket-mate highlight.
    void updateMateHighlight();

    // What the line painter needs of one line: its text, colour runs, selection and highlight;
    // of a long line only the display columns [fromDisplay, toDisplay).
    void displayLine(int line, DisplayLineInput &in, int fromDisplay, int toDisplay);
    // One slice of lexing the lines above the page on idle time; repaints once the page's start
    // state is known, else comes back for the next slice.
    void catchUpColours();

    // Display columns of positions (through the boundaries the edit commands keep of long lines).
    int displayOf(CTextPos pos) const;
    CDisplayPoint atDisplay(int line, int display) const;

    CEditorContext &m_context;
    CTextDoc *m_doc;
    std::unique_ptr<CEditCommands> m_edit;
    std::unique_ptr<CUserPrompts> m_prompts;
    ViewOptions m_options;
    zephyrum::CViewGeometry m_geo;
    CLineFonts m_fonts;
    bool m_shown = false;

    bool m_overwrite = false;
    bool m_caretHidden = false;
    bool m_caretOn = true;
    int m_caretWidth = 1; // 2 after a drop or a cancelled drag, until the view next gains focus
    bool m_dragCaret = false; // the grey caret at the drop position while dragging
    CTextPos m_dragCaretPos;
    QTimer m_blink;
    QTimer m_colourCatchUp;      // zero-time, single shot: runs between input events
    bool m_colourPending = false; // the last paint drew lines from a provisional state
    int m_paintCatchUpTop = -1;   // the page top the last paint caught up to (-1: none yet)
    std::array<CTextRange, 2> m_mate;
    char16_t m_highSurrogate = 0;

    Track m_track = Track::None;
    std::function<int(const QKeySequence &)> m_keyCommands;
    bool m_panning = false;
    QPoint m_panOrigin;
    QPoint m_downPoint;
    CTextPos m_downPos;
    QElapsedTimer m_sincePress;
    QTimer m_autoScroll;
    QElapsedTimer m_tripleClick; // since the last double-click
    QPoint m_lastMouse;
    Qt::KeyboardModifiers m_lastMods;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_fileEntries; // the context menu's "Open" entries and their separator
    std::function<std::string()> m_projectFolder;
};

} // namespace zephyrum
