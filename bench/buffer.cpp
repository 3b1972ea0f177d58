// The line buffer at scale: edits near the top of a 2,000,000-line buffer, the whole text as one
// string, and the memory a line costs beyond its text.
#include "document/LineArray.h"
#include "document/TextFile.h"
#include "document/TextFormat.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <string>

using namespace zephyrum;

namespace {

constexpr int Lines = 2'000'000;

// 2,000,000 lines of 42 characters, as read from a file.
CLineArray &bigBuffer()
{
    static CLineArray lines = [] {
        std::string text;
        text.reserve(std::size_t(Lines) * 43);
        const std::string line = "The quick brown fox jumps over the lazy do";
        for (int i = 0; i < Lines; ++i) {
            text += line;
            text += '\n';
        }
        CLineArray a;
        TextFile::split(text, a);
        return a;
    }();
    return lines;
}

void BM_InsertTenLinesAtTop(benchmark::State &state)
{
    CLineArray &lines = bigBuffer();
    const std::string text = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n";
    for (auto _ : state) {
        CTextPos pos{0, 3};
        lines.insertText(pos, text);
        state.PauseTiming();
        lines.deleteRange({{0, 3}, pos});
        state.ResumeTiming();
    }
    state.counters["lines"] = lines.lineCount();
}
BENCHMARK(BM_InsertTenLinesAtTop)->Unit(benchmark::kMicrosecond);

// The worst case for the gap: every edit far from the previous one (top, then bottom).
void BM_InsertAlternatingTopAndBottom(benchmark::State &state)
{
    CLineArray &lines = bigBuffer();
    const std::string text = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n";
    bool top = true;
    for (auto _ : state) {
        const std::int32_t line = top ? 0 : lines.lineCount() - 2;
        CTextPos pos{line, 3};
        lines.insertText(pos, text);
        state.PauseTiming();
        lines.deleteRange({{line, 3}, pos});
        state.ResumeTiming();
        top = !top;
    }
}
BENCHMARK(BM_InsertAlternatingTopAndBottom)->Unit(benchmark::kMicrosecond);

void BM_DeleteThousandLinesAtTop(benchmark::State &state)
{
    CLineArray &lines = bigBuffer();
    for (auto _ : state) {
        state.PauseTiming();
        std::string removed = lines.getText({{10, 5}, {1010, 5}}, TextFormat::Unix);
        state.ResumeTiming();
        lines.deleteRange({{10, 5}, {1010, 5}});
        state.PauseTiming();
        CTextPos pos{10, 5};
        lines.insertText(pos, removed);
        state.ResumeTiming();
    }
    state.counters["lines"] = lines.lineCount();
}
BENCHMARK(BM_DeleteThousandLinesAtTop)->Unit(benchmark::kMicrosecond);

void BM_GetWholeText(benchmark::State &state)
{
    CLineArray &lines = bigBuffer();
    for (auto _ : state) {
        std::string text = lines.getText({{0, 0}, {-1, 0}}, TextFormat::Dos);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(Lines) * 44);
}
BENCHMARK(BM_GetWholeText)->Unit(benchmark::kMillisecond);

// Heap bytes per line beyond the line's own text, measured by the allocator: once for a buffer
// read from a file (lines share one block) and once with every line edited (each its own block).
void BM_BytesPerLine(benchmark::State &state)
{
    const bool edited = state.range(0) != 0;
    double perLine = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        {
            std::string text;
            text.reserve(std::size_t(Lines) * 43);
            for (int i = 0; i < Lines; ++i)
                text += "The quick brown fox jumps over the lazy do\n";
            CLineArray a;
            TextFile::split(text, a);
            text.clear();
            text.shrink_to_fit();
            if (edited)
                for (int i = 0; i < Lines; ++i)
                    a.insertChar('x', i, 0), a.deleteChar(i, 0);
            const struct mallinfo2 after = mallinfo2();
            const double used = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
            perLine = used / Lines - 42.0;
            state.counters["estimated_overhead_per_line"] = double(a.overheadBytes()) / Lines;
        }
        state.ResumeTiming();
    }
    state.counters["bytes_per_line_beyond_text"] = perLine;
}
BENCHMARK(BM_BytesPerLine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
