#pragma once
// A view's undo and redo history: every editing command of the view records one entry, undo
// performs its inverse through the document's edit operations and moves it to the redo side.
// Each entry remembers the document's text-state ids so undo and redo restore the modified flag.
#include "document/TextPos.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CTextDoc;
class CViewState;

class CEditHistory {
public:
    CEditHistory(CTextDoc &doc, CViewState &state);

    void recordInsert(CTextRange range, std::string inserted, CTextPos before, CTextPos after);
    void recordDelete(CTextRange range, std::string removed, CTextPos before, CTextPos after);
    void recordReplace(CTextPos start, std::string removed, std::string inserted, CTextPos before, CTextPos after);
    // Enter without auto-indent split the line at pos.
    void recordSplit(CTextPos pos, CTextPos after);
    // Two lines were joined; pos is where a split recreates the break.
    void recordJoin(CTextPos pos, CTextPos before, CTextPos after);
    // Indent or unindent of the lines from firstLine on: the exact prefix each line gained or lost.
    void recordBlock(std::int32_t firstLine, std::vector<std::string> prefixes, bool indent, CTextPos before, CTextPos after);
    // Moves the text of source to dest (dest outside source) and records it; returns where the
    // text landed.
    CTextRange move(CTextRange source, CTextPos dest, const std::string &text, CTextPos before);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    bool undo();
    bool redo();
    void clearRedo() { m_redo.clear(); }
    void clear();
    // The most entries kept on each side; the oldest undo entry goes first.
    void setLimit(int limit);
    int limit() const { return m_limit; }
    std::size_t undoCount() const { return m_undo.size(); }

private:
    enum class Kind { Insert, Delete, Replace, Indent, Unindent, Split, Join, Move };
    struct Entry {
        Kind kind;
        CTextPos before, after;
        CTextRange range;      // insert / delete: the text's range; move: where the text landed
        CTextRange source;     // move: the range the text was taken from
        std::string removed, inserted;
        std::vector<std::string> prefixes;
        CTextPos dest;         // move: the requested destination
        std::uint64_t stateBefore = 0, stateAfter = 0;
    };
    void push(Entry entry);
    void apply(const Entry &e, bool forward);
    CTextRange moveText(CTextRange source, CTextPos dest, const std::string &text);

    CTextDoc &m_doc;
    CViewState &m_state;
    std::deque<Entry> m_undo;
    std::deque<Entry> m_redo;
    int m_limit = 100;
};
