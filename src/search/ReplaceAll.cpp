/*
 * Collects every match of a forward search over a joined document text into a compact replacement
 * list, then builds the replaced text from it. CollectReplacements drives CTextSearch::findForward
 * from one match's end to the next, asks ReplacementFor for each new text and stores it in
 * CReplaceList. ApplyReplacements reads that list in order, first to size one output block and
 * then to fill it. It copies the gaps between list entries, so the ranges must be ascending and
 * non-overlapping, as the collecting loop adds them.
 */
#include "search/ReplaceAll.h"

#include "base/DisplayColumns.h"
#include "search/KeepCase.h"

#include <algorithm>
#include <cstring>

namespace zephyrum {

void CReplaceList::add(std::size_t start, std::size_t end, std::string_view text)
{
    // Most replacements are the same text: keep it once.
    if (!m_entries.empty() && (*this)[m_entries.size() - 1].text == text) {
        const Entry &before = m_entries.back();
        m_entries.push_back(
            {start, before.textOffset, static_cast<std::uint32_t>(end - start), before.textSize});
        return;
    }
    m_entries.push_back({start, m_texts.size(), static_cast<std::uint32_t>(end - start),
                         static_cast<std::uint32_t>(text.size())});
    m_texts += text;
}

CReplaceList::Item CReplaceList::operator[](std::size_t i) const
{
    const Entry &e = m_entries[i];
    // The end is rebuilt as start plus the stored 32-bit length.
    return {e.start, e.start + e.length, std::string_view(m_texts).substr(e.textOffset, e.textSize)};
}

void CReplaceList::clear()
{
    m_entries.clear();
    m_texts.clear();
}

std::string ReplacementFor(std::string_view matched, const ReplaceRequest &request,
                           const SubMatchList &groups)
{
    if (request.flags & FIND_REGEX)
        return ExpandReplacement(request.replacement, groups);
    if (request.keepCase)
        return ApplyKeepCase(matched, request.replacement);
    return request.replacement;
}

bool CollectReplacements(const CRegexSubject &text, const ReplaceRequest &request, std::size_t from,
                         std::size_t to, CReplaceList &out, std::string *problem)
{
    out.clear();
    if (problem)
        problem->clear();
    const std::string_view subject = text.Text();
    to = std::min(to, subject.size());
    // An empty pattern or an inverted range succeeds with an empty list.
    if (request.pattern.empty() || from > to)
        return true;
    const CTextSearch search(request.pattern, request.flags | FIND_DOWN, &text);
    if (std::string why = search.problem(text); !why.empty()) {
        if (problem)
            *problem = std::move(why);
        return false;
    }
    const bool regex = (request.flags & FIND_REGEX) != 0;
    SubMatchList groups;
    for (std::size_t pos = from; pos <= to;) {
        std::size_t s = 0, e = 0;
        const RegexResult r = search.findForward(text, pos, to, s, e, regex ? &groups : nullptr);
        // Clearing here means a caller never applies a partial set of replacements.
        if (r == RegexResult::TooComplex) {
            out.clear();
            if (problem)
                *problem = tooComplexMessage();
            return false;
        }
        // An empty match at the end of a range inside the text (a selection ending at a line's
        // start) belongs to what follows the range.
        if (r != RegexResult::Match || (s == e && s == to && to < subject.size()))
            break;
        out.add(s, e, ReplacementFor(subject.substr(s, e - s), request, groups));
        if (e > s) {
            pos = e;
        } else {
            // An empty match: the next search starts one character further on.
            if (s >= to)
                break;
            // Steps by the byte length of the character at s, so an empty match before a two-byte
            // character moves pos by 2 and never lands inside it.
            pos = s + static_cast<std::size_t>(charAt(subject.substr(s, 4), 0).bytes);
        }
    }
    return true;
}

std::unique_ptr<char[]> ApplyReplacements(std::string_view text, const CReplaceList &list, std::size_t &size)
{
    // Final size is the original minus each removed range plus each new text: 10 bytes with [2,5)
    // replaced by "xy" gives 10 - 3 + 2 = 9.
    size = text.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CReplaceList::Item item = list[i];
        size = size - (item.end - item.start) + item.text.size();
    }
    auto block = std::make_unique_for_overwrite<char[]>(size + 1);
    char *out = block.get();
    std::size_t done = 0;
    auto put = [&out](std::string_view bytes) {
        std::memcpy(out, bytes.data(), bytes.size());
        out += bytes.size();
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CReplaceList::Item item = list[i];
        // Copies the untouched bytes between the previous match's end and this one's start.
        put(text.substr(done, item.start - done));
        put(item.text);
        done = item.end;
    }
    // The tail after the last replacement, or the whole text when the list is empty.
    put(text.substr(done));
    return block;
}

} // namespace zephyrum
