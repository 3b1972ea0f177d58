// Colouring throughput: the shipped C language over a large generated C source, lexed line by line
// from stored states as the editor does, with and without building colour runs; and the cost of
// jumping to the end of a long file through the per-line state cache.
//
//   bench_lexer                          run the benchmarks
//   bench_lexer --write-source PATH MB   write the generated source (for comparisons) and exit
#include "syntax/LanguageMgr.h"
#include "syntax/Lexer.h"
#include "syntax/LineStateCache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

using namespace zephyrum;

namespace {

// A C source of about `bytes` bytes: functions with comments, strings, character literals,
// numbers, preprocessor lines and calls, varied so that no two functions are the same.
std::string generateC(std::size_t bytes)
{
    std::string out;
    out.reserve(bytes + 4096);
    out += "#include <stdio.h>\n#include <stdlib.h>\n#include \"local.h\"\n\n";
    char buf[2048];
    for (unsigned n = 0; out.size() < bytes; ++n) {
        std::snprintf(buf, sizeof buf,
                      "/*\n * Function %u: sums a table of values, skipping the ones that are\n"
                      " * marked as unused (see the notes above).\n */\n"
                      "#define LIMIT_%u %u\n"
                      "static int compute_%u(const int *values, size_t count, double scale)\n"
                      "{\n"
                      "    int total = 0; // running sum\n"
                      "    for (size_t i = 0; i < count && i < LIMIT_%u; ++i) {\n"
                      "        if (values[i] == 0x%X || values[i] < -%u)\n"
                      "            continue;\n"
                      "        total += (int)(values[i] * scale * %u.%02u);\n"
                      "    }\n"
                      "    printf(\"compute_%u: %%d items, total %%d\\n\", (int)count, total);\n"
                      "    if (total > %u) {\n"
                      "        fprintf(stderr, \"overflow in \\\"%%s\\\" at %%c\\n\", __func__, 'x');\n"
                      "        return -1;\n"
                      "    }\n"
                      "    return total; /* done */\n"
                      "}\n\n",
                      n, n, n % 1000 + 1, n, n, n * 7919u, n % 97, n % 13, n % 100, n, n * 31u);
        out += buf;
    }
    return out;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct Fixture {
    CLanguageMgr mgr;
    const CLanguage *c = nullptr;
    std::string source;
    std::vector<std::string_view> lines;

    Fixture()
    {
        std::string folder = CLanguageMgr::ProgramFolder() + "/Syntax";
        if (!mgr.LoadAll(folder) || !(c = mgr.FindByName("C"))) {
            std::fprintf(stderr, "bench_lexer: no C language in %s\n", folder.c_str());
            std::exit(1);
        }
        source = generateC(std::size_t(64) << 20);
        lines = splitLines(source);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_LexC(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        CLineState s;
        for (std::string_view line : f.lines)
            s = LexLine(line, s, f.c, nullptr);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(f.source.size()));
}
BENCHMARK(BM_LexC)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LexCWithRuns(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<CColourRun> runs;
    for (auto _ : state) {
        CLineState s;
        for (std::string_view line : f.lines) {
            s = LexLine(line, s, f.c, &runs);
            benchmark::DoNotOptimize(runs.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(f.source.size()));
}
BENCHMARK(BM_LexCWithRuns)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opening a 2,000,000-line file at its end: the states of every line above the last screen are
// computed once, then the screen's 50 lines are coloured.
void BM_JumpToEnd(benchmark::State &state)
{
    Fixture &f = fixture();
    const int count = 2000000;
    const int available = static_cast<int>(f.lines.size());
    for (auto _ : state) {
        CLineStateCache cache([] { return count; }, [&](int n) { return f.lines[static_cast<std::size_t>(n % available)]; });
        cache.SetLanguage(f.c);
        std::vector<CColourRun> runs;
        for (int n = count - 50; n < count; ++n)
            cache.LexLine(n, &runs);
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(BM_JumpToEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-source") == 0) {
        std::ofstream out(argv[2], std::ios::binary);
        std::string text = generateC(static_cast<std::size_t>(std::atoi(argv[3])) << 20);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
