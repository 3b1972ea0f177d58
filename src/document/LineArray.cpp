#include "document/LineArray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace zephyrum {

namespace {

// True when the view points into [data, data + size).
bool overlaps(std::string_view text, const char *data, std::size_t size)
{
    if (text.empty() || !data)
        return false;
    const char *p = text.data();
    return std::less_equal<const char *>()(data, p) && std::less<const char *>()(p, data + size);
}


} // namespace

std::string_view CTextLine::text() const
{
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
        m_readEnd = other.m_readEnd;
        m_widest = other.m_widest;
        // Leave the other empty without freeing what now belongs here.
        other.m_side.clear();
        other.clear();
    }
    return *this;
}

std::string_view CLineArray::text(std::int32_t line) const
{
    const CWhere at = locate(line);
    return textAt(m_blocks[at.block], at.index);
}

std::int32_t CLineArray::length(std::int32_t line) const
{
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
    auto it = std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), line);
    const bool there = it != m_bookmarks.end() && *it == line;
    if (on && !there)
        m_bookmarks.insert(it, line);
    else if (!on && there)
        m_bookmarks.erase(it);
}

void CLineArray::freeText(CRecord &line)
{
    if (line.capacity != 0)
        std::free(line.data);
    line = {};
}

void CLineArray::reserveText(CRecord &line, std::uint32_t capacity)
{
    if (capacity > kMaxLineLength)
        throw std::length_error("line too long");
    // Never less than the text already there: a borrowed line is copied whole.
    capacity = std::max(capacity, line.length);
    const std::uint32_t current = line.capacity;
    if (current != 0 && current >= capacity)
        return;
    std::uint64_t grown = std::max<std::uint64_t>({capacity, std::uint64_t(current) * 3 / 2, 16});
    auto newCapacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, kMaxLineLength));
    char *data;
    if (current != 0) {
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
    if (overlaps(text, line.data, line.length)) {
        std::string copy(text);
        appendText(line, copy);
        return;
    }
    std::uint64_t needed = std::uint64_t(line.length) + text.size();
    if (needed > kMaxLineLength)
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
    line.length = 0;
    appendText(line, text);
}

void CLineArray::truncate(CRecord &line, std::uint32_t length)
{
    if (length < line.length)
        line.length = length;
}

void CLineArray::raiseWidest(std::size_t length)
{
    m_widest = std::max(m_widest, static_cast<std::int32_t>(std::min<std::size_t>(length, kMaxLineLength)));
}

std::int32_t CLineArray::appendLine(std::string_view text)
{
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
    m_readEnd = nullptr;
    m_widest = 0;
}

void CLineArray::insertChar(char ch, std::int32_t line, std::int32_t col)
{
    if (m_count == 0) {
        appendLine(std::string_view(&ch, 1));
        return;
    }
    CRecord &l = editable(line);
    reserveText(l, l.length + 1);
    std::memmove(l.data + col + 1, l.data + col, l.length - col);
    l.data[col] = ch;
    ++l.length;
    raiseWidest(l.length);
}

void CLineArray::overwriteChar(char ch, std::int32_t line, std::int32_t col)
{
    if (col >= length(line)) {
        insertChar(ch, line, col);
        return;
    }
    CRecord &l = editable(line);
    reserveText(l, l.length);
    l.data[col] = ch;
}

char CLineArray::deleteChar(std::int32_t line, std::int32_t col)
{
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
    // The line keeps its head: a line as read becomes a view of its first part, taken before
    // anything changes so that a failure changes nothing. Splitting at the end leaves it alone.
    CRecord *head = col < length(line) ? &editable(line) : nullptr;
    std::vector<CRecord> fresh(1);
    try {
        setText(fresh[0], text(line).substr(col));
        insertRecords(line + 1, fresh);
    } catch (...) {
        for (CRecord &record : fresh)
            freeText(record);
        throw;
    }
    if (head)
        truncate(*head, static_cast<std::uint32_t>(col));
}

void CLineArray::joinLine(std::int32_t line)
{
    CRecord &l = editable(line);
    appendText(l, text(line + 1));
    raiseWidest(l.length);
    removeLines(line + 1, 1);
}

CTextPos endOfInsertion(CTextPos start, std::string_view text)
{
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
        if (needed > kMaxLineLength)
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
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')))
            ++breaks;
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
                                                                                kMaxLineLength + 1ull)));
    truncate(start, static_cast<std::uint32_t>(r.start.col));
    appendText(start, tail);
    raiseWidest(start.length);
    removeLines(r.start.line + 1, r.end.line - r.start.line);
}

} // namespace zephyrum
