#include "document/LineArray.h"

#include "document/TextFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace zephyrum {

static_assert(std::is_trivially_copyable_v<CTextLine>,
              "line records are moved as raw bytes when lines are inserted or removed");

namespace {

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// True when the view points into [data, data + size).
bool overlaps(std::string_view text, const char *data, std::size_t size)
{
    if (text.empty() || !data)
        return false;
    const char *p = text.data();
    return std::less_equal<const char *>()(data, p) && std::less<const char *>()(p, data + size);
}

constexpr std::uint32_t MaxLineLength = 0x7fffffffu;

} // namespace

CLineArray::~CLineArray()
{
    clear();
}

CLineArray::CLineArray(CLineArray &&other) noexcept
    : m_lines(std::move(other.m_lines)), m_storage(std::move(other.m_storage)),
      m_storageBytes(other.m_storageBytes), m_widest(other.m_widest)
{
    other.m_lines.clear();
    other.m_storage.clear();
    other.m_storageBytes = 0;
    other.m_widest = 0;
}

CLineArray &CLineArray::operator=(CLineArray &&other) noexcept
{
    if (this != &other) {
        clear();
        m_lines = std::move(other.m_lines);
        m_storage = std::move(other.m_storage);
        m_storageBytes = other.m_storageBytes;
        m_widest = other.m_widest;
        other.m_lines.clear();
        other.m_storage.clear();
        other.m_storageBytes = 0;
        other.m_widest = 0;
    }
    return *this;
}

std::int32_t CLineArray::length(std::int32_t line) const
{
    if (line < 0 || line >= lineCount())
        return 0;
    return m_lines[line].length();
}

void CLineArray::freeText(CTextLine &line)
{
    if (line.capacity() != 0)
        std::free(line.m_data);
    line.m_data = nullptr;
    line.m_length = 0;
    line.setCapacity(0);
}

void CLineArray::reserveText(CTextLine &line, std::uint32_t capacity)
{
    if (capacity > MaxLineLength)
        throw std::length_error("line too long");
    // Never less than the text already there: a borrowed line is copied whole.
    capacity = std::max(capacity, line.m_length);
    std::uint32_t current = line.capacity();
    if (current != 0 && current >= capacity)
        return;
    std::uint64_t grown = std::max<std::uint64_t>({capacity, std::uint64_t(current) * 3 / 2, 16});
    auto newCapacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, MaxLineLength));
    char *data;
    if (current != 0) {
        data = static_cast<char *>(std::realloc(line.m_data, newCapacity));
        if (!data)
            throw std::bad_alloc();
    } else {
        data = static_cast<char *>(std::malloc(newCapacity));
        if (!data)
            throw std::bad_alloc();
        if (line.m_length)
            std::memcpy(data, line.m_data, line.m_length);
    }
    line.m_data = data;
    line.setCapacity(newCapacity);
}

void CLineArray::appendText(CTextLine &line, std::string_view text)
{
    if (text.empty())
        return;
    if (overlaps(text, line.m_data, line.m_length)) {
        std::string copy(text);
        appendText(line, copy);
        return;
    }
    std::uint64_t needed = std::uint64_t(line.m_length) + text.size();
    if (needed > MaxLineLength)
        throw std::length_error("line too long");
    reserveText(line, static_cast<std::uint32_t>(needed));
    std::memcpy(line.m_data + line.m_length, text.data(), text.size());
    line.m_length = static_cast<std::uint32_t>(needed);
}

void CLineArray::setText(CTextLine &line, std::string_view text)
{
    if (overlaps(text, line.m_data, line.m_length)) {
        std::string copy(text);
        setText(line, copy);
        return;
    }
    line.m_length = 0;
    appendText(line, text);
}

void CLineArray::truncate(CTextLine &line, std::uint32_t length)
{
    if (length < line.m_length)
        line.m_length = length;
}

void CLineArray::raiseWidest(const CTextLine &line)
{
    m_widest = std::max(m_widest, line.length());
}

std::int32_t CLineArray::appendLine(std::string_view text)
{
    if (m_lines.size() >= std::size_t(MaxLineLength))
        return -1;
    CTextLine line;
    try {
        setText(line, text);
        m_lines.push_back(line);
    } catch (const std::bad_alloc &) {
        freeText(line);
        return -1;
    }
    raiseWidest(line);
    return lineCount() - 1;
}

void CLineArray::clear()
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        freeText(m_lines[i]);
    m_lines.clear();
    m_storage.clear();
    m_storageBytes = 0;
    m_widest = 0;
}

void CLineArray::adoptStorage(std::unique_ptr<char[]> block, std::size_t size)
{
    m_storage.push_back(std::move(block));
    m_storageBytes += size;
}

std::optional<CLineArray::SharedText> CLineArray::contiguousText() const
{
    if (m_storage.size() != 1 || m_lines.empty())
        return std::nullopt;
    const char *const block = m_storage.front().get();
    const char *const blockEnd = block + m_storageBytes;
    const char *const first = m_lines[0].m_data;
    if (first < block || first > blockEnd)
        return std::nullopt;
    const char *cursor = first;
    const std::size_t count = m_lines.size();
    for (std::size_t n = 0; n < count; ++n) {
        const CTextLine &line = m_lines[n];
        // An owned line, or one that no longer follows its predecessor in the block.
        if (line.capacity() != 0 || line.m_data != cursor || cursor == nullptr)
            return std::nullopt;
        cursor += line.m_length;
        if (n + 1 < count) {
            if (cursor >= blockEnd || *cursor != '\n')
                return std::nullopt;
            ++cursor;
        }
    }
    return SharedText{std::string_view(first, static_cast<std::size_t>(cursor - first)), m_storage.front()};
}

void CLineArray::appendBorrowedLine(std::string_view text)
{
    if (text.size() > MaxLineLength)
        throw std::length_error("line too long");
    CTextLine line;
    line.m_data = const_cast<char *>(text.data());
    line.m_length = static_cast<std::uint32_t>(text.size());
    m_lines.push_back(line);
    raiseWidest(line);
}

void CLineArray::insertChar(char ch, std::int32_t line, std::int32_t col)
{
    if (m_lines.empty()) {
        appendLine(std::string_view(&ch, 1));
        return;
    }
    CTextLine &l = m_lines[line];
    reserveText(l, l.m_length + 1);
    std::memmove(l.m_data + col + 1, l.m_data + col, l.m_length - col);
    l.m_data[col] = ch;
    ++l.m_length;
    raiseWidest(l);
}

void CLineArray::overwriteChar(char ch, std::int32_t line, std::int32_t col)
{
    CTextLine &l = m_lines[line];
    if (col >= l.length()) {
        insertChar(ch, line, col);
        return;
    }
    reserveText(l, l.m_length);
    l.m_data[col] = ch;
}

char CLineArray::deleteChar(std::int32_t line, std::int32_t col)
{
    CTextLine &l = m_lines[line];
    if (col >= l.length())
        return '\n';
    reserveText(l, l.m_length);
    char removed = l.m_data[col];
    std::memmove(l.m_data + col, l.m_data + col + 1, l.m_length - col - 1);
    --l.m_length;
    return removed;
}

void CLineArray::splitLine(std::int32_t line, std::int32_t col)
{
    if (m_lines.empty()) {
        appendLine({});
        line = 0;
        col = 0;
    }
    CTextLine fresh;
    setText(fresh, m_lines[line].text().substr(col));
    try {
        m_lines.insert(std::size_t(line) + 1, &fresh, 1);
    } catch (...) {
        freeText(fresh);
        throw;
    }
    truncate(m_lines[line], static_cast<std::uint32_t>(col));
}

void CLineArray::joinLine(std::int32_t line)
{
    CTextLine next = m_lines[line + 1];
    appendText(m_lines[line], next.text());
    freeText(next);
    m_lines.erase(std::size_t(line) + 1, 1);
    raiseWidest(m_lines[line]);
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
    if (m_lines.empty()) {
        appendLine({});
        pos = {0, 0};
    }
    // The text may be a view of the line it goes into; work from a copy then.
    std::string copy;
    if (overlaps(text, m_lines[pos.line].m_data, m_lines[pos.line].m_length)) {
        copy.assign(text);
        text = copy;
    }

    // Find the first break: text before it joins the position's line.
    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t i = 0;
    while (i < text.size() && !isBreak(text[i]))
        ++i;
    CTextLine &first = m_lines[pos.line];
    if (i == text.size()) {
        // No break: an insertion within the line.
        std::uint64_t needed = std::uint64_t(first.m_length) + text.size();
        if (needed > MaxLineLength)
            throw std::length_error("line too long");
        reserveText(first, static_cast<std::uint32_t>(needed));
        std::memmove(first.m_data + pos.col + text.size(), first.m_data + pos.col, first.m_length - pos.col);
        std::memcpy(first.m_data + pos.col, text.data(), text.size());
        first.m_length += static_cast<std::uint32_t>(text.size());
        raiseWidest(first);
        pos.col += static_cast<std::int32_t>(text.size());
        return true;
    }

    // Several lines: keep the remainder of the first line, build the new lines apart and put
    // them into the array in one move. Room is made first, so a failure changes nothing.
    std::size_t breaks = 0;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')))
            ++breaks;
    m_lines.reserveGap(breaks);
    CTextLine &firstLine = m_lines[pos.line];
    reserveText(firstLine, static_cast<std::uint32_t>(pos.col + i));
    std::vector<CTextLine> added;
    added.reserve(breaks);
    std::int32_t endCol = 0;
    try {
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
        CTextLine &last = added.back();
        endCol = last.length();
        appendText(last, firstLine.text().substr(pos.col));
    } catch (...) {
        for (CTextLine &line : added)
            freeText(line);
        throw;
    }
    // Nothing below allocates: the first line and the array have their room.
    truncate(firstLine, static_cast<std::uint32_t>(pos.col));
    appendText(firstLine, text.substr(0, i));
    raiseWidest(firstLine);
    for (const CTextLine &line : added)
        raiseWidest(line);
    m_lines.insert(std::size_t(pos.line) + 1, added.data(), added.size());
    pos.line += static_cast<std::int32_t>(added.size());
    pos.col = endCol;
    return true;
}

void CLineArray::deleteRange(const CTextRange &r)
{
    if (r.empty())
        return;
    CTextLine &start = m_lines[r.start.line];
    if (r.start.line == r.end.line) {
        reserveText(start, start.m_length);
        std::memmove(start.m_data + r.start.col, start.m_data + r.end.col, start.m_length - r.end.col);
        start.m_length -= static_cast<std::uint32_t>(r.end.col - r.start.col);
        return;
    }
    truncate(start, static_cast<std::uint32_t>(r.start.col));
    appendText(start, m_lines[r.end.line].text().substr(r.end.col));
    raiseWidest(start);
    for (std::int32_t i = r.start.line + 1; i <= r.end.line; ++i)
        freeText(m_lines[i]);
    m_lines.erase(std::size_t(r.start.line) + 1, std::size_t(r.end.line - r.start.line));
}

std::int64_t CLineArray::countChars(CTextRange r, std::int32_t format) const
{
    if (r.end.line == -1)
        r.end = endPos();
    if (r.empty() || m_lines.empty())
        return 0;
    if (r.start.line == r.end.line)
        return r.end.col - r.start.col;
    const std::int64_t eol = static_cast<std::int64_t>(TextFormat::copyLineEnd(format).size());
    std::int64_t n = (length(r.start.line) - r.start.col) + eol;
    for (std::int32_t i = r.start.line + 1; i < r.end.line; ++i)
        n += m_lines[i].length() + eol;
    return n + r.end.col;
}

std::string CLineArray::getText(CTextRange r, std::int32_t format) const
{
    if (r.end.line == -1)
        r.end = endPos();
    std::string out;
    if (r.empty() || m_lines.empty())
        return out;
    out.reserve(static_cast<std::size_t>(countChars(r, format)));
    if (r.start.line == r.end.line) {
        out.append(text(r.start.line).substr(r.start.col, r.end.col - r.start.col));
        return out;
    }
    const std::string_view eol = TextFormat::copyLineEnd(format);
    out.append(text(r.start.line).substr(r.start.col));
    out.append(eol);
    for (std::int32_t i = r.start.line + 1; i < r.end.line; ++i) {
        out.append(text(i));
        out.append(eol);
    }
    out.append(text(r.end.line).substr(0, r.end.col));
    return out;
}

char CLineArray::charAt(std::int32_t line, std::int32_t col) const
{
    if (line < 0 || line >= lineCount() || col < 0 || col >= m_lines[line].length())
        return '\n';
    return m_lines[line].text()[col];
}

bool CLineArray::nextPos(CTextPos &pos) const
{
    if (pos.col + 1 > length(pos.line)) {
        if (pos.line + 1 >= lineCount())
            return false;
        pos = {pos.line + 1, 0};
        return true;
    }
    ++pos.col;
    return true;
}

bool CLineArray::prevPos(CTextPos &pos) const
{
    if (pos.col > 0) {
        --pos.col;
        return true;
    }
    if (pos.line <= 0)
        return false;
    --pos.line;
    pos.col = length(pos.line);
    return true;
}

void CLineArray::movePos(CTextPos &pos, std::int64_t n) const
{
    // Whole lines at a time: a line end counts as one character.
    while (n > 0) {
        std::int64_t left = length(pos.line) - pos.col;
        if (n <= left) {
            pos.col += static_cast<std::int32_t>(n);
            return;
        }
        if (pos.line + 1 >= lineCount()) {
            pos.col = length(pos.line);
            return;
        }
        n -= left + 1;
        pos = {pos.line + 1, 0};
    }
    while (n < 0) {
        if (-n <= pos.col) {
            pos.col += static_cast<std::int32_t>(n);
            return;
        }
        if (pos.line == 0) {
            pos.col = 0;
            return;
        }
        n += pos.col + 1;
        --pos.line;
        pos.col = length(pos.line);
    }
}

CTextPos CLineArray::stepBack(CTextPos pos) const
{
    if (pos.col > 0)
        return {pos.line, pos.col - 1};
    if (pos.line > 0)
        return {pos.line - 1, length(pos.line - 1)};
    return {0, 0};
}

CTextPos CLineArray::endPos() const
{
    if (m_lines.empty())
        return {0, 0};
    return {lineCount() - 1, m_lines.back().length()};
}

bool CLineArray::isValidPos(CTextPos pos) const
{
    if (m_lines.empty())
        return pos.line == 0 && pos.col == 0;
    return pos.line >= 0 && pos.line < lineCount() && pos.col >= 0 && pos.col <= m_lines[pos.line].length();
}

bool CLineArray::isValidRange(const CTextRange &range) const
{
    return range.empty() || (isValidPos(range.start) && isValidPos(range.end));
}

bool CLineArray::isBlank(std::int32_t line) const
{
    std::string_view t = text(line);
    return std::all_of(t.begin(), t.end(), isBlankChar);
}

std::size_t CLineArray::overheadBytes() const
{
    // A heap block costs its bookkeeping word and rounding to 16 bytes on top of what was asked.
    auto heapBlock = [](std::size_t size) { return (size + 8 + 15) / 16 * 16; };
    std::size_t bytes = heapBlock(m_lines.capacity() * sizeof(CTextLine));
    std::size_t borrowedText = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const CTextLine &line = m_lines[i];
        if (line.capacity() != 0)
            bytes += heapBlock(line.capacity()) - line.m_length;
        else
            borrowedText += line.m_length;
    }
    // Adopted storage also holds the line ends the borrowed lines left out.
    if (m_storageBytes > borrowedText)
        bytes += m_storageBytes - borrowedText;
    return bytes;
}

} // namespace zephyrum
