// The Output window taking a flood of result lines from a worker: the total time until all are
// shown, and the longest time the window thread was kept from its other work meanwhile.
#include "runner/OutputJob.h"
#include "runner/ui/OutputBar.h"
#include "runner/ui/OutputPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <string>

using namespace zephyrum;

namespace {

// Writes result lines in the batches the Find in Files engine hands over.
class LinesJob : public COutputJob {
public:
    bool start(int lines)
    {
        return startWorker(
            [lines, this] {
                std::string batch;
                for (int i = 0; i < lines; ++i) {
                    batch += "/home/user/src/project/module/file" + std::to_string(i % 1000) + ".cpp (" +
                             std::to_string(i) + "): the matching line of text with the word in it\n";
                    if (batch.size() >= 64 * 1024) {
                        post(std::move(batch));
                        batch.clear();
                    }
                }
                post(std::move(batch));
            },
            true);
    }
};

void BM_OutputPane700kLines(benchmark::State &state)
{
    const int lines = 700000;
    double longestMs = 0;
    for (auto _ : state) {
        COutputBar bar;
        bar.resize(1000, 300);
        bar.show();
        LinesJob job;
        job.setQueue(bar.makeQueue(kOutputFindInFiles));
        COutputPane *pane = bar.pane(kOutputFindInFiles);
        // A timer that should fire every millisecond: the gaps between its ticks are the stalls.
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestMs = std::max(longestMs, (now - last) / 1e6);
            last = now;
        });
        tick.start();
        job.start(lines);
        while (pane->document()->blockCount() <= lines)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        job.wait();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.counters["longest_stall_ms"] = longestMs;
}
BENCHMARK(BM_OutputPane700kLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
