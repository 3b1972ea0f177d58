#pragma once
// Remote directory listings: one entry per file or directory of a LIST reply, read from the UNIX
// long-listing layout or the Windows NT layout. The layout is the profile's host type, or detected
// line by line; a line that fits neither layout strictly gives no entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrum {

struct CFtpFileInfo {
    std::string m_name;        // for a UNIX link the whole "name -> target"
    std::int64_t m_size = 0;   // 0 for directories
    std::int64_t m_time = -1;  // seconds since the epoch, local time of the listing; -1 when unreadable
    bool m_directory = false;
    bool m_link = false;
    bool m_parsed = false;     // accepted from a listing line
    std::string m_permissions; // the UNIX permission field ("drwxr-xr-x"); empty for NT entries
    std::string m_owner;       // UNIX only
    std::string m_group;       // UNIX only

    // The entry's own name: for a link the text before the first " -> ".
    std::string OwnName() const;

    friend bool operator==(const CFtpFileInfo &, const CFtpFileInfo &) = default;
};

using CFtpFileList = std::vector<CFtpFileInfo>;

// Empties `list` and fills it from a listing. True when the text is empty or at least one entry
// came out of it.
bool ParseFtpListing(std::string_view text, std::int32_t hostType, CFtpFileList &list);
// One line with one layout (1 UNIX, 2 Windows NT): the layout that matched, or 0.
int ParseFtpListingLine(std::string_view line, CFtpFileInfo &entry, std::int32_t hostType);
// One line with the profile's host type, or with UNIX and then NT when that is 0.
int DetectFtpListingLine(std::string_view line, CFtpFileInfo &entry, std::int32_t hostType);

// The year a UNIX listing date without a year belongs to is taken relative to `now` (seconds since
// the epoch): the latest year that does not put the date more than a day after `now`. Exposed for tests.
std::int64_t FtpListingTime(std::string_view dateText, int layout, std::int64_t now);

} // namespace zephyrum
