// The line array's blocks: where a line's text lies, the records of edited lines, putting lines
// in and taking them out, and the lines a file was read into.
#include "document/LineArray.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define ZEPHYRUM_SUM_SSE2 1
#endif

namespace zephyrum {

namespace {

bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

bool indexBefore(const auto &ref, std::uint32_t index)
{
    return ref.index < index;
}

// The text of a line as read that starts at start, step bytes before the next line: its line
// end is the last byte or two, since a line's text holds no CR or LF.
std::string_view packedText(const char *start, std::size_t step)
{
    std::size_t n = step;
    if (n != 0 && isBreak(start[n - 1])) {
        --n;
        if (n != 0 && start[n] == '\n' && start[n - 1] == '\r')
            --n;
    }
    return {start, n};
}

#ifdef ZEPHYRUM_SUM_SSE2
// The sum of the 16-bit numbers in a and b.
std::uint32_t sumOfLanes(__m128i a, __m128i b)
{
    const __m128i low = _mm_set1_epi32(0xffff);
    // Each 32-bit lane holds two numbers: add the low and high halves as 32-bit numbers.
    __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_and_si128(a, low), _mm_srli_epi32(a, 16)),
                                _mm_add_epi32(_mm_and_si128(b, low), _mm_srli_epi32(b, 16)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
}
#endif

// The sum of 16 line numbers.
std::uint32_t sumOf16(const std::uint16_t *step)
{
#ifdef ZEPHYRUM_SUM_SSE2
    return sumOfLanes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(step)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(step + 8)));
#else
    std::uint32_t sum = 0;
    for (int j = 0; j < 16; ++j)
        sum += step[j];
    return sum;
#endif
}

// The sum of the first n (below 16) of 16 readable line numbers.
std::uint32_t sumOfFirst(const std::uint16_t *step, std::int32_t n)
{
#ifdef ZEPHYRUM_SUM_SSE2
    const __m128i count = _mm_set1_epi16(static_cast<short>(n));
    const __m128i low = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(step)),
                                      _mm_cmplt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), count));
    const __m128i high = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(step + 8)),
                                       _mm_cmplt_epi16(_mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15), count));
    return sumOfLanes(low, high);
#else
    std::uint32_t sum = 0;
    for (std::int32_t j = 0; j < n; ++j)
        sum += step[j];
    return sum;
#endif
}

// Room for one more element, growing by half so a run of edits in one block stays cheap.
template <typename T>
void roomForOne(std::vector<T> &v)
{
    if (v.size() == v.capacity())
        v.reserve(std::max<std::size_t>(8, v.size() + v.size() / 2));
}

} // namespace

CLineArray::CWhere CLineArray::locate(std::int32_t line) const
{
    const std::size_t blocks = m_blocks.size();
    // Blocks hold about the same number of lines, so the proportional guess is usually right or
    // next door; otherwise search the first-line numbers.
    std::size_t b = static_cast<std::size_t>(std::int64_t(line) * std::int64_t(blocks) / m_count);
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
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (firstLine(mid) <= line)
            lo = mid;
        else
            hi = mid;
    }
    return {lo, line - firstLine(lo)};
}

const CLineArray::CSideRef &CLineArray::sideRef(const CBlock &block, std::int32_t index) const
{
    return *std::lower_bound(block.side.begin(), block.side.end(), std::uint32_t(index), indexBefore<CSideRef>);
}

std::uint32_t CLineArray::startOf(const CBlock &block, std::int32_t index) const
{
    if (block.mark.empty())
        return 0;
    // The group's mark, or the last one when index is the count and starts a group of its own.
    const auto group = std::min<std::size_t>(std::size_t(index) >> kGroupShift, block.mark.size() - 1);
    const std::int32_t first = static_cast<std::int32_t>(group << kGroupShift);
    if (index == first)
        return block.mark[group];
    const std::uint16_t *step = block.step.data() + first;
    std::uint32_t sum = 0;
    if (first + 16 <= block.count()) {
        sum = sumOfFirst(step, index - first);
    } else {
        for (std::int32_t j = 0; j < index - first; ++j)
            sum += step[j];
    }
    // Lines with records counted kSide; unsigned sums wrap, so they are put right afterwards.
    if (!block.side.empty()) {
        auto it = std::lower_bound(block.side.begin(), block.side.end(), std::uint32_t(first), indexBefore<CSideRef>);
        for (; it != block.side.end() && it->index < std::uint32_t(index); ++it)
            sum += it->advance - kSide;
    }
    return block.mark[group] + sum;
}

std::string_view CLineArray::textAt(const CBlock &block, std::int32_t index) const
{
    const std::uint16_t step = block.step[index];
    if (step == kSide)
        return m_side[sideRef(block, index).record].text();
    return packedText(block.base + startOf(block, index), step);
}

void CLineArray::forEachText(std::int32_t from, std::int32_t to,
                             const std::function<void(std::string_view)> &visit) const
{
    if (from >= to)
        return;
    CWhere at = locate(from);
    for (std::int32_t left = to - from; left > 0; ++at.block, at.index = 0) {
        const CBlock &block = m_blocks[at.block];
        auto side = std::lower_bound(block.side.begin(), block.side.end(), std::uint32_t(at.index),
                                     indexBefore<CSideRef>);
        std::uint32_t start = startOf(block, at.index);
        const std::int32_t end = std::min(block.count(), at.index + left);
        left -= end - at.index;
        for (std::int32_t k = at.index; k < end; ++k) {
            const std::uint16_t step = block.step[k];
            if (step == kSide) {
                visit(m_side[side->record].text());
                start += side->advance;
                ++side;
            } else {
                visit(packedText(block.base + start, step));
                start += step;
            }
        }
    }
}

void CLineArray::remark(CBlock &block, std::int32_t from, std::uint32_t start) const
{
    const std::int32_t count = block.count();
    block.mark.resize((std::size_t(count) + 15) >> kGroupShift);
    const std::uint16_t *step = block.step.data();
    auto side = std::lower_bound(block.side.begin(), block.side.end(), std::uint32_t(from), indexBefore<CSideRef>);
    std::uint32_t at = start;
    std::int32_t i = from;
    // Adds lines [i, end) to the running sum: a plain sum of the numbers, then the lines with
    // records put right.
    auto addUpTo = [&](std::int32_t end) {
        std::uint32_t sum = 0;
        if (end - i == 16) {
            sum = sumOf16(step + i);
        } else {
            for (std::int32_t j = i; j < end; ++j)
                sum += step[j];
        }
        for (; side != block.side.end() && side->index < std::uint32_t(end); ++side)
            sum += side->advance - kSide;
        at += sum;
        i = end;
    };
    if ((i & 15) != 0)
        addUpTo(std::min(count, (i | 15) + 1));
    while (i < count) {
        block.mark[std::size_t(i) >> kGroupShift] = at;
        addUpTo(std::min(count, i + 16));
    }
}

std::uint32_t CLineArray::newSideRecord(const CRecord &record)
{
    if (!m_freeSide.empty()) {
        const std::uint32_t index = m_freeSide.back();
        m_freeSide.pop_back();
        m_side[index] = record;
        return index;
    }
    if (m_side.size() >= UINT32_MAX)
        throw std::length_error("too many edited lines");
    if (m_freeSide.capacity() <= m_side.size())
        m_freeSide.reserve(std::max<std::size_t>(64, m_side.size() * 2)); // releasing never fails
    m_side.push_back(record);
    return static_cast<std::uint32_t>(m_side.size() - 1);
}

CLineArray::CRecord &CLineArray::editable(std::int32_t line)
{
    const CWhere at = locate(line);
    CBlock &block = m_blocks[at.block];
    if (block.step[at.index] == kSide)
        return m_side[sideRef(block, at.index).record];
    const std::string_view text = textAt(block, at.index);
    roomForOne(block.side);
    const std::uint32_t record =
        newSideRecord({const_cast<char *>(text.data()), static_cast<std::uint32_t>(text.size()), 0});
    const auto it = std::lower_bound(block.side.begin(), block.side.end(), std::uint32_t(at.index),
                                     indexBefore<CSideRef>);
    block.side.insert(it, {std::uint32_t(at.index), record, block.step[at.index]});
    block.step[at.index] = kSide;
    return m_side[record];
}

void CLineArray::moveGapTo(std::size_t block)
{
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
    if (count <= 2 * kBlockLines)
        return;
    const std::int32_t pieces = (count + kBlockLines - 1) / kBlockLines;
    std::vector<CBlock> parts(static_cast<std::size_t>(pieces - 1));
    const CBlock &whole = m_blocks[b];
    auto side = std::lower_bound(whole.side.begin(), whole.side.end(), std::uint32_t(kBlockLines),
                                 indexBefore<CSideRef>);
    const auto headSides = side - whole.side.begin();
    for (std::int32_t p = 1; p < pieces; ++p) {
        CBlock &part = parts[static_cast<std::size_t>(p - 1)];
        const std::int32_t from = p * kBlockLines, to = std::min(count, from + kBlockLines);
        part.base = whole.base;
        part.step.assign(whole.step.begin() + from, whole.step.begin() + to);
        for (; side != whole.side.end() && side->index < std::uint32_t(to); ++side)
            part.side.push_back({side->index - std::uint32_t(from), side->record, side->advance});
        remark(part, 0, startOf(whole, from));
    }
    m_first.reserve(m_blocks.size() + parts.size());
    m_blocks.reserve(m_blocks.size() + parts.size());
    CBlock &head = m_blocks[b];
    head.side.erase(head.side.begin() + headSides, head.side.end());
    head.step.resize(kBlockLines);
    head.mark.resize(kBlockLines >> kGroupShift);
    head.step.shrink_to_fit();
    head.mark.shrink_to_fit();
    m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(b) + 1, std::make_move_iterator(parts.begin()),
                    std::make_move_iterator(parts.end()));
    rebuildIndex();
}

void CLineArray::insertRecords(std::int32_t before, std::vector<CRecord> &records)
{
    if (records.empty())
        return;
    if (std::int64_t(m_count) + std::int64_t(records.size()) > std::int64_t(INT32_MAX))
        throw std::length_error("too many lines");
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        rebuildIndex();
    }
    // The block that takes them: the line's own, or the last one at the end.
    const CWhere at = before < m_count ? locate(before) : CWhere{m_blocks.size() - 1, m_blocks.back().count()};
    const auto added = static_cast<std::int32_t>(records.size());
    // Side records and room first, so a failure leaves the lines as they were. New lines add
    // nothing to the running sum of line starts: an empty one needs no record.
    std::vector<std::uint16_t> steps(records.size());
    std::vector<CSideRef> refs;
    refs.reserve(records.size());
    try {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].length == 0)
                continue;
            refs.push_back({std::uint32_t(at.index) + std::uint32_t(i), newSideRecord(records[i]), 0});
            steps[i] = kSide;
        }
        CBlock &block = m_blocks[at.block];
        block.step.reserve(block.step.size() + records.size());
        block.side.reserve(block.side.size() + refs.size());
        block.mark.reserve((block.step.size() + records.size() + 15) >> kGroupShift);
    } catch (...) {
        for (const CSideRef &ref : refs)
            m_freeSide.push_back(ref.record);
        throw;
    }
    for (CRecord &record : records)
        if (record.length == 0)
            freeText(record);
    records.clear();
    CBlock &block = m_blocks[at.block];
    const std::uint32_t start = startOf(block, at.index);
    auto side = std::lower_bound(block.side.begin(), block.side.end(), std::uint32_t(at.index), indexBefore<CSideRef>);
    for (auto it = side; it != block.side.end(); ++it)
        it->index += std::uint32_t(added);
    block.side.insert(side, refs.begin(), refs.end());
    block.step.insert(block.step.begin() + at.index, steps.begin(), steps.end());
    remark(block, at.index, start);
    moveGapTo(at.block);
    m_gapDelta += added;
    m_count += added;
    for (auto it = std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), before); it != m_bookmarks.end(); ++it)
        *it += added;
    try {
        splitBlock(at.block);
    } catch (const std::bad_alloc &) {
        // The block stays large; every line is in place.
    }
}

void CLineArray::eraseInBlock(CBlock &block, std::int32_t index, std::int32_t n)
{
    // The line after them starts where their successor did; the line before takes over their
    // part of the running sum.
    const std::uint32_t from = startOf(block, index);
    const std::uint32_t next = startOf(block, index + n);
    auto lo = std::lower_bound(block.side.begin(), block.side.end(), std::uint32_t(index), indexBefore<CSideRef>);
    auto hi = lo;
    for (; hi != block.side.end() && hi->index < std::uint32_t(index + n); ++hi) {
        freeText(m_side[hi->record]);
        m_freeSide.push_back(hi->record); // room was made when the record was taken
    }
    for (auto it = hi; it != block.side.end(); ++it)
        it->index -= std::uint32_t(n);
    block.side.erase(lo, hi);
    block.step.erase(block.step.begin() + index, block.step.begin() + index + n);
    if (index > 0)
        std::lower_bound(block.side.begin(), block.side.end(), std::uint32_t(index - 1), indexBefore<CSideRef>)
            ->advance += next - from;
    remark(block, index, next);
}

void CLineArray::removeLines(std::int32_t from, std::int32_t n)
{
    if (n <= 0)
        return;
    // The line before gets a record (if it has none), so it can take over the removed lines'
    // part of its block's running sum.
    if (from > 0 && locate(from).index > 0)
        editable(from - 1);
    const CWhere at = locate(from);
    CBlock &first = m_blocks[at.block];
    if (at.index + n <= first.count()) {
        // Within one block: the usual case while typing.
        eraseInBlock(first, at.index, n);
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
            eraseInBlock(block, index, take);
            left -= take;
            index = 0;
            ++b;
        }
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
    const std::size_t blocks = lines / kBlockLines + 1;
    m_blocks.reserve(blocks);
    m_first.reserve(blocks);
}

void CLineArray::adoptStorage(std::unique_ptr<char[]> block, std::size_t size)
{
    m_storageSizes.reserve(m_storage.size() + 1);
    m_storage.push_back(std::move(block));
    m_storageSizes.push_back(size);
    m_storageBytes += size;
}

void CLineArray::appendBorrowedLine(std::string_view text, std::size_t lineEndBytes)
{
    if (text.size() > kMaxLineLength)
        throw std::length_error("line too long");
    if (m_count >= INT32_MAX)
        throw std::length_error("too many lines");
    const std::uint64_t advance = text.size() + lineEndBytes;
    CBlock *block = m_blocks.empty() ? nullptr : &m_blocks.back();
    // A new block when this one is full, or the line does not follow the last one read, or its
    // end would lie beyond what a mark can say.
    if (!block || block->count() >= kBlockLines || !block->base || text.data() != m_readEnd ||
        std::uint64_t(text.data() - block->base) + advance > UINT32_MAX) {
        if (!m_blocks.empty())
            moveGapTo(m_blocks.size() - 1);
        roomForOne(m_first);
        m_blocks.emplace_back();
        block = &m_blocks.back();
        block->base = text.data();
        block->step.reserve(kBlockLines);
        block->mark.reserve(kBlockLines >> kGroupShift);
        // Every earlier number is final now, and so is the new block's.
        m_first.push_back(m_count);
        m_gapBlock = m_blocks.size() - 1;
        m_gapDelta = 0;
    }
    const std::int32_t index = block->count();
    if ((index & 15) == 0)
        block->mark.push_back(static_cast<std::uint32_t>(text.data() - block->base));
    if (advance < kSide) {
        block->step.push_back(static_cast<std::uint16_t>(advance));
    } else {
        roomForOne(block->side);
        const std::uint32_t record = newSideRecord({const_cast<char *>(text.data()), std::uint32_t(text.size()), 0});
        block->side.push_back({std::uint32_t(index), record, static_cast<std::uint32_t>(advance)});
        block->step.push_back(kSide);
    }
    m_readEnd = text.data() + advance;
    ++m_count;
    raiseWidest(text.size());
}

std::optional<CLineArray::SharedText> CLineArray::contiguousText() const
{
    if (m_storage.size() != 1 || m_count == 0)
        return std::nullopt;
    const char *const storage = m_storage.front().get();
    const char *const storageEnd = storage + m_storageBytes;
    const char *first = nullptr;
    const char *cursor = nullptr;
    std::int32_t line = 0;
    for (const CBlock &block : m_blocks) {
        auto side = block.side.begin();
        std::uint32_t at = block.mark.empty() ? 0 : block.mark.front();
        for (std::int32_t k = 0; k < block.count(); ++k, ++line) {
            std::string_view text;
            if (block.step[k] == kSide) {
                const CRecord &record = m_side[side->record];
                at += side->advance;
                ++side;
                // An owned line is no longer in the storage.
                if (record.capacity != 0)
                    return std::nullopt;
                text = record.text();
            } else {
                text = packedText(block.base + at, block.step[k]);
                at += block.step[k];
            }
            const char *p = text.data();
            if (line == 0) {
                if (!p || p < storage || p > storageEnd)
                    return std::nullopt;
                first = cursor = p;
            } else if (p != cursor) {
                return std::nullopt;
            }
            cursor += text.size();
            if (line + 1 < m_count) {
                if (cursor >= storageEnd || *cursor != '\n')
                    return std::nullopt;
                ++cursor;
            }
        }
    }
    return SharedText{std::string_view(first, static_cast<std::size_t>(cursor - first)), m_storage.front()};
}

std::string_view CLineArray::adoptedBlockAt(const char *data) const
{
    const std::less_equal<const char *> notAfter;
    const std::less<const char *> before;
    for (std::size_t i = 0; i < m_storage.size(); ++i) {
        const char *start = m_storage[i].get();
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
        if (notAfter(start, data) && notAfter(data + size, start + m_storageSizes[i]))
            return true;
    }
    return false;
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
        bytes += heapBlock(block.step.capacity() * sizeof(std::uint16_t)) +
                 heapBlock(block.mark.capacity() * sizeof(std::uint32_t)) +
                 heapBlock(block.side.capacity() * sizeof(CSideRef));
        for (std::int32_t k = 0; k < block.count(); ++k) {
            if (block.step[k] != kSide) {
                borrowedText += textAt(block, k).size();
                continue;
            }
            const CRecord &record = m_side[sideRef(block, k).record];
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
