// The text view on large documents with the offscreen platform: a typed key at the top and at the
// bottom of a 2,000,000-line C file and Page Down, each from the key event to the end of the
// repaint; a full repaint on a small and on a huge document; a typed key at the end of one line,
// a full repaint and a caret blink, for a line of 80 characters and one of 200 MB; and opening a
// 100 MB file up to its first painted screen against loading it alone.
//
//   bench_view [benchmark options]
//   bench_view --open-and-paint FILE     opens FILE, paints the first screen, prints the time (ms)
#include "document/TextDoc.h"
#include "SilentPrompts.h"
#include "document/UserPrompts.h"
#include "preferences/EditorContext.h"
#include "syntax/LanguageMgr.h"
#include "view/TextView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace zephyrum;

namespace {

using Clock = std::chrono::steady_clock;

std::string sourceDir()
{
    if (const char *env = std::getenv("ZEPHYRUM_SOURCE_DIR"); env && *env)
        return env;
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::ifstream cache(bin.parent_path() / "CMakeCache.txt");
    const std::string key = "Zephyrum_SOURCE_DIR:STATIC=";
    for (std::string line; std::getline(cache, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    return ".";
}

const CLanguage *languageC()
{
    static CLanguageMgr languages;
    static const CLanguage *c = [] {
        languages.LoadAll(sourceDir() + "/syntax");
        return languages.FindForFile("big.c");
    }();
    return c;
}

// A C file of `lines` lines (about 26 bytes a line).
std::string writeCFile(const std::string &path, int lines)
{
    static const char *const body[] = {
        "/* block %d: a comment */", "static int f%d(int a, char *s)", "{", "    if (a > 42 && s[0] == 'x')",
        "        return a * 3 + 0x1F; // tail", "    return printf(\"%%d\\n\", a);", "}", "",
    };
    std::ofstream out(path, std::ios::binary);
    char buffer[128];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(buffer, sizeof buffer, body[i % 8], i / 8);
        out << buffer << '\n';
    }
    return path;
}

// A folder for generated files that lives as long as the program.
std::string scratchFile(const char *name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromUtf8(name)).toStdString();
}

struct BigView {
    SilentPrompts prompts;
    CEditorContext context;
    std::unique_ptr<CTextDoc> doc;
    std::unique_ptr<CTextView> view;

    explicit BigView(int lines)
        : BigView(writeCFile(scratchFile("big.c"), lines)) // (a member folder would not exist yet here)
    {
    }
    explicit BigView(const std::string &path)
    {
        doc = std::make_unique<CTextDoc>(4);
        doc->openDocument(path, prompts);
        doc->setLanguage(languageC());
        doc->setLanguageFixed(true);
        view = std::make_unique<CTextView>(doc.get(), context);
        view->resize(1000, 800);
        view->show();
        view->setFocus();
        doc->settingsChanged();
        QApplication::processEvents();
    }
};

// Made on first use, destroyed before the application object goes.
std::unique_ptr<BigView> g_huge;

BigView &hugeView()
{
    if (!g_huge)
        g_huge = std::make_unique<BigView>(2000000);
    return *g_huge;
}

void sendKey(QWidget *w, int key, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents(); // the repaint of what the key changed
}

// Times each iteration by hand and reports the median as well.
template <typename Step>
void timed(benchmark::State &state, Step step)
{
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        step(state);
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        ms.push_back(took.count() * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty())
        state.counters["median_ms"] = ms[ms.size() / 2];
}

// Types "x" and takes it back again, in turns, at the caret; each key is one iteration.
void typeAndTakeBack(benchmark::State &state, CTextView *view)
{
    QApplication::processEvents();
    bool type = true;
    timed(state, [&](benchmark::State &) {
        if (type)
            sendKey(view, Qt::Key_X, QStringLiteral("x"));
        else
            sendKey(view, Qt::Key_Backspace);
        type = !type;
    });
    if (!type)
        sendKey(view, Qt::Key_Backspace);
}

// Typing once the colours of the page are known (the idle-time catching up above it is done), or
// while they are still being caught up: then a key may wait for a slice of catching up to end.
void typeAt(benchmark::State &state, bool bottom, bool catchingUp = false)
{
    BigView &big = hugeView();
    // Lines of the same text at both ends (the generated file repeats every 8 lines), so that the
    // two differ only in where they are: a line next to a bracket would repaint its mate's too.
    const int line = bottom ? (big.doc->lineCount() - 1) / 8 * 8 - 7 : 1;
    if (catchingUp)
        big.doc->lineStates().InvalidateFrom(0);
    big.view->placeCaret({line, 0});
    while (!catchingUp && !big.doc->lineStates().StateKnownBefore(line))
        QApplication::processEvents();
    typeAndTakeBack(state, big.view.get());
}

void BM_TypeAtTop(benchmark::State &state) { typeAt(state, false); }
void BM_TypeAtBottom(benchmark::State &state) { typeAt(state, true); }
void BM_TypeAtBottomCatchingUp(benchmark::State &state) { typeAt(state, true, true); }

void BM_PageDown(benchmark::State &state)
{
    BigView &big = hugeView();
    CTextView *view = big.view.get();
    view->placeCaret({0, 0});
    QApplication::processEvents();
    timed(state, [&](benchmark::State &s) {
        sendKey(view, Qt::Key_PageDown);
        if (view->caret().line >= big.doc->lineCount() - 100) {
            s.PauseTiming();
            view->placeCaret({0, 0});
            QApplication::processEvents();
            s.ResumeTiming();
        }
    });
}

// Ctrl+End with no state known above the last page: the time until that page is painted (the
// iteration's time), and until the idle-time catching up has coloured it exactly (caught_up_ms).
void BM_CtrlEndUnlexed(benchmark::State &state)
{
    BigView &big = hugeView();
    CTextView *view = big.view.get();
    std::vector<double> caughtUp;
    for (auto _ : state) {
        big.doc->lineStates().InvalidateFrom(0);
        view->placeCaret({0, 0});
        QApplication::processEvents();
        const auto start = Clock::now();
        sendKey(view, Qt::Key_End, {}, Qt::ControlModifier);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const int pageTop = std::max(big.doc->lineCount() - 60, 0);
        while (!big.doc->lineStates().StateKnownBefore(pageTop))
            QApplication::processEvents();
        QApplication::processEvents(); // the exact repaint
        caughtUp.push_back(std::chrono::duration<double>(Clock::now() - start).count() * 1000.0);
    }
    std::sort(caughtUp.begin(), caughtUp.end());
    if (!caughtUp.empty())
        state.counters["caught_up_ms"] = caughtUp[caughtUp.size() / 2];
}

// A full repaint of the window: the cost must not depend on the document's size.
void BM_FullRepaint(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    std::unique_ptr<BigView> small;
    BigView *big = nullptr;
    if (lines >= 2000000) {
        big = &hugeView();
    } else {
        small = std::make_unique<BigView>(lines);
        big = small.get();
    }
    CTextView *view = big->view.get();
    view->goToLine(big->doc->lineCount() / 2);
    view->viewport()->repaint(); // the states up to here get cached
    timed(state, [&](benchmark::State &) { view->viewport()->repaint(); });
}

// One document of a single C line of `bytes` bytes, kept while the benchmarks of that size run
// (and destroyed before the application object goes).
std::unique_ptr<BigView> g_longLine;

BigView &longLineView(std::size_t bytes)
{
    static std::size_t made = 0;
    std::unique_ptr<BigView> &view = g_longLine;
    if (made != bytes) {
        view.reset();
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("long.c")).toStdString();
        {
            static const std::string piece = "if (a > 42) x = y * 0x1F; /* c */ s = \"t\"; ";
            std::string line;
            line.reserve(bytes);
            while (line.size() + piece.size() <= bytes)
                line += piece;
            line.append(bytes - line.size(), 'z');
            std::ofstream(path, std::ios::binary) << line;
        }
        view = std::make_unique<BigView>(path);
        made = bytes;
    }
    return *view;
}

void BM_LongLineTypeAtEnd(benchmark::State &state)
{
    BigView &big = longLineView(static_cast<std::size_t>(state.range(0)));
    big.view->placeCaret({0, static_cast<int>(big.doc->lineText(0).size())});
    typeAndTakeBack(state, big.view.get());
}

void BM_LongLineRepaint(benchmark::State &state)
{
    BigView &big = longLineView(static_cast<std::size_t>(state.range(0)));
    CTextView *view = big.view.get();
    view->placeCaret({0, static_cast<int>(big.doc->lineText(0).size())});
    view->viewport()->repaint();
    timed(state, [&](benchmark::State &) { view->viewport()->repaint(); });
}

// What the caret's blink costs: the area it repaints, painted now.
void BM_LongLineCaretBlink(benchmark::State &state)
{
    BigView &big = longLineView(static_cast<std::size_t>(state.range(0)));
    CTextView *view = big.view.get();
    view->placeCaret({0, static_cast<int>(big.doc->lineText(0).size())});
    view->viewport()->repaint();
    timed(state, [&](benchmark::State &) {
        const QPoint at = view->caretPixel();
        view->viewport()->repaint(QRect(at.x() - 2, at.y(), 5, view->geometry().lineHeight));
    });
}

std::string &bigFile()
{
    static QTemporaryDir dir;
    static std::string path = [] {
        const std::string p = dir.filePath(QStringLiteral("hundred.c")).toStdString();
        writeCFile(p, 100 * 1024 * 1024 / 26);
        return p;
    }();
    return path;
}

double openAndPaint(const std::string &path)
{
    const auto start = Clock::now();
    SilentPrompts prompts;
    CEditorContext context;
    CTextDoc doc(4);
    doc.openDocument(path, prompts);
    doc.setLanguage(languageC());
    doc.setLanguageFixed(true);
    CTextView view(&doc, context);
    view.resize(1000, 800);
    view.show();
    view.viewport()->repaint();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    return took.count();
}

void BM_Open100MBAndFirstPaint(benchmark::State &state)
{
    const std::string &path = bigFile();
    languageC();
    for (auto _ : state)
        state.SetIterationTime(openAndPaint(path) / 1000.0);
}

void BM_Load100MB(benchmark::State &state)
{
    const std::string &path = bigFile();
    for (auto _ : state) {
        const auto start = Clock::now();
        SilentPrompts prompts;
        CTextDoc doc(4);
        doc.openDocument(path, prompts);
        benchmark::DoNotOptimize(doc.lineCount());
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
    }
}

BENCHMARK(BM_TypeAtTop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_TypeAtBottom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_TypeAtBottomCatchingUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_PageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_CtrlEndUnlexed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullRepaint)->Arg(100)->Arg(2000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
constexpr std::int64_t kLongLine = 200 * 1000 * 1000;
// Grouped by size, so that the 200 MB document is made once.
BENCHMARK(BM_LongLineTypeAtEnd)->Arg(80)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LongLineRepaint)->Arg(80)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LongLineCaretBlink)->Arg(80)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LongLineTypeAtEnd)
    ->Arg(kLongLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_LongLineRepaint)->Arg(kLongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LongLineCaretBlink)
    ->Arg(kLongLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_Load100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Open100MBAndFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--open-and-paint") {
        std::printf("%.1f\n", openAndPaint(argv[2]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_huge.reset();
    g_longLine.reset();
    return 0;
}
