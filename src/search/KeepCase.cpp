#include "search/KeepCase.h"

#include "base/DisplayColumns.h"
#include "base/Utf8.h"

#include <QChar>

namespace zephyrum {

namespace {

// Whether every character passes the test: each with whether it starts the text or follows white
// space. A stray byte (not valid UTF-8) is tested as the Windows-1252 character it is shown as.
template <typename Test>
bool everyChar(std::string_view text, Test test)
{
    bool wordStart = true;
    for (std::size_t pos = 0; pos < text.size();) {
        const CharInfo c = charAt(text.substr(pos, 4), 0);
        if (!test(c.code, wordStart))
            return false;
        wordStart = isWhiteSpace(c.code);
        pos += static_cast<std::size_t>(c.bytes);
    }
    return true;
}

} // namespace

std::string ApplyKeepCase(std::string_view replaced, std::string_view replacement)
{
    if (replaced.empty())
        return std::string(replacement);
    auto allUpper = [](char32_t c, bool) { return !QChar::isLetter(c) || QChar::isUpper(c); };
    auto allLower = [](char32_t c, bool) { return !QChar::isLetter(c) || QChar::isLower(c); };
    auto capitalised = [](char32_t c, bool wordStart) {
        return isWhiteSpace(c) || (wordStart ? QChar::isUpper(c) : QChar::isLower(c));
    };
    if (everyChar(replaced, allUpper))
        return changeCase(replacement, CaseChange::Upper);
    if (everyChar(replaced, allLower))
        return changeCase(replacement, CaseChange::Lower);
    if (everyChar(replaced, capitalised))
        return changeCase(replacement, CaseChange::Capitalise);
    return std::string(replacement);
}

} // namespace zephyrum
