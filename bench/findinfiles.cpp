// Find in Files over a folder tree, and the process runner relaying a command's output.
// bench/compare makes the data and points ZEPHYRUM_BENCH_TREE (a folder tree) and
// ZEPHYRUM_BENCH_FILE (a large file) at it; the pattern is ZEPHYRUM_BENCH_PATTERN.
#include "runner/RunJob.h"
#include "search/FindInFiles.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

using namespace zephyrum;

namespace {

std::string env(const char *name, const char *fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? value : fallback;
}

void BM_FindInFiles(benchmark::State &state)
{
    FindInFilesRequest request;
    request.findText = env("ZEPHYRUM_BENCH_PATTERN", "needle");
    request.matchCase = true;
    request.subfolders = true;
    request.fileSpecs = {"*"};
    request.folders = {env("ZEPHYRUM_BENCH_TREE", "/usr/include")};
    std::size_t bytes = 0;
    const FindSink sink = [&](FindOutput, std::string_view text) { bytes += text.size(); };
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        FindInFilesResult result = runFindInFiles(request, sink, stop);
        benchmark::DoNotOptimize(result.count);
    }
    state.counters["output_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindInFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A command printing the whole file, its output taken from the queue as the window thread would.
void BM_RunnerCat(benchmark::State &state)
{
    const std::string file = env("ZEPHYRUM_BENCH_FILE", "/etc/services");
    std::size_t bytes = 0;
    std::mutex lock;
    std::condition_variable wake;
    bool posted = false;
    for (auto _ : state) {
        CRunJob job;
        // The window thread sleeps until told that text is waiting, as its event loop does.
        job.prepare([&] {
            std::lock_guard<std::mutex> guard(lock);
            posted = true;
            wake.notify_one();
        });
        job.commandLine = "cat '" + file + "'";
        if (job.start() != RunStart::Started) {
            state.SkipWithError("the runner did not start (is spindle built beside this program?)");
            return;
        }
        while (job.isRunning() || !job.queue()->empty()) {
            {
                std::unique_lock<std::mutex> guard(lock);
                wake.wait_for(guard, std::chrono::milliseconds(20), [&] { return posted; });
                posted = false;
            }
            // As the window does: take until the queue is empty, which re-arms the notification.
            while (!job.queue()->empty())
                bytes += job.queue()->take().size();
        }
        job.wait();
        while (!job.queue()->empty())
            bytes += job.queue()->take().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RunnerCat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
