/*
 * Reads LIST reply text into CFtpFileInfo entries by matching each line against an anchored UNIX
 * or NT regular expression and turning its date field into seconds since the epoch.
 * ParseFtpListing splits the text at CR and LF, keeps the layout of the last accepted line and
 * tries it first, and falls back to detectLine, which uses the profile's host type or tries UNIX
 * before NT. All dates of one call go through one LocalClock, which caches local-time conversions
 * per hour. The single-line entry points each build a fresh clock at the current time.
 */
#include "ftp/FtpFileInfo.h"

#include "base/Numbers.h"
#include "ftp/FtpProfile.h"
#include "search/Regex.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cctype>
#include <unordered_map>

namespace zephyrum {

namespace {

// Both layouts are anchored at both ends and ask for every field in its own shape, so that a line
// of another layout, a "total" line or a banner never turns into an entry. Permission fields may
// carry set-id, sticky and ACL letters; owner and group are any words (www-data, 1000); the group
// may be missing, as some servers leave it out.
constexpr std::string_view kUnixPattern = R"(^([-a-zA-Z@+.]{10,11})\s+\d+\s+(\S+)\s+(?:(\S+)\s+)?(\d+)\s+)"
                                          R"((\S+\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})|\d{4}-\d\d-\d\d\s+\d\d:\d\d))"
                                          R"(\s+(.+)$)";
// Groups: 1 the date and time with an optional AM/PM, 2 "<DIR>" or a size, 3 the rest of the line
// as the name, so names with blanks stay whole.
constexpr std::string_view kNtPattern = R"(^(\d{1,2}-\d{1,2}-\d{2,4}\s+\d{1,2}:\d{2}\s*(?:[AaPp][Mm])?)\s+)"
                                        R"((<DIR>|\d+)\s+(.+)$)";

const CRegexPattern &unixPattern()
{
    // A function-local static: constructed on the first call and reused for every later line.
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
    // At most maxDigits digits are taken, so "12:30" read with a cap of 2 stops at ':' and a year
    // read with 4 stops before the '-'; a cap of 4 keeps value well inside int.
    int value = 0, digits = 0;
    while (pos < text.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos++] - '0');
        ++digits;
    }
    // No digit at all gives -1, which fails the month, day, hour or minute checks of
    // LocalClock::seconds, so a broken date comes out as -1.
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
    // Only a three-letter word can match, compared case-insensitively: "Jan", "JAN" and "jan" give
    // 1, "June" gives 0.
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

// Local times of one listing. Turning a local time into seconds asks the time-zone rules (and
// the system looks at its zone file each time), so each hour is asked once: offsets change only
// on whole hours in the zones servers run in.
class LocalClock {
public:
    // m_year is the year of `now` in local time; unixTime uses it for dates that carry no year.
    explicit LocalClock(std::int64_t now) : m_now(now), m_year(QDateTime::fromSecsSinceEpoch(now).date().year()) {}

    std::int64_t now() const { return m_now; }
    int year() const { return m_year; }

    // Checks the fields, looks up (or computes once) the epoch seconds of the local start of that
    // hour, and adds the minutes; -1 for an impossible date such as February 30 or hour 24.
    std::int64_t seconds(int year, int month, int day, int hour, int minute)
    {
        const QDate date(year, month, day);
        if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
            return -1;
        // One key per local hour, the Julian day times 24 plus the hour, so every minute of that
        // hour shares one conversion.
        const std::int64_t key = date.toJulianDay() * 24 + hour;
        auto it = m_hours.find(key);
        if (it == m_hours.end()) {
            // Bounds the cache on very long listings by dropping all of it past 4096 hours; later
            // lookups simply recompute.
            if (m_hours.size() > 4096)
                m_hours.clear();
            it = m_hours.emplace(key, QDateTime(date, QTime(hour, 0)).toSecsSinceEpoch()).first;
        }
        return it->second + minute * 60;
    }

private:
    std::int64_t m_now;
    int m_year;
    std::unordered_map<std::int64_t, std::int64_t> m_hours;
};

// "Jan 5 12:30", "Jan 5 2001" or "2001-01-05 12:30".
std::int64_t unixTime(std::string_view text, LocalClock &clock)
{
    std::size_t pos = 0;
    // The ISO form is told apart by a '-' at index 4; each ++pos steps over a separator the
    // regular expression has already required, so it is not checked here.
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
        return clock.seconds(year, month, day, hour, minute);
    }
    // Otherwise the month name ends at the first blank; a text without a blank, or whose first
    // word is no month, has no time (-1).
    const std::size_t blank = text.find_first_of(" \t");
    const int month = monthOf(text.substr(0, blank));
    if (month == 0 || blank == std::string_view::npos)
        return -1;
    pos = blank;
    skipBlanks(text, pos);
    const int day = readNumber(text, pos, 2);
    skipBlanks(text, pos);
    // Up to four digits: the hour when a ':' follows, otherwise a year.
    const int first = readNumber(text, pos, 4);
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        const int minute = readNumber(text, pos, 2);
        // No year: this year, unless that lies ahead of now (listings show times only for recent files).
        const int year = clock.year();
        std::int64_t t = clock.seconds(year, month, day, first, minute);
        // Example: "Dec 30 10:00" read in early January lies months after now in this year, so
        // last year is used; a time a few hours ahead of now stays in this year thanks to the
        // one-day slack.
        if (t > clock.now() + 86400)
            t = clock.seconds(year - 1, month, day, first, minute);
        return t;
    }
    // A date with a year carries no clock time: local midnight of that day.
    return clock.seconds(first, month, day, 0, 0);
}

// "01-05-01 12:30PM", "01-05-2001 12:30", "1-5-01 9:05 am".
std::int64_t ntTime(std::string_view text, LocalClock &clock)
{
    std::size_t pos = 0;
    // Month comes first in this layout: "01-05-01" is the fifth of January.
    const int month = readNumber(text, pos, 2);
    ++pos;
    const int day = readNumber(text, pos, 2);
    ++pos;
    const std::size_t yearStart = pos;
    int year = readNumber(text, pos, 4);
    // pos - yearStart counts the digits read: two digits below 70 fall in the 2000s, other
    // two-digit years in the 1900s; three or four digits are used as written.
    if (pos - yearStart == 2)
        year += year < 70 ? 2000 : 1900;
    skipBlanks(text, pos);
    int hour = readNumber(text, pos, 2);
    ++pos;
    const int minute = readNumber(text, pos, 2);
    skipBlanks(text, pos);
    // Anything left after the minutes is the AM/PM suffix, as the regular expression allows
    // nothing else there; only a 'p' marks the afternoon.
    if (pos < text.size()) {
        const bool pm = std::tolower(static_cast<unsigned char>(text[pos])) == 'p';
        if (hour < 1 || hour > 12)
            return -1;
        // Turns 12-hour into 24-hour time: 12 AM gives 0, 12 PM gives 12, 9 PM gives 21.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return clock.seconds(year, month, day, hour, minute);
}

// Groups of kUnixPattern: 1 permissions, 2 owner, 3 group when present, 4 size, 5 date, 6 name.
// Fields are written only after the match and the size check, so a rejected line leaves the entry
// as it was.
int parseUnix(std::string_view line, CFtpFileInfo &entry, LocalClock &clock)
{
    SubMatchList groups;
    if (!unixPattern().Find(line, 0, 0, RegexText::Detect, &groups, nullptr, nullptr))
        return 0;
    const std::optional<std::int64_t> size = parseInteger(groups[4]);
    if (!size || *size < 0)
        return 0;
    // An eleventh permission letter (an ACL or context mark) is dropped; the first letter tells a
    // directory ('d') or a link ('l').
    entry.m_permissions = groups[1].substr(0, 10);
    entry.m_directory = groups[1][0] == 'd';
    entry.m_link = groups[1][0] == 'l';
    entry.m_owner = groups[2];
    entry.m_group = groups[3];
    entry.m_size = *size;
    // An unreadable date still gives an entry, with m_time -1.
    entry.m_time = unixTime(groups[5], clock);
    entry.m_name = groups[6];
    return FTP_HOST_UNIX;
}

int parseNt(std::string_view line, CFtpFileInfo &entry, LocalClock &clock)
{
    SubMatchList groups;
    if (!ntPattern().Find(line, 0, 0, RegexText::Detect, &groups, nullptr, nullptr))
        return 0;
    // "<DIR>" stands where files show their size, so directories get size 0.
    if (groups[2] == "<DIR>") {
        entry.m_directory = true;
        entry.m_size = 0;
    } else {
        const std::optional<std::int64_t> size = parseInteger(groups[2]);
        if (!size || *size < 0)
            return 0;
        entry.m_size = *size;
    }
    entry.m_time = ntTime(groups[1], clock);
    entry.m_name = groups[3];
    return FTP_HOST_NT;
}

} // namespace

std::string CFtpFileInfo::OwnName() const
{
    // Only links are split, at the first " -> ": "a -> b -> c" gives "a"; a plain file whose name
    // contains " -> " keeps it whole.
    const std::size_t arrow = m_link ? m_name.find(" -> ") : std::string::npos;
    return arrow == std::string::npos ? m_name : m_name.substr(0, arrow);
}

std::int64_t FtpListingTime(std::string_view dateText, int layout, std::int64_t now)
{
    // A fresh clock per call, so nothing is cached between calls; any layout other than NT is read
    // as UNIX.
    LocalClock clock(now);
    return layout == FTP_HOST_NT ? ntTime(dateText, clock) : unixTime(dateText, clock);
}

namespace {

int parseLine(std::string_view line, CFtpFileInfo &entry, std::int32_t hostType, LocalClock &clock)
{
    switch (hostType) {
    case FTP_HOST_UNIX:
        return parseUnix(line, entry, clock);
    case FTP_HOST_NT:
        return parseNt(line, entry, clock);
    default:
        return 0;
    }
}

int detectLine(std::string_view line, CFtpFileInfo &entry, std::int32_t hostType, LocalClock &clock)
{
    // Detection tries UNIX and then NT; a failed parse leaves the entry untouched, so the second
    // try starts clean.
    if (hostType != FTP_HOST_DETECT)
        return parseLine(line, entry, hostType, clock);
    if (int found = parseUnix(line, entry, clock))
        return found;
    return parseNt(line, entry, clock);
}

} // namespace

int ParseFtpListingLine(std::string_view line, CFtpFileInfo &entry, std::int32_t hostType)
{
    // Each call builds its own clock at the current time, whereas ParseFtpListing shares one clock
    // over all its lines.
    LocalClock clock(QDateTime::currentSecsSinceEpoch());
    return parseLine(line, entry, hostType, clock);
}

int DetectFtpListingLine(std::string_view line, CFtpFileInfo &entry, std::int32_t hostType)
{
    LocalClock clock(QDateTime::currentSecsSinceEpoch());
    return detectLine(line, entry, hostType, clock);
}

bool ParseFtpListing(std::string_view text, std::int32_t hostType, CFtpFileList &list)
{
    // The list is emptied even for empty text, which counts as a successful listing with no
    // entries.
    list.clear();
    if (text.empty())
        return true;
    LocalClock clock(QDateTime::currentSecsSinceEpoch());
    int current = FTP_HOST_DETECT;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        // Lines end at CR or LF; a CRLF pair yields an empty line between the two, which is
        // skipped below.
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        // A line that does not fit the layout of the lines before it is detected afresh, so
        // that one odd line costs only itself.
        CFtpFileInfo entry;
        // The layout of the previous accepted line is tried first; after a rejected line current
        // is back at detection, so the next line is detected afresh.
        int found = current != FTP_HOST_DETECT ? parseLine(line, entry, current, clock) : 0;
        if (found == FTP_HOST_DETECT)
            found = detectLine(line, entry, hostType, clock);
        current = found;
        if (current == FTP_HOST_DETECT)
            continue;
        // Every entry pushed here carries m_parsed.
        entry.m_parsed = true;
        list.push_back(std::move(entry));
    }
    // False when the text held lines but none matched, such as a lone "total 0" line or an error
    // banner.
    return !list.empty();
}

} // namespace zephyrum
