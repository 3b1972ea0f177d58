// Reading and saving a large text file, beside a plain read-and-count with memchr in the same
// process. The file is $ZEPHYRUM_BENCH_FILE (bench/compare makes a 100 MB one), else one of
// 2,000,000 lines made here in the temporary folder.
#include "document/LineArray.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace zephyrum;

namespace {

// Resolved once. The environment variable is used as given; otherwise the file in the temporary
// folder is written only if absent, so later runs reuse it.
const std::string &dataFile()
{
    static const std::string path = [] {
        if (const char *given = std::getenv("ZEPHYRUM_BENCH_FILE"))
            return std::string(given);
        std::string made = (std::filesystem::temp_directory_path() / "zephyrum-bench-textfile.txt").string();
        if (!std::filesystem::exists(made)) {
            std::ofstream out(made, std::ios::binary);
            for (int i = 0; i < 2'000'000; ++i)
                out << "Line " << i << " of a file of fifty-byte lines, more or less.......\n";
        }
        return made;
    }();
    return path;
}

// Baseline without the editor's code: opens the file, sizes a buffer from fstat, reads until the
// whole size is in or a read returns zero or fails, then counts newlines.
void BM_ReadAndCountWithMemchr(benchmark::State &state)
{
    for (auto _ : state) {
        int fd = ::open(dataFile().c_str(), O_RDONLY);
        struct stat st;
        ::fstat(fd, &st);
        std::unique_ptr<char[]> data(new char[std::size_t(st.st_size) + 1]);
        std::size_t got = 0;
        while (got < std::size_t(st.st_size)) {
            ssize_t n = ::read(fd, data.get() + got, std::size_t(st.st_size) - got);
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        ::close(fd);
        long lines = 0;
        // memchr returns null when no newline remains, ending the loop. Because the count steps
        // past each match, a last line without a newline is not counted, so "a\nb" gives 1.
        for (const char *p = data.get(), *end = p + got; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
        // Adds this pass's bytes to the running total.
        state.SetBytesProcessed(state.bytes_processed() + std::int64_t(got));
    }
}
BENCHMARK(BM_ReadAndCountWithMemchr)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh line array each pass, so building it is part of the time; a failed read stops
        // the benchmark with the reader's reason.
        CLineArray lines;
        std::int32_t format;
        std::string reason;
        if (!TextFile::read(dataFile(), lines, format, reason))
            state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(lines.lineCount());
        state.counters["lines"] = lines.lineCount();
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    CLineArray lines;
    std::int32_t format;
    std::string reason;
    // Read once, untimed. Every pass writes the same lines to a ".saved" file beside the data, in
    // the format found on reading, and that file is removed after the loop.
    TextFile::read(dataFile(), lines, format, reason);
    const std::string out = dataFile() + ".saved";
    for (auto _ : state) {
        if (!TextFile::write(out, lines, format, reason))
            state.SkipWithError(reason.c_str());
    }
    std::filesystem::remove(out);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
