#pragma once
// A document's cache of lexer end states, with the index of the last line whose state is known;
// all views of the document share it. It is sparse, so that a file of tens of millions of lines
// does not pay 16 bytes a line: it keeps the end state of every kCheckpointLines-th line, and a
// small window of the end states of the lines drawn or edited last; the state of any other known
// line is lexed again from the nearest of those (fewer than kCheckpointLines lines). Lines are
// lexed lazily: drawing line n costs only the lines since the last known one, and after an edit
// re-colouring stops at the first kept line whose end state did not change and never goes past the
// last visible line. Knows no toolkit: the document tells it about each change and the views ask
// it what to repaint.
#include "syntax/Lexer.h"
#include "syntax/LexerStates.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zephyrum {

class CLanguage;

// What an edit did to the lines, as far as stored lexer states care.
enum class LineChange {
    WithinLine, // one line's text changed from a column on; no line came or went
    LinesFrom,  // lines were inserted, removed, split or joined from this line on
    Everything, // the whole text, the language or the settings changed
};

class CLineStateCache {
public:
    using LineCount = std::function<int()>;
    using LineText = std::function<std::string_view(int line)>;

    CLineStateCache(LineCount lineCount, LineText lineText);

    // A new language throws every stored state away.
    void SetLanguage(const CLanguage *language);
    const CLanguage *Language() const { return m_language; }

    int ValidIndex() const { return m_valid; }
    // Forget every stored state from line `line` on (all of them for 0).
    void InvalidateFrom(int line);

    // The end state of line n - 1 (the zero state for line 0), lexing what is missing first.
    CLineState StateBefore(int n);
    // Lexes line n for drawing: its runs (optional) and its end state, which is stored.
    CLineState LexLine(int n, std::vector<CColourRun> *runs = nullptr);
    // The runs of bytes [from, to) of line n only (for drawing part of a long line).
    void LexLineRuns(int n, std::size_t from, std::size_t to, std::vector<CColourRun> &runs);
    // After an edit at line L: lexes lines L, L + 1, ... up to the last visible line and stops at
    // the first whose end state is unchanged (among the lines whose old state was kept: those
    // drawn or edited last, and every kCheckpointLines-th line), or once about 64 KB were lexed
    // (the lines below are then caught up like lines never lexed; none at all when the state
    // before L is not known yet).
    // Returns the last line that needs repainting (lines after L up to it); L - 1 when there is no
    // language.
    int Recolour(int line, int lastVisible);

    // What a view repaints after a change.
    struct Repaint {
        bool wholeView = false;
        int line = -1;       // the edited line, repainted from `fromColumn`...
        int fromColumn = 0;
        int lastLine = -1;   // ...and the lines after it up to this one
        bool toEnd = false;  // everything below `line` as well
    };
    // Drops the states the change at (line, col) made invalid; a change within a line is
    // re-coloured at once, down to lastVisible at most.
    Repaint OnChange(LineChange change, int line, int col, int lastVisible);

    // ---- Drawing without waiting ---------------------------------------------------------------
    // A view never waits for the lines above its page to be lexed: it asks for a bounded amount of
    // catching up, draws the lines whose start state is still unknown from a provisional one, and
    // catches up the rest in slices while the window is idle, repainting once the state is known.

    // Whether the state line n starts from is known.
    bool StateKnownBefore(int n) const;
    // Lexes on from the last known state towards the start of line `upTo`, about `bytes` bytes of
    // text at most (at least one line); true once the state line `upTo` starts from is known.
    bool CatchUp(int upTo, std::size_t bytes);
    // Line n's runs for drawing, never lexing more than the lines of the page: exact (true) when
    // the state before it is known, else provisional (false), going on from the line drawn above
    // it, or from the zero state at `pageTop` (the view's first line, so that a repaint of part of
    // the page colours it as the whole page was coloured).
    bool LexLineForView(int n, std::vector<CColourRun> &runs, int pageTop = -1);
    // The same for the bytes [from, to) of a long line.
    bool LexLineRunsForView(int n, std::size_t from, std::size_t to, std::vector<CColourRun> &runs,
                            int pageTop = -1);

    // How many lines were lexed so far (to check that work is not repeated).
    std::uint64_t LexCount() const { return m_lexCount; }

    // Lines at least this long keep lexer marks, so that lexing one after an edit near its end,
    // or drawing its end, starts from a mark a few kilobytes back instead of its start.
    static constexpr std::size_t kMarkedLine = 64 * 1024;
    // One end state in this many lines is kept up to the last known line (a power of two).
    static constexpr int kCheckpointLines = 64;
    // The most end states the window of recently drawn or edited lines keeps.
    static constexpr std::size_t kWindowLines = 4096;

    // Marks this close before an edit are dropped with those after it: a token's colour may
    // depend on a few bytes after it (a function name's bracket after blanks, a number pattern).
    static constexpr std::size_t kMarkMargin = 4096;

private:
    // Lexes line n from `before`; keeps its end state when it is a checkpoint line or the furthest
    // line down lexed so far.
    CLineState Lex(int n, const CLineState &before, std::vector<CColourRun> *runs);
    // The kept end state of line n, if any (valid for lines up to m_valid).
    const CLineState *keptEnd(int n) const;
    // The end state of a known line n (n <= m_valid), lexed again from the nearest kept one.
    CLineState knownEnd(int n);
    // Keeps line n's end state in the window of recently drawn lines.
    void keepInWindow(int n, const CLineState &end);
    // Makes `line` the last known line, dropping every state kept below it.
    void setValid(int line);

    struct MarkedLine {
        CLineState before; // the marks hold for lexing from this start state only
        std::vector<lexer::CLexerMark> marks;
        RegexText kind = RegexText::Detect;
        std::size_t validPrefix = 0; // bytes known to be valid UTF-8 while the kind is found again
    };
    MarkedLine &markedLine(int n, const CLineState &before, std::string_view text);
    void forgetMarksFrom(int line);
    CLineState guessBefore(int n, int pageTop);
    void keepGuess(int n, const CLineState &end);
    void forgetGuessesFrom(int line);

    LineCount m_lineCount;
    LineText m_lineText;
    const CLanguage *m_language = nullptr;
    int m_valid = -1; // the last line whose end state is known
    // m_checkpoints[k]: the end state of line (k + 1) * kCheckpointLines - 1, for every such line up
    // to m_valid.
    std::vector<CLineState> m_checkpoints;
    // The end states of lines m_windowFrom, m_windowFrom + 1, ... (none when m_windowFrom is -1).
    int m_windowFrom = -1;
    std::vector<CLineState> m_window;
    // The furthest line down lexed so far and its end state, from which lexing goes on (-1 when
    // none, or no longer known).
    int m_lastLine = -1;
    CLineState m_lastEnd;
    std::uint64_t m_lexCount = 0;
    std::unordered_map<int, MarkedLine> m_marked; // by line
    // Provisional end states of lines m_guessFrom, m_guessFrom + 1, ... (the first going on from
    // the zero state), for drawing a page whose start state is not known yet; none when -1.
    int m_guessFrom = -1;
    std::vector<CLineState> m_guess;
};

} // namespace zephyrum
