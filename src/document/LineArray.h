#pragma once
// The text as an array of lines, with the operations every edit is made of. Line and column
// arguments must be valid unless a function says otherwise (see isValidPos). Lines hold bytes:
// a zero byte is ordinary text.
//
// The store is built for files of gigabytes with short lines. Lines sit in blocks of a few
// thousand. A line as read costs one 16-bit number: the bytes from its start to the next line's
// start (its text and its CR, LF or CR LF); the text's length follows from its last bytes, since
// a line's text never holds CR or LF. Every 16 lines a 32-bit offset from the block's base marks
// where a line starts, so finding line i sums at most 15 of those numbers. A line that is edited,
// or longer than 16 bits can say, gets a record of its own in a side pool, which also keeps its
// place in that running sum; the block lists those lines in order. Finding a line's block is a
// guess from the average block size, checked against the blocks' first-line numbers; those
// numbers are kept with a gap like a gap buffer's, so a run of edits in one place updates one
// number per edit. Bookmarks are a sorted list of line numbers.

#include "document/TextLine.h"
#include "document/TextPos.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

// Where text inserted at `start` ends, each CR, LF or CR LF of it starting a line (as insertText
// splits it).
CTextPos endOfInsertion(CTextPos start, std::string_view text);

class CLineArray {
public:
    CLineArray() = default;
    ~CLineArray();
    CLineArray(const CLineArray &) = delete;
    CLineArray &operator=(const CLineArray &) = delete;
    CLineArray(CLineArray &&other) noexcept;
    CLineArray &operator=(CLineArray &&other) noexcept;

    std::int32_t lineCount() const { return m_count; }
    std::string_view text(std::int32_t line) const;
    // 0 when the line is at or beyond the line count.
    std::int32_t length(std::int32_t line) const;
    // The longest length any line reached since the buffer was last cleared; editing never lowers it.
    std::int32_t widest() const { return m_widest; }
    // A handle on the line, for its bookmark (its text changes only through here).
    CTextLine line(std::int32_t line) { return CTextLine(this, line); }
    const CTextLine line(std::int32_t line) const { return CTextLine(const_cast<CLineArray *>(this), line); }

    bool bookmarked(std::int32_t line) const;
    void setBookmarked(std::int32_t line, bool on);
    // The bookmarked lines in ascending order; edits that insert or remove lines move them along.
    const std::vector<std::int32_t> &bookmarks() const { return m_bookmarks; }

    // Adds a line at the end and returns its index.
    std::int32_t appendLine(std::string_view text);
    // Frees every line and resets the widest-line length to 0.
    void clear();
    // Makes room for this many lines without growing again.
    void reserve(std::size_t lines);

    // Takes over a block of bytes whose parts later appendBorrowedLine calls name, so a file read
    // in one piece becomes lines without copying each one. The block lives until clear().
    void adoptStorage(std::unique_ptr<char[]> block, std::size_t size);
    // Appends a line whose text lies inside adopted storage (not copied), followed there by
    // lineEndBytes bytes of its CR, LF or CR LF (0 only for a last line without one); the text
    // holds no CR or LF. Throws std::length_error when the line count would pass what a line
    // number can hold.
    void appendBorrowedLine(std::string_view textInAdoptedStorage, std::size_t lineEndBytes);
    // The whole text as one view of the adopted storage, when every line still lies there in
    // order with a single line feed between each two (a file with LF line ends, read in one piece
    // and edited at most by removing whole lines at either end); `owner` keeps the bytes alive
    // after clear(). Nothing otherwise. Costs one pass over the line records, no copy.
    struct SharedText {
        std::string_view text;
        std::shared_ptr<const void> owner;
    };
    std::optional<SharedText> contiguousText() const;
    // Whether [data, data + size) lies inside adopted storage (so reading it is safe).
    bool inAdoptedStorage(const char *data, std::size_t size) const;
    // The adopted block that holds the byte at data; empty when none does.
    std::string_view adoptedBlockAt(const char *data) const;

    // Inserts ch before the column; with no lines, creates one line holding ch.
    void insertChar(char ch, std::int32_t line, std::int32_t col);
    // Replaces the character at the column.
    void overwriteChar(char ch, std::int32_t line, std::int32_t col);
    // Removes the character at the column and returns it.
    char deleteChar(std::int32_t line, std::int32_t col);
    // The characters from the column on become a new line after the line. With no lines, the
    // buffer first gets one empty line, so two empty lines result.
    void splitLine(std::int32_t line, std::int32_t col);
    // Appends line + 1 to the line and removes line + 1 (which must exist).
    void joinLine(std::int32_t line);
    // Inserts text at pos, each CR, LF or CR LF starting a new line; pos becomes the place just
    // after the text. Returns false and changes nothing when the text is empty. Never looks at
    // the lines after pos's line.
    bool insertText(CTextPos &pos, std::string_view text);
    // Removes the range (ordered): the start line keeps its part before the start and gains the
    // end line's part after the end; the lines between go in one move.
    void deleteRange(const CTextRange &range);

    // Characters the range would have as text with the format's copy line ends. An end line of -1
    // means the end of the buffer.
    std::int64_t countChars(CTextRange range, std::int32_t format) const;
    // The range's text, its lines joined with the format's copy line ends.
    std::string getText(CTextRange range, std::int32_t format) const;

    // The character at the position, or LF at or beyond the end of the line.
    char charAt(std::int32_t line, std::int32_t col) const;
    // One character on (a line end counts as one); false past the last line.
    bool nextPos(CTextPos &pos) const;
    // One character back; false before line 0.
    bool prevPos(CTextPos &pos) const;
    // Moves by n characters (negative = backward), a line end counting as one; stops at the start
    // or the end of the buffer.
    void movePos(CTextPos &pos, std::int64_t n) const;
    // (line, col - 1), else the end of the previous line, else (0, 0).
    CTextPos stepBack(CTextPos pos) const;
    // The end of the last line ((0, 0) with no lines).
    CTextPos endPos() const;

    // (0, 0) with no lines; else an existing line and a column up to its length.
    bool isValidPos(CTextPos pos) const;
    bool isValidRange(const CTextRange &range) const;
    // The line is empty or holds only white space.
    bool isBlank(std::int32_t line) const;

    // Calls visit with the text of every line in [from, to) in order: cheaper than text(i) for
    // each, as the store walks its running sums of line starts once.
    void forEachText(std::int32_t from, std::int32_t to, const std::function<void(std::string_view)> &visit) const;

    // Bytes held for line records and their text, beyond the text itself (for measuring).
    std::size_t overheadBytes() const;

private:
    static constexpr std::uint32_t kMaxLineLength = 0x7fffffffu;
    // Lines per block as read; an edited block is split when it grows past twice this.
    static constexpr std::int32_t kBlockLines = 4096;
    static constexpr std::int32_t kGroupShift = 4; // a mark every 16 lines
    static constexpr std::uint16_t kSide = 0xffff;

    // A line's own text: an owned heap block (capacity > 0) or a view of adopted storage.
    struct CRecord {
        char *data = nullptr;
        std::uint32_t length = 0;
        std::uint32_t capacity = 0;
        std::string_view text() const { return {data, length}; }
    };
    // A block line that has a side record. `advance` is the line's part of the block's running
    // sum of line starts: what its number there said when it was read, 0 for a line made here,
    // more once it took over removed lines.
    struct CSideRef {
        std::uint32_t index;
        std::uint32_t record;
        std::uint32_t advance;
    };
    // Consecutive lines. step[k] is the bytes from line k's start to line k + 1's (its text and
    // line end), or kSide when the line has a side record; mark[g] is where line 16 g starts, as
    // an offset from base. A line made here that is still empty has step 0 and no record.
    struct CBlock {
        const char *base = nullptr;
        std::vector<std::uint16_t> step;
        std::vector<std::uint32_t> mark;
        std::vector<CSideRef> side; // ascending by index
        std::int32_t count() const { return static_cast<std::int32_t>(step.size()); }
    };
    struct CWhere {
        std::size_t block;
        std::int32_t index;
    };

    std::int32_t firstLine(std::size_t block) const
    {
        return m_first[block] + (block > m_gapBlock ? m_gapDelta : 0);
    }
    CWhere locate(std::int32_t line) const;
    std::string_view textAt(const CBlock &block, std::int32_t index) const;
    // Where line `index` (up to the count) starts, as an offset from the block's base.
    std::uint32_t startOf(const CBlock &block, std::int32_t index) const;
    const CSideRef &sideRef(const CBlock &block, std::int32_t index) const;
    // Sets the marks from line `from` on, that line starting at `start`.
    void remark(CBlock &block, std::int32_t from, std::uint32_t start) const;
    // Gives the line a side record (a view of its text until something grows it) and returns it.
    CRecord &editable(std::int32_t line);
    // Puts the records in as lines before `before` (which may be the line count), taking them over.
    void insertRecords(std::int32_t before, std::vector<CRecord> &records);
    // Removes n lines from `from` on, freeing their records.
    void removeLines(std::int32_t from, std::int32_t n);
    // Removes n lines of the block from index on; the line before them, if any, has a record.
    void eraseInBlock(CBlock &block, std::int32_t index, std::int32_t n);
    std::uint32_t newSideRecord(const CRecord &record);
    // Moves the gap of the first-line numbers to just after the block.
    void moveGapTo(std::size_t block);
    // Splits the block into blocks of the usual size where it grew past twice that.
    void splitBlock(std::size_t block);
    void rebuildIndex();

    void reserveText(CRecord &line, std::uint32_t capacity);
    void setText(CRecord &line, std::string_view text);
    void appendText(CRecord &line, std::string_view text);
    static void truncate(CRecord &line, std::uint32_t length);
    static void freeText(CRecord &line);
    void raiseWidest(std::size_t length);

    std::vector<CBlock> m_blocks;
    std::vector<std::int32_t> m_first;  // first line of each block, before the gap's delta
    std::size_t m_gapBlock = 0;         // blocks after this one owe m_gapDelta to m_first
    std::int32_t m_gapDelta = 0;
    std::int32_t m_count = 0;
    std::deque<CRecord> m_side;         // stable addresses: edits hold on to two records at once
    std::vector<std::uint32_t> m_freeSide;
    std::vector<std::int32_t> m_bookmarks;
    std::vector<std::shared_ptr<char[]>> m_storage;
    std::vector<std::size_t> m_storageSizes;
    std::size_t m_storageBytes = 0;
    const char *m_readEnd = nullptr;    // where the last line appended from storage ended
    std::int32_t m_widest = 0;
};

} // namespace zephyrum
