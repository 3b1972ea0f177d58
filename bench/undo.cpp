// Undo bookkeeping: pushing and popping commands on a full stack, and recording a large paste,
// which must cost the pasted text and never the document.
#include "document/CmdStack.h"
#include "document/EditHistory.h"
#include "document/TextDoc.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace zephyrum;

namespace {

void BM_PushPopOnAFullStack(benchmark::State &state)
{
    CCmdStack stack;
    stack.setLimit(static_cast<std::int32_t>(state.range(0)));
    for (int i = 0; i < state.range(0); ++i)
        stack.push(std::make_unique<CCmd>());
    for (auto _ : state) {
        stack.push(std::make_unique<CCmd>()); // drops the oldest
        benchmark::DoNotOptimize(stack.pop());
        stack.push(std::make_unique<CCmd>());
    }
}
BENCHMARK(BM_PushPopOnAFullStack)->Arg(100)->Arg(300)->Arg(100000);

// Recording a paste of 1,000,000 characters into a document of range(0) lines.
void BM_RecordMillionCharacterPaste(benchmark::State &state)
{
    CTextDoc doc;
    std::string text;
    for (int i = 0; i < state.range(0); ++i)
        text += "a line of the document, forty characters\n";
    doc.setText("big.txt", {}, text);
    const std::string paste(1'000'000, 'p');
    CEditHistory history;
    for (auto _ : state) {
        state.PauseTiming();
        CTextPos end{0, 0};
        doc.insertText(end, paste);
        std::string recorded = paste;
        state.ResumeTiming();
        history.recordInsert(doc, {0, 0}, end, std::move(recorded), {0, 0}, end);
        state.PauseTiming();
        doc.deleteRange({{0, 0}, end});
        history.undoStack().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordMillionCharacterPaste)->Arg(1)->Arg(2'000'000)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
