#include "syntax/LineStateCache.h"

#include "syntax/Language.h"
#include "syntax/SyntaxText.h"

#include <algorithm>

namespace zephyrum {

CLineStateCache::CLineStateCache(LineCount lineCount, LineText lineText)
    : m_lineCount(std::move(lineCount)), m_lineText(std::move(lineText))
{
}

namespace {

// The most long lines that keep marks at once.
constexpr std::size_t kMaxMarkedLines = 64;
// A provisional page further than this below the last guessed line starts afresh, and the chain
// of guesses never grows longer than kMaxGuesses (a page is far shorter).
constexpr int kGuessGap = 256;
constexpr std::size_t kMaxGuesses = 8192;
// The most text an edit re-colours at once (a fraction of a millisecond); the rest is caught up.
constexpr std::size_t kRecolourBytes = 64 * 1024;

} // namespace

void CLineStateCache::SetLanguage(const CLanguage *language)
{
    m_language = language;
    setValid(-1);
    m_marked.clear();
    forgetGuessesFrom(0);
}

void CLineStateCache::InvalidateFrom(int line)
{
    setValid(std::max(std::min(m_valid, line - 1), -1));
}

void CLineStateCache::setValid(int line)
{
    m_valid = line;
    const auto checkpoints = static_cast<std::size_t>((line + 1) / kCheckpointLines);
    if (m_checkpoints.size() > checkpoints)
        m_checkpoints.resize(checkpoints);
    if (line < m_windowFrom) {
        m_windowFrom = -1;
        m_window.clear();
    } else if (m_windowFrom >= 0 && m_window.size() > static_cast<std::size_t>(line - m_windowFrom) + 1) {
        m_window.resize(static_cast<std::size_t>(line - m_windowFrom) + 1);
    }
    if (m_lastLine > line)
        m_lastLine = -1;
}

const CLineState *CLineStateCache::keptEnd(int n) const
{
    if (n == m_lastLine)
        return &m_lastEnd;
    if (m_windowFrom >= 0 && n >= m_windowFrom &&
        static_cast<std::size_t>(n - m_windowFrom) < m_window.size())
        return &m_window[static_cast<std::size_t>(n - m_windowFrom)];
    if (((n + 1) & (kCheckpointLines - 1)) == 0) {
        const auto k = static_cast<std::size_t>((n + 1) / kCheckpointLines) - 1;
        if (k < m_checkpoints.size())
            return &m_checkpoints[k];
    }
    return nullptr;
}

CLineState CLineStateCache::knownEnd(int n)
{
    if (const CLineState *kept = keptEnd(n))
        return *kept;
    // The nearest kept state above: the checkpoint, the window or the line lexed last.
    int from = (n + 1) / kCheckpointLines * kCheckpointLines - 1;
    CLineState state;
    if (from >= 0 && static_cast<std::size_t>((from + 1) / kCheckpointLines) <= m_checkpoints.size())
        state = m_checkpoints[static_cast<std::size_t>((from + 1) / kCheckpointLines) - 1];
    else
        from = -1;
    if (m_windowFrom >= 0 && m_windowFrom <= n && !m_window.empty()) {
        const int windowLast = std::min(n, m_windowFrom + static_cast<int>(m_window.size()) - 1);
        if (windowLast > from) {
            from = windowLast;
            state = m_window[static_cast<std::size_t>(from - m_windowFrom)];
        }
    }
    if (m_lastLine > from && m_lastLine <= n) {
        from = m_lastLine;
        state = m_lastEnd;
    }
    // The lines lexed again are kept: they are the lines above the page being drawn.
    for (int k = from + 1; k <= n; ++k) {
        state = Lex(k, state, nullptr);
        keepInWindow(k, state);
    }
    return state;
}

void CLineStateCache::keepInWindow(int n, const CLineState &end)
{
    const int windowEnd = m_windowFrom + static_cast<int>(m_window.size());
    if (m_windowFrom < 0 || n < m_windowFrom || n > windowEnd) {
        m_windowFrom = n;
        m_window.assign(1, end);
    } else if (n < windowEnd) {
        m_window[static_cast<std::size_t>(n - m_windowFrom)] = end;
    } else {
        if (m_window.size() >= kWindowLines) {
            // Keep the later half: it holds the page being drawn.
            const std::size_t drop = m_window.size() / 2;
            m_window.erase(m_window.begin(), m_window.begin() + static_cast<std::ptrdiff_t>(drop));
            m_windowFrom += static_cast<int>(drop);
        }
        m_window.push_back(end);
    }
}

void CLineStateCache::forgetMarksFrom(int line)
{
    std::erase_if(m_marked, [line](const auto &entry) { return entry.first >= line; });
}

CLineStateCache::MarkedLine &CLineStateCache::markedLine(int n, const CLineState &before,
                                                         std::string_view text)
{
    auto it = m_marked.find(n);
    if (it == m_marked.end()) {
        if (m_marked.size() >= kMaxMarkedLines)
            m_marked.clear();
        it = m_marked.emplace(n, MarkedLine{before, {}, RegexText::Detect, 0}).first;
    } else if (!(it->second.before == before)) {
        it->second.before = before;
        it->second.marks.clear();
    }
    MarkedLine &line = it->second;
    if (line.kind == RegexText::Detect) {
        // Whether the line is UTF-8 (for number patterns): after an edit only the bytes from the
        // character boundary before it on need looking at.
        std::size_t from = std::min(line.validPrefix, text.size());
        while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
            --from;
        line.kind = IsValidUtf8(text.substr(from)) ? RegexText::Utf8 : RegexText::Bytes;
        line.validPrefix = 0;
    }
    return line;
}

CLineState CLineStateCache::Lex(int n, const CLineState &before, std::vector<CColourRun> *runs)
{
    ++m_lexCount;
    const std::string_view text = m_lineText(n);
    CLineState end;
    if (!m_language || text.size() < kMarkedLine) {
        end = zephyrum::LexLine(text, before, m_language, runs);
    } else {
        // Runs of the whole line need the whole line; the end state alone goes on from the last
        // mark (all kept marks hold for the text as it is).
        MarkedLine &line = markedLine(n, before, text);
        lexer::CLexerMark from;
        const bool resume = !runs && !line.marks.empty();
        if (resume)
            from = line.marks.back();
        end = lexer::LexWith(text, before, *m_language, runs, {},
                             {resume ? &from : nullptr, &line.marks, &line.kind});
    }
    if (((n + 1) & (kCheckpointLines - 1)) == 0) {
        const auto k = static_cast<std::size_t>((n + 1) / kCheckpointLines) - 1;
        if (k < m_checkpoints.size())
            m_checkpoints[k] = end;
        else if (k == m_checkpoints.size())
            m_checkpoints.push_back(end);
    }
    if (n >= m_lastLine) {
        m_lastLine = n;
        m_lastEnd = end;
    }
    return end;
}

CLineState CLineStateCache::StateBefore(int n)
{
    n = std::min(n, m_lineCount());
    if (n <= 0)
        return CLineState();
    if (n - 1 <= m_valid)
        return knownEnd(n - 1);
    CLineState state = m_valid < 0 ? CLineState() : knownEnd(m_valid);
    while (m_valid < n - 1) {
        state = Lex(m_valid + 1, state, nullptr);
        ++m_valid;
    }
    return state;
}

CLineState CLineStateCache::LexLine(int n, std::vector<CColourRun> *runs)
{
    CLineState before = StateBefore(n);
    CLineState end = Lex(n, before, runs);
    keepInWindow(n, end);
    m_valid = std::max(m_valid, n);
    return end;
}

void CLineStateCache::LexLineRuns(int n, std::size_t from, std::size_t to, std::vector<CColourRun> &runs)
{
    const CLineState before = StateBefore(n);
    const std::string_view text = m_lineText(n);
    if (!m_language || text.size() < kMarkedLine) {
        zephyrum::LexLineRuns(text, before, m_language, from, to, runs);
        return;
    }
    MarkedLine &line = markedLine(n, before, text);
    // From the last mark at or before the window (copied: new marks may move the kept ones).
    auto after = std::upper_bound(line.marks.begin(), line.marks.end(), from,
                                  [](std::size_t at, const lexer::CLexerMark &m) { return at < m.at; });
    lexer::CLexerMark mark;
    const bool resume = after != line.marks.begin();
    if (resume)
        mark = *(after - 1);
    runs.clear();
    lexer::LexWith(text, before, *m_language, &runs, {from, to},
                   {resume ? &mark : nullptr, &line.marks, &line.kind});
}

bool CLineStateCache::StateKnownBefore(int n) const
{
    return n <= 0 || m_valid >= std::min(n, m_lineCount()) - 1;
}

bool CLineStateCache::CatchUp(int upTo, std::size_t bytes)
{
    upTo = std::min(upTo, m_lineCount());
    if (m_valid >= upTo - 1)
        return true;
    CLineState state = m_valid < 0 ? CLineState() : knownEnd(m_valid);
    std::size_t done = 0;
    while (m_valid < upTo - 1 && done < bytes) {
        const int next = m_valid + 1;
        done += m_lineText(next).size() + 1;
        state = Lex(next, state, nullptr);
        m_valid = next;
    }
    return m_valid >= upTo - 1;
}

CLineState CLineStateCache::guessBefore(int n, int pageTop)
{
    if (m_guessFrom < 0 || n < m_guessFrom || n > m_guessFrom + static_cast<int>(m_guess.size()) + kGuessGap ||
        m_guess.size() >= kMaxGuesses) {
        m_guessFrom = pageTop >= 0 && pageTop <= n && n - pageTop <= kGuessGap ? pageTop : n;
        m_guess.clear();
    }
    for (int k = m_guessFrom + static_cast<int>(m_guess.size()); k < n; ++k) {
        const CLineState before = k == m_guessFrom ? CLineState() : m_guess.back();
        m_guess.push_back(zephyrum::LexLine(m_lineText(k), before, m_language));
    }
    return n == m_guessFrom ? CLineState() : m_guess[static_cast<std::size_t>(n - 1 - m_guessFrom)];
}

void CLineStateCache::keepGuess(int n, const CLineState &end)
{
    const auto at = static_cast<std::size_t>(n - m_guessFrom);
    if (m_guessFrom < 0 || n < m_guessFrom || at > m_guess.size())
        return;
    if (at == m_guess.size()) {
        m_guess.push_back(end);
    } else if (!(m_guess[at] == end)) {
        m_guess.resize(at + 1); // the guesses below went on from the old state
        m_guess[at] = end;
    }
}

void CLineStateCache::forgetGuessesFrom(int line)
{
    if (m_guessFrom >= 0 && line <= m_guessFrom) {
        m_guessFrom = -1;
        m_guess.clear();
    } else if (m_guessFrom >= 0 && static_cast<std::size_t>(line - m_guessFrom) < m_guess.size()) {
        m_guess.resize(static_cast<std::size_t>(line - m_guessFrom));
    }
}

bool CLineStateCache::LexLineForView(int n, std::vector<CColourRun> &runs, int pageTop)
{
    if (StateKnownBefore(n)) {
        LexLine(n, &runs);
        return true;
    }
    const CLineState before = guessBefore(n, pageTop);
    keepGuess(n, zephyrum::LexLine(m_lineText(n), before, m_language, &runs));
    return false;
}

bool CLineStateCache::LexLineRunsForView(int n, std::size_t from, std::size_t to, std::vector<CColourRun> &runs,
                                         int pageTop)
{
    if (StateKnownBefore(n)) {
        LexLineRuns(n, from, to, runs);
        return true;
    }
    const CLineState before = guessBefore(n, pageTop);
    zephyrum::LexLineRuns(m_lineText(n), before, m_language, from, to, runs);
    // The line's end state would take lexing all of it: the guesses start afresh below it.
    m_guessFrom = n + 1;
    m_guess.clear();
    return false;
}

int CLineStateCache::Recolour(int line, int lastVisible)
{
    if (!m_language)
        return line - 1;
    const int count = m_lineCount();
    if (line < 0 || line >= count)
        return line - 1;
    const int last = std::min(std::max(lastVisible, line), count - 1);
    forgetGuessesFrom(line);
    if (!StateKnownBefore(line)) {
        // The states above are still being caught up: the page is drawn provisionally again and
        // nothing above it is lexed now.
        return last;
    }
    // The old states stay kept while the lines are lexed again, to be compared with the new ones;
    // those below the last line lexed are dropped at the end unless one was found unchanged.
    const int oldValid = m_valid;
    CLineState before = StateBefore(line);
    std::size_t lexed = 0;
    for (int n = line; n <= last; ++n) {
        if (lexed >= kRecolourBytes) {
            // A view far below: its lines are drawn provisionally and caught up on idle time.
            setValid(n - 1);
            return last;
        }
        lexed += m_lineText(n).size() + 1;
        const CLineState *kept = n <= oldValid ? keptEnd(n) : nullptr;
        const bool known = kept != nullptr;
        const CLineState remembered = known ? *kept : CLineState();
        before = Lex(n, before, nullptr);
        keepInWindow(n, before);
        if (known && before == remembered) {
            // The lines below continue from the same state as before: what was valid stays valid.
            m_valid = std::max(oldValid, n);
            return n;
        }
    }
    setValid(last);
    return last;
}

CLineStateCache::Repaint CLineStateCache::OnChange(LineChange change, int line, int col, int lastVisible)
{
    Repaint r;
    const int count = m_lineCount();
    switch (change) {
    case LineChange::WithinLine: {
        if (line < 0 || line >= count) {
            r.wholeView = true;
            setValid(-1);
            m_marked.clear();
            forgetGuessesFrom(0);
            break;
        }
        std::string_view text = m_lineText(line);
        int c = std::clamp(col, 0, static_cast<int>(text.size()));
        auto inWord = [this](char ch) {
            auto u = static_cast<unsigned char>(ch);
            return m_language ? m_language->IsInWord(u) : (syntaxtext::IsLetter(u) || syntaxtext::IsDigit(u));
        };
        // A word may change colour as a whole; a name may become a function's when its function
        // character is typed after it.
        if (m_language && c < static_cast<int>(text.size()) &&
            static_cast<unsigned char>(text[static_cast<std::size_t>(c)]) == m_language->FunctionChar()) {
            while (c > 0 && syntaxtext::IsBlank(static_cast<unsigned char>(text[static_cast<std::size_t>(c) - 1])))
                --c;
        }
        while (c > 0 && inWord(text[static_cast<std::size_t>(c) - 1]))
            --c;
        if (auto marked = m_marked.find(line); marked != m_marked.end()) {
            // Marks well before the edit still hold; the line may have stopped being UTF-8.
            const std::size_t keepUpTo = static_cast<std::size_t>(std::max(col, 0));
            auto &marks = marked->second.marks;
            while (!marks.empty() && marks.back().at + kMarkMargin > keepUpTo)
                marks.pop_back();
            MarkedLine &changed = marked->second;
            changed.validPrefix = changed.kind == RegexText::Utf8 ? (keepUpTo > 4 ? keepUpTo - 4 : 0) : 0;
            changed.kind = RegexText::Detect;
        }
        r.line = line;
        r.fromColumn = c;
        r.lastLine = Recolour(line, lastVisible);
        break;
    }
    case LineChange::LinesFrom:
        // Line numbers below have moved: nothing stored from here on can be trusted. The lines are
        // lexed again as they are drawn.
        r.line = std::max(line, 0);
        r.fromColumn = 0;
        r.toEnd = true;
        InvalidateFrom(r.line);
        forgetMarksFrom(r.line);
        forgetGuessesFrom(r.line);
        break;
    case LineChange::Everything:
        r.wholeView = true;
        setValid(-1);
        m_marked.clear();
        forgetGuessesFrom(0);
        break;
    }
    return r;
}

} // namespace zephyrum
