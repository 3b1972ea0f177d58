// The listing parser over lines as real servers write them.
#include "ftp/FtpFileInfo.h"
#include "ftp/FtpProfile.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace zephyrum;

namespace {

// Builds the expected times in the local time zone from a calendar date, so each case compares
// with what the parser gives on the machine running the test; hour and minute default to zero for
// lines that carry only a date.
std::int64_t local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi)).toSecsSinceEpoch();
}

// One listing line with the value DetectFtpListingLine should return (1 for the UNIX layout, 2 for
// the NT layout) and every field it should fill; the cases expect a time of -1 where the date
// cannot be read, as with "Mär" or February 30.
struct LineCase {
    const char *line;
    int layout;
    const char *name;
    std::int64_t size;
    bool directory;
    bool link;
    const char *permissions;
    const char *owner;
    const char *group;
    std::int64_t time; // -2: not checked
};

} // namespace

TEST(FtpListing, RealWorldLines)
{
    // Lines with only a time of day ("12:30") skip the time check, since their year depends on the
    // current date. The link case keeps " -> usr/bin" in the name, and the trailing "+" of an ACL
    // is dropped from the permissions. A line with no group column leaves the group empty, and
    // 5000000000 checks a size beyond 32 bits. NT lines give no permissions or owner, "<DIR>"
    // gives size 0, and 12:05AM becomes hour 0.
    const LineCase cases[] = {
        {"drwxr-xr-x 2 ftp ftp 4096 Jan 5 2001 pub", 1, "pub", 4096, true, false, "drwxr-xr-x", "ftp", "ftp",
         local(2001, 1, 5)},
        {"drwxr-xr-x    2 ftp      ftp          4096 Jan  5 12:30 pub", 1, "pub", 4096, true, false, "drwxr-xr-x", "ftp",
         "ftp", -2},
        {"lrwxrwxrwx   1 root     root            7 Mar 12  2001 bin -> usr/bin", 1, "bin -> usr/bin", 7, false, true,
         "lrwxrwxrwx", "root", "root", local(2001, 3, 12)},
        {"-rw-r--r--   1 www-data www-data    1234 Dec 31  2019 my file.txt", 1, "my file.txt", 1234, false, false,
         "-rw-r--r--", "www-data", "www-data", local(2019, 12, 31)},
        {"drwxrwxrwt  10 root root 4096 Feb 29  2024 tmp", 1, "tmp", 4096, true, false, "drwxrwxrwt", "root", "root",
         local(2024, 2, 29)},
        {"-rwsr-xr-x 1 root root 54256 Mar 27 2019 passwd", 1, "passwd", 54256, false, false, "-rwsr-xr-x", "root",
         "root", -2},
        {"-rw-r--r--+ 1 user staff 10 Jan 1 2020 acl.txt", 1, "acl.txt", 10, false, false, "-rw-r--r--", "user",
         "staff", -2},
        {"-rw-r--r-- 1 owner 512 Jan 1 2020 nogroup.txt", 1, "nogroup.txt", 512, false, false, "-rw-r--r--", "owner",
         "", -2},
        {"-rw-r--r-- 1 1000 1000 5000000000 Jan 1 2020 big.iso", 1, "big.iso", 5000000000LL, false, false,
         "-rw-r--r--", "1000", "1000", -2},
        {"drwxr-xr-x 2 user group 4096 2024-01-05 12:30 iso", 1, "iso", 4096, true, false, "drwxr-xr-x", "user",
         "group", local(2024, 1, 5, 12, 30)},
        {"-rw-r--r-- 1 u g 3 Mär 5 2001 umlaut", 1, "umlaut", 3, false, false, "-rw-r--r--", "u", "g", -1},
        {"01-05-01  12:30PM       <DIR>          docs", 2, "docs", 0, true, false, "", "", "", local(2001, 1, 5, 12, 30)},
        {"01-05-01  12:31PM                 1234 a.txt", 2, "a.txt", 1234, false, false, "", "", "",
         local(2001, 1, 5, 12, 31)},
        {"12-31-2020  12:05AM  7 my notes.txt", 2, "my notes.txt", 7, false, false, "", "", "",
         local(2020, 12, 31, 0, 5)},
        {"02-30-21  09:00AM  7 badday.txt", 2, "badday.txt", 7, false, false, "", "", "", -1},
    };
    for (const LineCase &c : cases) {
        CFtpFileInfo e;
        // ASSERT ends the test on a wrong layout, before the field checks run against an entry
        // filled by the wrong reader; streaming the line names the failing case.
        ASSERT_EQ(DetectFtpListingLine(c.line, e, FTP_HOST_DETECT), c.layout) << c.line;
        EXPECT_EQ(e.m_name, c.name) << c.line;
        EXPECT_EQ(e.m_size, c.size) << c.line;
        EXPECT_EQ(e.m_directory, c.directory) << c.line;
        EXPECT_EQ(e.m_link, c.link) << c.line;
        EXPECT_EQ(e.m_permissions, c.permissions) << c.line;
        EXPECT_EQ(e.m_owner, c.owner) << c.line;
        EXPECT_EQ(e.m_group, c.group) << c.line;
        // A time of -2 marks a case whose time is left unchecked.
        if (c.time != -2) {
            EXPECT_EQ(e.m_time, c.time) << c.line;
        }
    }
}

TEST(FtpListing, LinesOfNoLayoutGiveNoEntry)
{
    // Covers a summary line, a server reply, a banner, a character device whose "4, 0" stands
    // where the size goes, an entry with no name, a size that is not a number, an NT line with no
    // time, and a date in the wrong order.
    const char *const lines[] = {
        "total 12",
        "226 Transfer complete.",
        "Welcome to the archive",
        "crw-rw---- 1 root tty 4, 0 Jan 5 12:30 tty0",
        "drwxr-xr-x 2 ftp ftp 4096 Jan 5 12:30",
        "drwxr-xr-x 2 ftp ftp size Jan 5 12:30 x",
        "01-05-01 <DIR> nodate",
        "Jan 5 12:30 <DIR> x",
    };
    for (const char *line : lines) {
        CFtpFileInfo e;
        EXPECT_EQ(DetectFtpListingLine(line, e, FTP_HOST_DETECT), 0) << line;
        // A rejected line must leave the entry exactly as default-constructed, so nothing
        // half-read leaks into it.
        EXPECT_EQ(e, CFtpFileInfo()) << line;
    }
}

TEST(FtpListing, FixedHostTypeReadsOnlyItsLayout)
{
    // One entry is reused, because a line that is rejected writes nothing into it; on success the
    // return value is the layout number itself.
    CFtpFileInfo e;
    EXPECT_EQ(DetectFtpListingLine("drwxr-xr-x 2 ftp ftp 4096 Jan 5 12:30 pub", e, FTP_HOST_NT), 0);
    EXPECT_EQ(DetectFtpListingLine("01-05-01  12:30PM  <DIR>  docs", e, FTP_HOST_UNIX), 0);
    EXPECT_EQ(DetectFtpListingLine("01-05-01  12:30PM  <DIR>  docs", e, FTP_HOST_NT), FTP_HOST_NT);
}

TEST(FtpListing, LinkKeepsTargetInNameAndOwnNameCutsIt)
{
    CFtpFileInfo e;
    // Passing 0 as the host type still reads the UNIX line as layout 1.
    ASSERT_EQ(DetectFtpListingLine("lrwxrwxrwx 1 root root 7 Mar 12 2001 my bin -> usr/bin", e, 0), 1);
    // OwnName cuts the name at " -> " and keeps the space inside "my bin".
    EXPECT_EQ(e.OwnName(), "my bin");
}

TEST(FtpListing, YearOfATimeOnlyDateIsTheLatestNotInTheFuture)
{
    // The reference moment is 2 January 2024, 10:00. "Dec 31" would lie in the future in 2024, so
    // it falls back to 2023. "Jan 2 09:00" is an hour earlier and stays in 2024. "Jun 1" goes to
    // 2023.
    const std::int64_t newYear = local(2024, 1, 2, 10, 0);
    EXPECT_EQ(FtpListingTime("Dec 31 23:59", FTP_HOST_UNIX, newYear), local(2023, 12, 31, 23, 59));
    EXPECT_EQ(FtpListingTime("Jan  2 09:00", FTP_HOST_UNIX, newYear), local(2024, 1, 2, 9, 0));
    // One day ahead of the reference still counts as the current year rather than the year before.
    EXPECT_EQ(FtpListingTime("Jan  3 09:00", FTP_HOST_UNIX, newYear), local(2024, 1, 3, 9, 0)); // a server clock a little ahead
    EXPECT_EQ(FtpListingTime("Jun  1 09:00", FTP_HOST_UNIX, newYear), local(2023, 6, 1, 9, 0));
}

TEST(FtpListing, WholeListings)
{
    CFtpFileList list;
    // An empty text parses as a success with no entries.
    EXPECT_TRUE(ParseFtpListing("", FTP_HOST_DETECT, list));
    EXPECT_TRUE(list.empty());

    // Text in which no line is an entry returns false and leaves the list empty.
    EXPECT_FALSE(ParseFtpListing("total 0\r\nnothing here\r\n", FTP_HOST_DETECT, list));
    EXPECT_TRUE(list.empty());

    // CR LF, LF and blank lines; a stray line of another layout costs only itself.
    const char *text = "total 8\r\n"
                       "drwxr-xr-x 2 ftp ftp 4096 Jan 5 2001 pub\r\n"
                       "\r\n"
                       "01-05-01  12:30PM  <DIR>  docs\n"
                       "-rw-r--r-- 1 ftp ftp 12 Jan 5 2001 read me.txt\n";
    ASSERT_TRUE(ParseFtpListing(text, FTP_HOST_DETECT, list));
    // The "total" line and the blank line give no entry. The NT line among UNIX lines is still
    // read, because detection works line by line.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].m_name, "pub");
    EXPECT_EQ(list[1].m_name, "docs");
    EXPECT_EQ(list[2].m_name, "read me.txt");
    for (const CFtpFileInfo &e : list)
        EXPECT_TRUE(e.m_parsed);

    // A listing parsed again replaces the entries.
    ASSERT_TRUE(ParseFtpListing("01-05-01  12:31PM  1234 a.txt", FTP_HOST_NT, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_size, 1234);
}

TEST(FtpListing, HostTypeNames)
{
    EXPECT_EQ(HostTypeName(0), "Unknown");
    EXPECT_EQ(HostTypeName(1), "UNIX");
    EXPECT_EQ(HostTypeName(2), "Windows NT");
    // A number outside the known host types gives a fixed marker rather than failing.
    EXPECT_EQ(HostTypeName(7), "*** INVALID ***");
}
