#include "ftp/FtpFileInfo.h"

#include "base/Numbers.h"
#include "ftp/FtpProfile.h"
#include "search/Regex.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cctype>

namespace zephyrum {

namespace {

// Both layouts are anchored at both ends and ask for every field in its own shape, so that a line
// of another layout, a "total" line or a banner never turns into an entry. Permission fields may
// carry set-id, sticky and ACL letters; owner and group are any words (www-data, 1000); the group
// may be missing, as some servers leave it out.
constexpr std::string_view kUnixPattern = R"(^([-a-zA-Z@+.]{10,11})\s+\d+\s+(\S+)\s+(?:(\S+)\s+)?(\d+)\s+)"
                                          R"((\S+\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})|\d{4}-\d\d-\d\d\s+\d\d:\d\d))"
                                          R"(\s+(.+)$)";
constexpr std::string_view kNtPattern = R"(^(\d{1,2}-\d{1,2}-\d{2,4}\s+\d{1,2}:\d{2}\s*(?:[AaPp][Mm])?)\s+)"
                                        R"((<DIR>|\d+)\s+(.+)$)";

const CRegexPattern &unixPattern()
{
    static const CRegexPattern pattern(kUnixPattern, 0);
    return pattern;
}

const CRegexPattern &ntPattern()
{
    static const CRegexPattern pattern(kNtPattern, 0);
    return pattern;
}

// Reads an unsigned decimal number at `pos`, moving past it; -1 when there is none.
int readNumber(std::string_view text, std::size_t &pos, int maxDigits)
{
    int value = 0, digits = 0;
    while (pos < text.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos++] - '0');
        ++digits;
    }
    return digits ? value : -1;
}

void skipBlanks(std::string_view text, std::size_t &pos)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
}

int monthOf(std::string_view word)
{
    static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    if (word.size() != 3)
        return 0;
    char lower[3];
    for (int i = 0; i < 3; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    for (int m = 0; m < 12; ++m)
        if (kMonths[m] == std::string_view(lower, 3))
            return m + 1;
    return 0;
}

std::int64_t localSeconds(int year, int month, int day, int hour, int minute)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid())
        return -1;
    return QDateTime(date, time).toSecsSinceEpoch();
}

// "Jan 5 12:30", "Jan 5 2001" or "2001-01-05 12:30".
std::int64_t unixTime(std::string_view text, std::int64_t now)
{
    std::size_t pos = 0;
    if (text.size() >= 10 && text[4] == '-') {
        const int year = readNumber(text, pos, 4);
        ++pos;
        const int month = readNumber(text, pos, 2);
        ++pos;
        const int day = readNumber(text, pos, 2);
        skipBlanks(text, pos);
        const int hour = readNumber(text, pos, 2);
        ++pos;
        const int minute = readNumber(text, pos, 2);
        return localSeconds(year, month, day, hour, minute);
    }
    const std::size_t blank = text.find_first_of(" \t");
    const int month = monthOf(text.substr(0, blank));
    if (month == 0 || blank == std::string_view::npos)
        return -1;
    pos = blank;
    skipBlanks(text, pos);
    const int day = readNumber(text, pos, 2);
    skipBlanks(text, pos);
    const int first = readNumber(text, pos, 4);
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        const int minute = readNumber(text, pos, 2);
        // No year: this year, unless that lies ahead of now (listings show times only for recent files).
        int year = QDateTime::fromSecsSinceEpoch(now).date().year();
        std::int64_t t = localSeconds(year, month, day, first, minute);
        if (t > now + 86400)
            t = localSeconds(year - 1, month, day, first, minute);
        return t;
    }
    return localSeconds(first, month, day, 0, 0);
}

// "01-05-01 12:30PM", "01-05-2001 12:30", "1-5-01 9:05 am".
std::int64_t ntTime(std::string_view text)
{
    std::size_t pos = 0;
    const int month = readNumber(text, pos, 2);
    ++pos;
    const int day = readNumber(text, pos, 2);
    ++pos;
    const std::size_t yearStart = pos;
    int year = readNumber(text, pos, 4);
    if (pos - yearStart == 2)
        year += year < 70 ? 2000 : 1900;
    skipBlanks(text, pos);
    int hour = readNumber(text, pos, 2);
    ++pos;
    const int minute = readNumber(text, pos, 2);
    skipBlanks(text, pos);
    if (pos < text.size()) {
        const bool pm = std::tolower(static_cast<unsigned char>(text[pos])) == 'p';
        if (hour < 1 || hour > 12)
            return -1;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return localSeconds(year, month, day, hour, minute);
}

int parseUnix(std::string_view line, CFtpFileInfo &entry)
{
    SubMatchList groups;
    if (!unixPattern().Find(line, 0, 0, RegexText::Detect, &groups, nullptr, nullptr))
        return 0;
    const std::optional<std::int64_t> size = parseInteger(groups[4]);
    if (!size || *size < 0)
        return 0;
    entry.m_permissions = groups[1].substr(0, 10);
    entry.m_directory = groups[1][0] == 'd';
    entry.m_link = groups[1][0] == 'l';
    entry.m_owner = groups[2];
    entry.m_group = groups[3];
    entry.m_size = *size;
    entry.m_time = unixTime(groups[5], QDateTime::currentSecsSinceEpoch());
    entry.m_name = groups[6];
    return FTP_HOST_UNIX;
}

int parseNt(std::string_view line, CFtpFileInfo &entry)
{
    SubMatchList groups;
    if (!ntPattern().Find(line, 0, 0, RegexText::Detect, &groups, nullptr, nullptr))
        return 0;
    if (groups[2] == "<DIR>") {
        entry.m_directory = true;
        entry.m_size = 0;
    } else {
        const std::optional<std::int64_t> size = parseInteger(groups[2]);
        if (!size || *size < 0)
            return 0;
        entry.m_size = *size;
    }
    entry.m_time = ntTime(groups[1]);
    entry.m_name = groups[3];
    return FTP_HOST_NT;
}

} // namespace

std::string CFtpFileInfo::OwnName() const
{
    const std::size_t arrow = m_link ? m_name.find(" -> ") : std::string::npos;
    return arrow == std::string::npos ? m_name : m_name.substr(0, arrow);
}

std::int64_t FtpListingTime(std::string_view dateText, int layout, std::int64_t now)
{
    return layout == FTP_HOST_NT ? ntTime(dateText) : unixTime(dateText, now);
}

int ParseFtpListingLine(std::string_view line, CFtpFileInfo &entry, std::int32_t hostType)
{
    switch (hostType) {
    case FTP_HOST_UNIX:
        return parseUnix(line, entry);
    case FTP_HOST_NT:
        return parseNt(line, entry);
    default:
        return 0;
    }
}

int DetectFtpListingLine(std::string_view line, CFtpFileInfo &entry, std::int32_t hostType)
{
    if (hostType != FTP_HOST_DETECT)
        return ParseFtpListingLine(line, entry, hostType);
    if (int found = parseUnix(line, entry))
        return found;
    return parseNt(line, entry);
}

bool ParseFtpListing(std::string_view text, std::int32_t hostType, CFtpFileList &list)
{
    list.clear();
    if (text.empty())
        return true;
    int current = FTP_HOST_DETECT;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        // A line that does not fit the layout of the lines before it is detected afresh, so
        // that one odd line costs only itself.
        CFtpFileInfo entry;
        int found = current != FTP_HOST_DETECT ? ParseFtpListingLine(line, entry, current) : 0;
        if (found == FTP_HOST_DETECT)
            found = DetectFtpListingLine(line, entry, hostType);
        current = found;
        if (current == FTP_HOST_DETECT)
            continue;
        entry.m_parsed = true;
        list.push_back(std::move(entry));
    }
    return !list.empty();
}

} // namespace zephyrum
