// A generated project of 10,000 files under 50 headings: reading the file and showing its tree in
// the "Project" pane (with the offscreen platform), and saving it.
#include "project/ProjectDoc.h"
#include "project/ui/ProjectTree.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace zephyrum;

namespace {

// Builds the project only on the first call, through the static initialiser: 50 headings of 200
// file paths each, 10,000 in all, saved as big.prj in a fixed folder under the system temporary
// directory. Later calls return the same path without writing again.
std::string projectFile()
{
    static const std::string path = [] {
        const std::string folder = (std::filesystem::temp_directory_path() / "zephyrum-bench-project").string();
        std::filesystem::create_directories(folder);
        CProjectDoc doc(folder + "/big.prj");
        for (int h = 0; h < 50; ++h) {
            CProjectNode *heading = doc.addHeading(doc.root(), "Heading " + std::to_string(h));
            std::vector<std::string> files;
            for (int f = 0; f < 200; ++f)
                files.push_back(folder + "/src" + std::to_string(h) + "/file" + std::to_string(f) + ".c");
            doc.addFiles(*heading, files);
        }
        std::string error;
        doc.saveFile(folder + "/big.prj", {}, &error);
        return folder + "/big.prj";
    }();
    return path;
}

void BM_OpenAndShowTree(benchmark::State &state)
{
    const std::string path = projectFile();
    CProjectTree tree;
    tree.resize(300, 600);
    // Each iteration loads the file afresh, hands it to the tree, lets processEvents build and lay
    // out the pane, then detaches it with nullptr before doc goes out of scope, so the tree never
    // keeps the project that is about to be destroyed.
    for (auto _ : state) {
        auto doc = CProjectDoc::loadFile(path, nullptr);
        tree.setProject(doc.get());
        QApplication::processEvents();
        tree.setProject(nullptr);
    }
}
BENCHMARK(BM_OpenAndShowTree)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    const std::string path = projectFile();
    // The load happens once, before the loop, so only the writing is timed; each save writes over
    // the same file.
    auto doc = CProjectDoc::loadFile(path, nullptr);
    for (auto _ : state) {
        std::string error;
        doc->saveFile(path, {}, &error);
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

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
