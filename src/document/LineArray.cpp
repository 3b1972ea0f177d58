/*
 * Holds a document's lines so that text read from disk is used in place rather than copied. Lines
 * are grouped in blocks of about 4096. Each line is either a 16-bit length plus a 32-bit offset
 * from its block's base pointer, or a kSide marker that points to a side record. A side record
 * either borrows its bytes (capacity 0) or owns a malloc'd buffer. Editing first turns a line into
 * a side record through editable, and reserveText copies borrowed bytes into an owned buffer. The
 * first-line numbers of blocks after m_gapBlock lack m_gapDelta, so repeated edits in one place do
 * not renumber every block. Bookmarks are a sorted list of line numbers.
 */
#include "document/LineArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

namespace zephyrum {

namespace {

// True when the view points into [data, data + size).
bool overlaps(std::string_view text, const char *data, std::size_t size)
{
    // An empty view or a null buffer never overlaps. std::less gives a total order even for
    // pointers into unrelated arrays.
    if (text.empty() || !data)
        return false;
    const char *p = text.data();
    return std::less_equal<const char *>()(data, p) && std::less<const char *>()(p, data + size);
}

// Line lengths stay within what a std::int32_t can hold.
constexpr std::uint32_t MaxLineLength = 0x7fffffffu;
// Lines per block as read; an edited block is split when it grows past twice this.
constexpr std::int32_t kBlockLines = 4096;
// A size entry with this value means the slot is an index into m_side rather than an offset.
// Because of that, a borrowed line of 0xffff bytes or more has to go to a side record.
constexpr std::uint16_t kSide = 0xffff;
// The offset given to an empty inserted line, which has no bytes anywhere. It is also the limit on
// the number of side records.
constexpr std::uint32_t kNoOffset = 0xffffffffu;

} // namespace

std::string_view CTextLine::text() const
{
    // A CTextLine is a line number together with its array, and each member forwards to the array.
    return m_array->text(m_line);
}

bool CTextLine::bookmarked() const
{
    return m_array->bookmarked(m_line);
}

void CTextLine::setBookmarked(bool on)
{
    m_array->setBookmarked(m_line, on);
}

CLineArray::~CLineArray()
{
    // clear frees every owned side buffer.
    clear();
}

CLineArray::CLineArray(CLineArray &&other) noexcept
{
    *this = std::move(other);
}

CLineArray &CLineArray::operator=(CLineArray &&other) noexcept
{
    if (this != &other) {
        clear();
        m_blocks = std::move(other.m_blocks);
        m_first = std::move(other.m_first);
        m_gapBlock = other.m_gapBlock;
        m_gapDelta = other.m_gapDelta;
        m_count = other.m_count;
        m_side = std::move(other.m_side);
        m_freeSide = std::move(other.m_freeSide);
        m_bookmarks = std::move(other.m_bookmarks);
        m_storage = std::move(other.m_storage);
        m_storageSizes = std::move(other.m_storageSizes);
        m_storageBytes = other.m_storageBytes;
        m_widest = other.m_widest;
        // Leave the other empty without freeing what now belongs here.
        other.m_side.clear();
        other.clear();
    }
    return *this;
}

CLineArray::CWhere CLineArray::locate(std::int32_t line) const
{
    const std::size_t blocks = m_blocks.size();
    // Blocks hold about the same number of lines, so the proportional guess is usually right or
    // next door; otherwise search the first-line numbers.
    std::size_t b = static_cast<std::size_t>(std::int64_t(line) * std::int64_t(blocks) / m_count);
    // Up to three one-block steps are tried before falling back to a binary search.
    for (int step = 0; step < 3; ++step) {
        const std::int32_t first = firstLine(b);
        if (line < first) {
            if (b == 0)
                break;
            --b;
        } else if (line >= first + m_blocks[b].count()) {
            if (b + 1 >= blocks)
                break;
            ++b;
        } else {
            return {b, line - first};
        }
    }
    std::size_t lo = 0, hi = blocks; // the last block whose first line is <= line
    // The search keeps the invariant that firstLine(lo) <= line < firstLine(hi).
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (firstLine(mid) <= line)
            lo = mid;
        else
            hi = mid;
    }
    return {lo, line - firstLine(lo)};
}

std::string_view CLineArray::textAt(const CBlock &block, std::int32_t index) const
{
    const std::uint16_t n = block.size[index];
    if (n == kSide)
        return m_side[block.slot[index]].text();
    const std::uint32_t offset = block.slot[index];
    // An empty inserted line (kNoOffset) gives a view with null data and length 0.
    return {offset == kNoOffset ? nullptr : block.base + offset, n};
}

std::string_view CLineArray::text(std::int32_t line) const
{
    const CWhere at = locate(line);
    return textAt(m_blocks[at.block], at.index);
}

std::int32_t CLineArray::length(std::int32_t line) const
{
    // A line out of range reports length 0 instead of reaching locate.
    if (line < 0 || line >= lineCount())
        return 0;
    return static_cast<std::int32_t>(text(line).size());
}

bool CLineArray::bookmarked(std::int32_t line) const
{
    return std::binary_search(m_bookmarks.begin(), m_bookmarks.end(), line);
}

void CLineArray::setBookmarked(std::int32_t line, bool on)
{
    // The list stays sorted with no duplicates: an existing line is not inserted again, and a
    // missing line is not erased.
    auto it = std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), line);
    const bool there = it != m_bookmarks.end() && *it == line;
    if (on && !there)
        m_bookmarks.insert(it, line);
    else if (!on && there)
        m_bookmarks.erase(it);
}

void CLineArray::freeText(CRecord &line)
{
    // Only owned buffers are freed. The record is then reset either way, so it borrows nothing
    // afterwards.
    if (line.capacity != 0)
        std::free(line.data);
    line = {};
}

void CLineArray::reserveText(CRecord &line, std::uint32_t capacity)
{
    if (capacity > MaxLineLength)
        throw std::length_error("line too long");
    // Never less than the text already there: a borrowed line is copied whole.
    capacity = std::max(capacity, line.length);
    const std::uint32_t current = line.capacity;
    if (current != 0 && current >= capacity)
        return;
    // The buffer grows by half its size, to at least 16 bytes. For example, an owned buffer of 20
    // asked for 21 becomes 30. A borrowed line of 10 bytes asked for 10 gets a fresh 16-byte
    // buffer with its 10 bytes copied in. This is why the editors call reserveText(l, l.length)
    // before writing.
    std::uint64_t grown = std::max<std::uint64_t>({capacity, std::uint64_t(current) * 3 / 2, 16});
    auto newCapacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, MaxLineLength));
    char *data;
    if (current != 0) {
        // If realloc fails it leaves the old buffer in place, so the line keeps its text when
        // bad_alloc is thrown.
        data = static_cast<char *>(std::realloc(line.data, newCapacity));
        if (!data)
            throw std::bad_alloc();
    } else {
        data = static_cast<char *>(std::malloc(newCapacity));
        if (!data)
            throw std::bad_alloc();
        if (line.length)
            std::memcpy(data, line.data, line.length);
    }
    line.data = data;
    line.capacity = newCapacity;
}

void CLineArray::appendText(CRecord &line, std::string_view text)
{
    if (text.empty())
        return;
    // The text is a view into this line, and growing the line could move it. So the text is first
    // copied, then appended.
    if (overlaps(text, line.data, line.length)) {
        std::string copy(text);
        appendText(line, copy);
        return;
    }
    std::uint64_t needed = std::uint64_t(line.length) + text.size();
    if (needed > MaxLineLength)
        throw std::length_error("line too long");
    reserveText(line, static_cast<std::uint32_t>(needed));
    std::memcpy(line.data + line.length, text.data(), text.size());
    line.length = static_cast<std::uint32_t>(needed);
}

void CLineArray::setText(CRecord &line, std::string_view text)
{
    if (overlaps(text, line.data, line.length)) {
        std::string copy(text);
        setText(line, copy);
        return;
    }
    // The length is reset so that an owned buffer is reused, not freed.
    line.length = 0;
    appendText(line, text);
}

void CLineArray::truncate(CRecord &line, std::uint32_t length)
{
    // Truncate only shortens and never allocates, which is why the failure-free steps of the edits
    // use it.
    if (length < line.length)
        line.length = length;
}

void CLineArray::raiseWidest(std::size_t length)
{
    // The widest length only ever rises. Deleting text does not lower it.
    m_widest = std::max(m_widest, static_cast<std::int32_t>(std::min<std::size_t>(length, MaxLineLength)));
}

std::uint32_t CLineArray::newSideRecord(const CRecord &record)
{
    // A freed index is reused before m_side grows.
    if (!m_freeSide.empty()) {
        const std::uint32_t index = m_freeSide.back();
        m_freeSide.pop_back();
        m_side[index] = record;
        return index;
    }
    if (m_side.size() >= kNoOffset)
        throw std::length_error("too many edited lines");
    if (m_freeSide.capacity() <= m_side.size())
        m_freeSide.reserve(std::max<std::size_t>(64, m_side.size() * 2)); // releasing never fails
    m_side.push_back(record);
    return static_cast<std::uint32_t>(m_side.size() - 1);
}

void CLineArray::releaseSlot(const CBlock &block, std::int32_t index)
{
    // A line stored as an offset owns nothing to free.
    if (block.size[index] != kSide)
        return;
    const std::uint32_t slot = block.slot[index];
    freeText(m_side[slot]);
    m_freeSide.push_back(slot); // room was made when the record was taken
}

CLineArray::CRecord &CLineArray::editable(std::int32_t line)
{
    const CWhere at = locate(line);
    CBlock &block = m_blocks[at.block];
    if (block.size[at.index] == kSide)
        return m_side[block.slot[at.index]];
    const std::string_view text = textAt(block, at.index);
    // The new side record borrows the same bytes with capacity 0. Nothing is copied until
    // reserveText makes it owned.
    const std::uint32_t index =
        newSideRecord({const_cast<char *>(text.data()), static_cast<std::uint32_t>(text.size()), 0});
    block.slot[at.index] = index;
    block.size[at.index] = kSide;
    return m_side[index];
}

void CLineArray::moveGapTo(std::size_t block)
{
    // Moving the gap forward gives the delta to the blocks it passes, and moving it back takes the
    // delta from them. For example, with the gap at block 2 and delta +5, moving to block 4 adds 5
    // to blocks 3 and 4. Blocks after m_gapBlock still lack the delta.
    if (m_gapDelta != 0) {
        if (block > m_gapBlock) {
            for (std::size_t b = m_gapBlock + 1; b <= block; ++b)
                m_first[b] += m_gapDelta;
        } else {
            for (std::size_t b = block + 1; b <= m_gapBlock; ++b)
                m_first[b] -= m_gapDelta;
        }
    }
    m_gapBlock = block;
}

void CLineArray::rebuildIndex()
{
    // Recomputes every first-line number from the block counts, leaves no pending delta and sets
    // m_count to the total.
    m_first.resize(m_blocks.size());
    std::int32_t line = 0;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        m_first[b] = line;
        line += m_blocks[b].count();
    }
    m_gapBlock = m_blocks.empty() ? 0 : m_blocks.size() - 1;
    m_gapDelta = 0;
    m_count = line;
}

void CLineArray::splitBlock(std::size_t b)
{
    const std::int32_t count = m_blocks[b].count();
    // A block is split only above 8192 lines, into pieces of 4096. For example, 8193 lines become
    // 4096, 4096 and 1.
    if (count <= 2 * kBlockLines)
        return;
    const std::int32_t pieces = (count + kBlockLines - 1) / kBlockLines;
    std::vector<CBlock> parts(static_cast<std::size_t>(pieces - 1));
    const CBlock &whole = m_blocks[b];
    for (std::int32_t p = 1; p < pieces; ++p) {
        CBlock &part = parts[static_cast<std::size_t>(p - 1)];
        const std::int32_t from = p * kBlockLines, to = std::min(count, from + kBlockLines);
        // The pieces keep the whole block's base, so their offsets stay valid without recomputing.
        part.base = whole.base;
        part.slot.assign(whole.slot.begin() + from, whole.slot.begin() + to);
        part.size.assign(whole.size.begin() + from, whole.size.begin() + to);
    }
    // m_first gets its room before the blocks change, so the resize in rebuildIndex does not
    // allocate after the insert.
    m_first.reserve(m_blocks.size() + parts.size());
    m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(b) + 1, std::make_move_iterator(parts.begin()),
                    std::make_move_iterator(parts.end()));
    CBlock &head = m_blocks[b];
    // The head is cut back to its first 4096 lines only after the pieces have copied theirs.
    head.slot.resize(kBlockLines);
    head.size.resize(kBlockLines);
    head.slot.shrink_to_fit();
    head.size.shrink_to_fit();
    rebuildIndex();
}

void CLineArray::insertRecords(std::int32_t before, std::vector<CRecord> &records)
{
    if (records.empty())
        return;
    // Takes the records: non-empty ones become side records, and empty ones become kNoOffset lines
    // and are freed here. The vector is emptied on success. On failure the records are left to the
    // caller to free.
    if (std::int64_t(m_count) + std::int64_t(records.size()) > std::int64_t(INT32_MAX))
        throw std::length_error("too many lines");
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        rebuildIndex();
    }
    // The block that takes them: the line's own, or the last one at the end.
    const CWhere at = before < m_count ? locate(before) : CWhere{m_blocks.size() - 1, m_blocks.back().count()};
    // Side records and room first, so a failure leaves the lines as they were.
    std::vector<std::uint32_t> slots(records.size());
    std::vector<std::uint16_t> sizes(records.size());
    std::size_t made = 0;
    try {
        for (; made < records.size(); ++made) {
            if (records[made].length == 0) {
                slots[made] = kNoOffset;
                sizes[made] = 0;
            } else {
                slots[made] = newSideRecord(records[made]);
                sizes[made] = kSide;
            }
        }
        CBlock &block = m_blocks[at.block];
        block.slot.reserve(block.slot.size() + records.size());
        block.size.reserve(block.size.size() + records.size());
    } catch (...) {
        // Undoing the insert returns the taken indices to the free list. The pointers left in
        // m_side are overwritten on reuse.
        for (std::size_t i = 0; i < made; ++i)
            if (sizes[i] == kSide)
                m_freeSide.push_back(slots[i]);
        throw;
    }
    for (CRecord &record : records)
        if (record.length == 0)
            freeText(record);
    records.clear();
    CBlock &block = m_blocks[at.block];
    block.slot.insert(block.slot.begin() + at.index, slots.begin(), slots.end());
    block.size.insert(block.size.begin() + at.index, sizes.begin(), sizes.end());
    const auto added = static_cast<std::int32_t>(slots.size());
    // Only this block's count changes. Later blocks' numbers are corrected lazily through the gap.
    moveGapTo(at.block);
    m_gapDelta += added;
    m_count += added;
    // Bookmarks at or after the insertion point move down by the number of added lines.
    for (auto it = std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), before); it != m_bookmarks.end(); ++it)
        *it += added;
    try {
        splitBlock(at.block);
    } catch (const std::bad_alloc &) {
        // The block stays large; every line is in place.
    }
}

void CLineArray::removeLines(std::int32_t from, std::int32_t n)
{
    // The range from..from+n-1 must exist.
    if (n <= 0)
        return;
    const CWhere at = locate(from);
    CBlock &first = m_blocks[at.block];
    if (at.index + n <= first.count()) {
        // Within one block: the usual case while typing.
        for (std::int32_t i = at.index; i < at.index + n; ++i)
            releaseSlot(first, i);
        first.slot.erase(first.slot.begin() + at.index, first.slot.begin() + at.index + n);
        first.size.erase(first.size.begin() + at.index, first.size.begin() + at.index + n);
        // An emptied block is dropped, and the index is rebuilt because block positions shift.
        if (first.count() == 0) {
            m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(at.block));
            rebuildIndex();
        } else {
            moveGapTo(at.block);
            m_gapDelta -= n;
            m_count -= n;
        }
    } else {
        std::size_t b = at.block;
        std::int32_t index = at.index, left = n;
        while (left > 0) {
            CBlock &block = m_blocks[b];
            const std::int32_t take = std::min(left, block.count() - index);
            for (std::int32_t i = index; i < index + take; ++i)
                releaseSlot(block, i);
            block.slot.erase(block.slot.begin() + index, block.slot.begin() + index + take);
            block.size.erase(block.size.begin() + index, block.size.begin() + index + take);
            left -= take;
            index = 0;
            ++b;
        }
        // A removal spanning blocks can empty several of them. All the empty blocks go at once,
        // and then every number is rebuilt.
        m_blocks.erase(std::remove_if(m_blocks.begin(), m_blocks.end(),
                                      [](const CBlock &block) { return block.count() == 0; }),
                       m_blocks.end());
        rebuildIndex();
    }
    // Bookmarks on the removed lines go; those below move up.
    auto lo = std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), from);
    auto hi = std::lower_bound(lo, m_bookmarks.end(), from + n);
    for (auto it = hi; it != m_bookmarks.end(); ++it)
        *it -= n;
    m_bookmarks.erase(lo, hi);
}

void CLineArray::reserve(std::size_t lines)
{
    // Room is reserved for the block lists only. Line text is not counted here.
    const std::size_t blocks = lines / kBlockLines + 1;
    m_blocks.reserve(blocks);
    m_first.reserve(blocks);
}

std::int32_t CLineArray::appendLine(std::string_view text)
{
    // Returns -1 at the line limit or when memory runs out, and the new line's index otherwise. A
    // length_error still propagates.
    if (m_count >= INT32_MAX)
        return -1;
    std::vector<CRecord> records(1);
    try {
        setText(records[0], text);
        insertRecords(m_count, records);
    } catch (const std::bad_alloc &) {
        for (CRecord &record : records)
            freeText(record);
        return -1;
    }
    raiseWidest(text.size());
    return lineCount() - 1;
}

void CLineArray::clear()
{
    for (CRecord &record : m_side)
        freeText(record);
    m_side = {};
    m_freeSide = {};
    m_blocks = {};
    m_first = {};
    m_gapBlock = 0;
    m_gapDelta = 0;
    m_count = 0;
    m_bookmarks = {};
    m_storage.clear();
    m_storageSizes.clear();
    m_storageBytes = 0;
    m_widest = 0;
}

void CLineArray::adoptStorage(std::unique_ptr<char[]> block, std::size_t size)
{
    // Reserving first means the second push_back cannot fail after the buffer is stored, which
    // keeps both lists the same length.
    m_storageSizes.reserve(m_storage.size() + 1);
    m_storage.push_back(std::move(block));
    m_storageSizes.push_back(size);
    m_storageBytes += size;
}

std::optional<CLineArray::SharedText> CLineArray::contiguousText() const
{
    // Succeeds only when every line still lies in the single adopted buffer, in order and
    // separated by single line feeds. The view then covers the first line's start through the last
    // line's end. For example, lines "ab" and "cd" give "ab\ncd".
    if (m_storage.size() != 1 || m_count == 0)
        return std::nullopt;
    const char *const storage = m_storage.front().get();
    const char *const storageEnd = storage + m_storageBytes;
    const char *first = nullptr;
    const char *cursor = nullptr;
    std::int32_t line = 0;
    for (const CBlock &block : m_blocks) {
        for (std::int32_t k = 0; k < block.count(); ++k, ++line) {
            const char *p;
            std::size_t n;
            if (block.size[k] == kSide) {
                const CRecord &record = m_side[block.slot[k]];
                // An owned line is no longer in the storage.
                if (record.capacity != 0)
                    return std::nullopt;
                p = record.data;
                n = record.length;
            } else {
                // An empty line that was inserted lies nowhere.
                if (block.slot[k] == kNoOffset)
                    return std::nullopt;
                p = block.base + block.slot[k];
                n = block.size[k];
            }
            if (line == 0) {
                // The first line fixes the view's start and must lie inside the buffer.
                if (p < storage || p > storageEnd)
                    return std::nullopt;
                first = cursor = p;
            } else if (p != cursor) {
                return std::nullopt;
            }
            cursor += n;
            // No separator is expected after the last line, so a trailing line feed falls outside
            // the view.
            if (line + 1 < m_count) {
                if (cursor >= storageEnd || *cursor != '\n')
                    return std::nullopt;
                ++cursor;
            }
        }
    }
    return SharedText{std::string_view(first, static_cast<std::size_t>(cursor - first)), m_storage.front()};
}

std::size_t CLineArray::textsFrom(std::int32_t from, std::span<std::string_view> out) const
{
    // Fills out with consecutive lines from `from`, stopping at the last line or when out is full,
    // and returns how many were written.
    if (from < 0 || from >= m_count || out.empty())
        return 0;
    CWhere at = locate(from);
    std::size_t n = 0;
    for (std::size_t b = at.block; b < m_blocks.size() && n < out.size(); ++b) {
        const CBlock &block = m_blocks[b];
        for (std::int32_t k = b == at.block ? at.index : 0; k < block.count() && n < out.size(); ++k)
            out[n++] = textAt(block, k);
    }
    return n;
}

std::string_view CLineArray::adoptedBlockAt(const char *data) const
{
    const std::less_equal<const char *> notAfter;
    const std::less<const char *> before;
    for (std::size_t i = 0; i < m_storage.size(); ++i) {
        const char *start = m_storage[i].get();
        // Returns the adopted buffer that holds data, or an empty view when no buffer does.
        if (notAfter(start, data) && before(data, start + m_storageSizes[i]))
            return {start, m_storageSizes[i]};
    }
    return {};
}

bool CLineArray::inAdoptedStorage(const char *data, std::size_t size) const
{
    const std::less_equal<const char *> notAfter;
    for (std::size_t i = 0; i < m_storage.size(); ++i) {
        const char *start = m_storage[i].get();
        // The whole range must fit in one buffer. Its end may equal the buffer's end.
        if (notAfter(start, data) && notAfter(data + size, start + m_storageSizes[i]))
            return true;
    }
    return false;
}

void CLineArray::appendBorrowedLine(std::string_view text)
{
    // Keeps a view of the text without copying it, so the bytes must outlive the array.
    if (text.size() > MaxLineLength)
        throw std::length_error("line too long");
    if (m_count >= INT32_MAX)
        throw std::length_error("too many lines");
    CBlock *block = m_blocks.empty() ? nullptr : &m_blocks.back();
    // A new block starts when there is none, when the last block is full, or when the text lies
    // before the block's base. It also starts when the offset would reach kNoOffset, which is kept
    // for empty lines.
    if (!block || block->count() >= kBlockLines || text.data() < block->base ||
        std::uint64_t(text.data() - block->base) >= kNoOffset) {
        if (!m_blocks.empty())
            moveGapTo(m_blocks.size() - 1);
        m_first.reserve(m_blocks.size() + 1);
        m_blocks.emplace_back();
        block = &m_blocks.back();
        block->base = text.data();
        block->slot.reserve(kBlockLines);
        block->size.reserve(kBlockLines);
        // Every earlier number is final now, and so is the new block's.
        m_first.push_back(m_count);
        m_gapBlock = m_blocks.size() - 1;
        m_gapDelta = 0;
    }
    const auto at = static_cast<std::uint32_t>(text.data() - block->base);
    // Lengths from 0xffff upward do not fit the 16-bit size, so such lines become borrowed side
    // records.
    if (text.size() < kSide) {
        block->slot.push_back(at);
        block->size.push_back(static_cast<std::uint16_t>(text.size()));
    } else {
        const std::uint32_t index = newSideRecord({const_cast<char *>(text.data()), std::uint32_t(text.size()), 0});
        block->slot.push_back(index);
        block->size.push_back(kSide);
    }
    ++m_count;
    raiseWidest(text.size());
}

void CLineArray::insertChar(char ch, std::int32_t line, std::int32_t col)
{
    // On an empty array, the character becomes a new first line.
    if (m_count == 0) {
        appendLine(std::string_view(&ch, 1));
        return;
    }
    CRecord &l = editable(line);
    // This makes a borrowed line owned and adds room for one byte before the tail moves.
    reserveText(l, l.length + 1);
    std::memmove(l.data + col + 1, l.data + col, l.length - col);
    l.data[col] = ch;
    ++l.length;
    raiseWidest(l.length);
}

void CLineArray::overwriteChar(char ch, std::int32_t line, std::int32_t col)
{
    // Writing at or past the line's end inserts instead.
    if (col >= length(line)) {
        insertChar(ch, line, col);
        return;
    }
    CRecord &l = editable(line);
    // The same length is reserved only so that the byte is written into an owned copy, never into
    // the borrowed text.
    reserveText(l, l.length);
    l.data[col] = ch;
}

char CLineArray::deleteChar(std::int32_t line, std::int32_t col)
{
    // At or past the line's end nothing changes, and '\n' is returned.
    if (col >= length(line))
        return '\n';
    CRecord &l = editable(line);
    reserveText(l, l.length);
    char removed = l.data[col];
    std::memmove(l.data + col, l.data + col + 1, l.length - col - 1);
    --l.length;
    return removed;
}

void CLineArray::splitLine(std::int32_t line, std::int32_t col)
{
    if (m_count == 0) {
        appendLine({});
        line = 0;
        col = 0;
    }
    std::vector<CRecord> fresh(1);
    try {
        // The tail goes into a new record below first. If that fails, the line above is left as it
        // was.
        setText(fresh[0], text(line).substr(col));
        insertRecords(line + 1, fresh);
    } catch (...) {
        for (CRecord &record : fresh)
            freeText(record);
        throw;
    }
    // The line keeps its head: a line as read just gets shorter and stays where it is.
    const CWhere at = locate(line);
    CBlock &block = m_blocks[at.block];
    // Only the length of a line as read shrinks, and its offset stays.
    if (block.size[at.index] == kSide)
        truncate(m_side[block.slot[at.index]], static_cast<std::uint32_t>(col));
    else
        block.size[at.index] = std::min<std::uint16_t>(block.size[at.index], static_cast<std::uint16_t>(col));
}

void CLineArray::joinLine(std::int32_t line)
{
    CRecord &l = editable(line);
    // appendText copies the next line's text when it is a view into this line.
    appendText(l, text(line + 1));
    raiseWidest(l.length);
    removeLines(line + 1, 1);
}

CTextPos endOfInsertion(CTextPos start, std::string_view text)
{
    // CRLF counts as one break, and so does a lone CR or LF. For example, {2,5} with "ab\ncd"
    // gives {3,2}, and with "xy" gives {2,7}.
    CTextPos pos = start;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++pos.line;
            pos.col = 0;
            runStart = i + 1;
        }
    }
    pos.col += static_cast<std::int32_t>(text.size() - runStart);
    return pos;
}

bool CLineArray::insertText(CTextPos &pos, std::string_view text)
{
    // Returns false for empty text. Otherwise pos moves to the end of what was inserted.
    if (text.empty())
        return false;
    if (m_count == 0) {
        appendLine({});
        pos = {0, 0};
    }
    // The text may be a view of the line it goes into; work from a copy then.
    std::string copy;
    const std::string_view target = this->text(pos.line);
    if (overlaps(text, target.data(), target.size())) {
        copy.assign(text);
        text = copy;
    }

    // Find the first break: text before it joins the position's line.
    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t i = 0;
    while (i < text.size() && !isBreak(text[i]))
        ++i;
    CRecord &first = editable(pos.line);
    if (i == text.size()) {
        // No break: an insertion within the line.
        std::uint64_t needed = std::uint64_t(first.length) + text.size();
        if (needed > MaxLineLength)
            throw std::length_error("line too long");
        reserveText(first, static_cast<std::uint32_t>(needed));
        std::memmove(first.data + pos.col + text.size(), first.data + pos.col, first.length - pos.col);
        std::memcpy(first.data + pos.col, text.data(), text.size());
        first.length += static_cast<std::uint32_t>(text.size());
        raiseWidest(first.length);
        pos.col += static_cast<std::int32_t>(text.size());
        return true;
    }

    // Several lines: keep the remainder of the first line, build the new lines apart and put
    // them into the array in one move. Everything that can fail happens before the first line
    // changes, so a failure changes nothing.
    std::size_t breaks = 0;
    // Counts the breaks the same way endOfInsertion does. For example, "a\r\nb\rc" has 2.
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')))
            ++breaks;
    // Reserves the first line's final length, pos.col plus the text before the first break, before
    // anything changes.
    reserveText(first, static_cast<std::uint32_t>(pos.col + i));
    std::vector<CRecord> added;
    std::int32_t endCol = 0;
    try {
        added.reserve(breaks);
        std::size_t k = i;
        while (k < text.size()) {
            // k is at a break.
            if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                ++k;
            ++k;
            std::size_t start = k;
            while (k < text.size() && !isBreak(text[k]))
                ++k;
            added.emplace_back();
            setText(added.back(), text.substr(start, k - start));
        }
        CRecord &last = added.back();
        // The end column is the length of the last inserted line before the first line's remainder
        // is added to it.
        endCol = static_cast<std::int32_t>(last.length);
        appendText(last, first.text().substr(pos.col));
        for (const CRecord &line : added)
            raiseWidest(line.length);
        insertRecords(pos.line + 1, added);
    } catch (...) {
        for (CRecord &line : added)
            freeText(line);
        throw;
    }
    // Nothing below allocates: the first line has its room.
    truncate(first, static_cast<std::uint32_t>(pos.col));
    appendText(first, text.substr(0, i));
    raiseWidest(first.length);
    pos.line += static_cast<std::int32_t>(breaks);
    pos.col = endCol;
    return true;
}

void CLineArray::deleteRange(const CTextRange &r)
{
    if (r.empty())
        return;
    CRecord &start = editable(r.start.line);
    if (r.start.line == r.end.line) {
        // This makes a borrowed line owned before bytes move inside it.
        reserveText(start, start.length);
        std::memmove(start.data + r.start.col, start.data + r.end.col, start.length - r.end.col);
        start.length -= static_cast<std::uint32_t>(r.end.col - r.start.col);
        return;
    }
    // Room first, so nothing changes when it cannot be had; a line that only loses its end stays
    // where it was read.
    const std::string_view tail = text(r.end.line).substr(r.end.col);
    if (!tail.empty())
        reserveText(start, static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t(r.start.col) + tail.size(),
                                                                                MaxLineLength + 1ull)));
    truncate(start, static_cast<std::uint32_t>(r.start.col));
    appendText(start, tail);
    raiseWidest(start.length);
    // The lines after the start, through the end line, are removed after their tail has been
    // copied.
    removeLines(r.start.line + 1, r.end.line - r.start.line);
}

std::size_t CLineArray::overheadBytes() const
{
    // A heap block costs its bookkeeping word and rounding to 16 bytes on top of what was asked.
    auto heapBlock = [](std::size_t size) { return size ? (size + 8 + 15) / 16 * 16 : 0; };
    std::size_t bytes = heapBlock(m_blocks.capacity() * sizeof(CBlock)) + heapBlock(m_first.capacity() * 4) +
                        heapBlock(m_freeSide.capacity() * 4) + heapBlock(m_bookmarks.capacity() * 4) +
                        m_side.size() * sizeof(CRecord);
    std::size_t borrowedText = 0;
    for (const CBlock &block : m_blocks) {
        bytes += heapBlock(block.slot.capacity() * sizeof(std::uint32_t)) +
                 heapBlock(block.size.capacity() * sizeof(std::uint16_t));
        for (std::int32_t k = 0; k < block.count(); ++k) {
            if (block.size[k] != kSide) {
                borrowedText += block.size[k];
                continue;
            }
            const CRecord &record = m_side[block.slot[k]];
            if (record.capacity != 0)
                bytes += heapBlock(record.capacity) - record.length;
            else
                borrowedText += record.length;
        }
    }
    // Adopted storage also holds the line ends and the edited lines' old text.
    if (m_storageBytes > borrowedText)
        bytes += m_storageBytes - borrowedText;
    return bytes;
}

} // namespace zephyrum
