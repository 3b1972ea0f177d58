// What a keystroke costs the window thread with the recovery journal on, against off: a character
// typed into a 2,000,000-line document (about 50 MB), each from the edit operation to the journal
// record handed over (the writer thread writes them meanwhile, every 2 seconds).
//
//   bench_journal [benchmark options]
#include "document/TextDoc.h"
#include "document/UserPrompts.h"
#include "recovery/DocumentJournal.h"
#include "recovery/JournalWriter.h"
#include "recovery/RecoveryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <string>

using namespace zephyrum;

namespace {

struct SilentPrompts : CUserPrompts {
    bool askYesNo(const std::string &, bool) override { return false; }
    void message(const std::string &, Icon) override {}
    void status(const std::string &) override {}
};

// Read from a file, so that the journal starts from the file rather than a snapshot.
std::unique_ptr<CTextDoc> bigDocument(const std::filesystem::path &folder)
{
    const std::string path = (folder / "big.c").string();
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 2000000; ++i)
            out << "    return a * 3 + 0x1F;\n";
    }
    auto doc = std::make_unique<CTextDoc>(4);
    SilentPrompts prompts;
    doc->openDocument(path, prompts);
    return doc;
}

void BM_Keystroke(benchmark::State &state)
{
    const bool journal = state.range(0) != 0;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zephyrum-bench-journal-" + std::to_string(::getpid()));
    std::string reason;
    RecoveryFolder::prepare(folder.string(), reason);
    std::unique_ptr<CTextDoc> big = bigDocument(folder);
    CTextDoc &doc = *big;
    CJournalWriter writer(folder.string(), std::chrono::seconds(2));
    std::unique_ptr<CDocumentJournal> follower;
    if (journal)
        follower = std::make_unique<CDocumentJournal>(doc, writer);
    std::int32_t line = 1000000, col = 4;
    for (auto _ : state) {
        doc.insertChar('x', line, col++);
        doc.closeEdit();
        if (col > 200) {
            col = 4;
            ++line;
        }
    }
    state.SetLabel(journal ? "journal on" : "journal off");
    if (follower)
        follower->discard();
    follower.reset();
    writer.flush();
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace

BENCHMARK_MAIN();
