// Find next and Replace All on a large document, as the editor's commands run them (without the
// window). The document is $ZEPHYRUM_BENCH_FILE (bench/compare makes a 100 MB one whose only
// "Zephyrum_needle_42" is on its last line and whose word "jackdaws" occurs about 240,000 times),
// else a smaller one made here.
#include "document/EditHistory.h"
#include "document/TextDoc.h"
#include "document/UserPrompts.h"
#include "document/ViewState.h"
#include "editor/FindReplace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace zephyrum;

namespace {

struct QuietPrompts : CUserPrompts {
    bool askYesNo(const std::string &, bool) override { return false; }
    void message(const std::string &, Icon) override {}
    void status(const std::string &) override {}
};

const std::string &dataFile()
{
    static const std::string path = [] {
        if (const char *given = std::getenv("ZEPHYRUM_BENCH_FILE"))
            return std::string(given);
        std::string made = (std::filesystem::temp_directory_path() / "zephyrum-bench-find.txt").string();
        if (!std::filesystem::exists(made)) {
            std::ofstream out(made, std::ios::binary);
            for (int i = 0; i < 400'000; ++i)
                out << i << (i % 8 ? " the quick brown fox jumps over the lazy dog\n" : " five jackdaws love my big sphinx\n");
            out << "Zephyrum_needle_42\n";
        }
        return made;
    }();
    return path;
}

std::unique_ptr<CTextDoc> loadDocument()
{
    auto doc = std::make_unique<CTextDoc>();
    QuietPrompts ui;
    doc->openDocument(dataFile(), ui);
    return doc;
}

CTextDoc &sharedDocument()
{
    static const std::unique_ptr<CTextDoc> doc = loadDocument();
    return *doc;
}

// Find next from the top of the document; the text was searched before (the document keeps its
// search text until the next edit).
void findNextBench(benchmark::State &state, const char *pattern, std::uint32_t flags)
{
    CTextDoc &doc = sharedDocument();
    CViewState view;
    findNext(doc, view, pattern, flags, nullptr);
    for (auto _ : state) {
        const FindOutcome out = findNext(doc, view, pattern, flags, nullptr);
        if (out.result != FIND_FOUND)
            state.SkipWithError("the needle was not found");
        benchmark::DoNotOptimize(out.match);
    }
}

void BM_FindPlain(benchmark::State &state)
{
    findNextBench(state, "Zephyrum_needle_42", FIND_DOWN);
}
BENCHMARK(BM_FindPlain)->Unit(benchmark::kMillisecond);

void BM_FindPlainCaseless(benchmark::State &state)
{
    findNextBench(state, "zephyrum_NEEDLE_42", FIND_DOWN | FIND_IGNORECASE);
}
BENCHMARK(BM_FindPlainCaseless)->Unit(benchmark::kMillisecond);

void BM_FindRegex(benchmark::State &state)
{
    findNextBench(state, "needle_[0-9]+", FIND_DOWN | FIND_REGEX);
}
BENCHMARK(BM_FindRegex)->Unit(benchmark::kMillisecond);

// The first Find next after an edit: the document's search text is made afresh.
void BM_FindPlainAfterEdit(benchmark::State &state)
{
    CTextDoc &doc = sharedDocument();
    CViewState view;
    for (auto _ : state) {
        state.PauseTiming();
        CTextPos end{0, 0};
        doc.insertText(end, "x", false);
        doc.deleteRange({{0, 0}, end}, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(findNext(doc, view, "Zephyrum_needle_42", FIND_DOWN, nullptr).match);
    }
}
BENCHMARK(BM_FindPlainAfterEdit)->Unit(benchmark::kMillisecond);

// The first Find next after the document was opened: its search text is allocated and made.
void BM_FindPlainFirstAfterOpening(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CTextDoc> doc = loadDocument();
        CViewState view;
        state.ResumeTiming();
        benchmark::DoNotOptimize(findNext(*doc, view, "Zephyrum_needle_42", FIND_DOWN, nullptr).match);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FindPlainFirstAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(5);

// Replace All of a common word over the whole document, then its one-step undo.
void BM_ReplaceAll(benchmark::State &state)
{
    QuietPrompts ui;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CTextDoc> doc = loadDocument();
        CViewState view;
        CEditHistory history;
        state.ResumeTiming();
        const ReplaceAllOutcome out = replaceAll(*doc, view, history, {"jackdaws", "ravens", 0, false}, false);
        state.PauseTiming();
        state.counters["replacements"] = out.count;
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoReplaceAll(benchmark::State &state)
{
    QuietPrompts ui;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CTextDoc> doc = loadDocument();
        CViewState view;
        CEditHistory history;
        replaceAll(*doc, view, history, {"jackdaws", "ravens", 0, false}, false);
        state.ResumeTiming();
        history.undo(*doc, view, ui);
        state.PauseTiming();
        if (doc->isModified())
            state.SkipWithError("undo did not bring back the saved text");
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// Replace All of 5,000,000 matches on one line of 20 MB: each line is rewritten once, never once
// per match.
void BM_ReplaceAllOnOneLongLine(benchmark::State &state)
{
    std::string line;
    for (int i = 0; i < 5'000'000; ++i)
        line += "abc ";
    for (auto _ : state) {
        state.PauseTiming();
        CTextDoc doc;
        doc.setText("long.txt", {}, line);
        CViewState view;
        CEditHistory history;
        state.ResumeTiming();
        const ReplaceAllOutcome out = replaceAll(doc, view, history, {"abc", "xyzw", 0, false}, false);
        benchmark::DoNotOptimize(out.count);
    }
}
BENCHMARK(BM_ReplaceAllOnOneLongLine)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
