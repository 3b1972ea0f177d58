// What the file history costs when a document closes: remembering a 2,000,000-line document takes
// its settings and bookmarks, never its text.
#include "document/TextDoc.h"
#include "workspace/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace zephyrum;

namespace {

void BM_RememberOnClose(benchmark::State &state)
{
    CWorkspaceContext context;
    CTextDoc doc(4, &context);
    doc.setPathName("/big.txt");
    std::string text;
    for (int i = 0; i < 2000000; ++i)
        text += "some line of text\n";
    CTextPos pos;
    doc.insertText(pos, text);
    doc.lineRecord(1000).setBookmarked(true);
    for (int i = 0; i < 200; ++i) {
        CHistoryRecord other;
        other.path = "/other" + std::to_string(i);
        context.history().put(other);
    }
    for (auto _ : state)
        doc.onCloseDocument();
}
BENCHMARK(BM_RememberOnClose)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
