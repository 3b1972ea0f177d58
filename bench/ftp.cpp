// Parsing remote listings: 10,000 entries of each layout, as large folders on real servers list
// them (names with blanks, links, recent files with times, old ones with years).
#include "ftp/FtpFileInfo.h"
#include "ftp/FtpProfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace zephyrum;

namespace {

// Entries in each generated listing; parse expects exactly this many after parsing.
constexpr int kEntries = 10000;

// Builds a Unix-style listing that opens with a "total" line, then cycles by i % 10. A 0 gives a
// folder dated with a year, a 1 gives a link whose name is followed by "-> target", and any other
// value gives a file with blanks in its name and a size of i * 37. For i = 13 the line is a file
// of 481 bytes, Feb 14 13:13, named "file number 13.txt".
std::string unixListing()
{
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string text = "total 40000\r\n";
    char line[160];
    for (int i = 0; i < kEntries; ++i) {
        const char *month = kMonths[i % 12];
        const int day = i % 28 + 1;
        if (i % 10 == 0)
            std::snprintf(line, sizeof line, "drwxr-xr-x    2 www-data www-data     4096 %s %2d  20%02d folder %d\r\n",
                          month, day, i % 24, i);
        else if (i % 10 == 1)
            std::snprintf(line, sizeof line, "lrwxrwxrwx    1 root     root           11 %s %2d %02d:%02d link%d -> target/%d\r\n",
                          month, day, i % 24, i % 60, i, i);
        else
            std::snprintf(line, sizeof line, "-rw-r--r--    1 joe      staff    %8d %s %2d %02d:%02d file number %d.txt\r\n",
                          i * 37, month, day, i % 24, i % 60, i);
        text += line;
    }
    return text;
}

// Builds a DOS-style listing with no header line: month-day-year dates, twelve-hour times marked
// AM for even i and PM for odd, and <DIR> in place of a size every tenth entry. For i = 0 that is
// a folder dated 01-01-00 at 01:00AM.
std::string ntListing()
{
    std::string text;
    char line[160];
    for (int i = 0; i < kEntries; ++i) {
        const int hour = i % 12 + 1;
        if (i % 10 == 0)
            std::snprintf(line, sizeof line, "%02d-%02d-%02d  %02d:%02d%s       <DIR>          folder %d\r\n", i % 12 + 1,
                          i % 28 + 1, i % 30, hour, i % 60, i % 2 ? "PM" : "AM", i);
        else
            std::snprintf(line, sizeof line, "%02d-%02d-%02d  %02d:%02d%s             %8d file number %d.txt\r\n",
                          i % 12 + 1, i % 28 + 1, i % 30, hour, i % 60, i % 2 ? "PM" : "AM", i * 37, i);
        text += line;
    }
    return text;
}

void parse(benchmark::State &state, const std::string &text, std::int32_t hostType)
{
    CFtpFileList list;
    for (auto _ : state) {
        ParseFtpListing(text, hostType, list);
        benchmark::DoNotOptimize(list.data());
    }
    // Checked once, on the last parse. For the Unix listing it holds only if the "total" line
    // yields no entry.
    if (list.size() != kEntries)
        state.SkipWithError("not every entry was parsed");
    state.counters["entries"] = static_cast<double>(list.size());
}

void BM_ParseUnixListing(benchmark::State &state)
{
    parse(state, unixListing(), FTP_HOST_DETECT);
}
BENCHMARK(BM_ParseUnixListing)->Unit(benchmark::kMillisecond);

void BM_ParseNtListing(benchmark::State &state)
{
    parse(state, ntListing(), FTP_HOST_DETECT);
}
BENCHMARK(BM_ParseNtListing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
