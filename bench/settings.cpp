// Costs of the settings store and the object archive: saving and loading every preference, and
// storing and loading an archive of many small objects.
#include "base/Archive.h"
#include "preferences/Preferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace zephyrum;

namespace {

// The store lives in a private temporary folder for the whole run.
struct PrivateStore {
    std::filesystem::path dir;
    // Creates a new, uniquely named folder from the pattern and points ZEPHYRUM_CONFIG_DIR at it,
    // overwriting any value already set.
    PrivateStore()
    {
        char pattern[] = "/tmp/zephyrum-bench-settings-XXXXXX";
        dir = ::mkdtemp(pattern);
        ::setenv("ZEPHYRUM_CONFIG_DIR", dir.c_str(), 1);
    }
    ~PrivateStore() { std::filesystem::remove_all(dir); }
};
// A global, so the folder exists and the variable is set before main runs any benchmark, and the
// folder is removed when the program exits.
PrivateStore store;

void BM_PreferencesSave(benchmark::State &state)
{
    CPreferences prefs;
    // Five schemes are added so that each save has them to write.
    for (int i = 0; i < 5; ++i)
        prefs.schemes.Save("Scheme " + std::to_string(i), DefaultColourItems());
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.Save());
}
BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMillisecond);

void BM_PreferencesLoad(benchmark::State &state)
{
    CPreferences saved;
    for (int i = 0; i < 5; ++i)
        saved.schemes.Save("Scheme " + std::to_string(i), DefaultColourItems());
    saved.Save();
    // The file is written once above; each pass loads it into a fresh object.
    for (auto _ : state) {
        CPreferences prefs;
        benchmark::DoNotOptimize(prefs.Load());
    }
}
BENCHMARK(BM_PreferencesLoad)->Unit(benchmark::kMillisecond);

// A small archivable object of one string and one integer; Serialize stores and loads the two
// fields in the same order.
class CBenchItem : public CObject {
    DECLARE_SERIAL(CBenchItem)
public:
    std::string name = "an item of a project tree";
    std::int32_t type = 3;
    void Serialize(CArchive &ar) override
    {
        if (ar.IsStoring())
            ar << name << type;
        else
            ar >> name >> type;
    }
};
IMPLEMENT_SERIAL(CBenchItem, CObject, VERSIONABLE_SCHEMA | 1)

void BM_ArchiveRoundTrip(benchmark::State &state)
{
    // The class is registered before any archive is read back.
    CRuntimeClass::Register(RUNTIME_CLASS(CBenchItem));
    std::vector<std::shared_ptr<CBenchItem>> items(static_cast<size_t>(state.range(0)));
    for (auto &i : items)
        i = std::make_shared<CBenchItem>();
    size_t bytes = 0;
    // Each pass writes every item into a new archive, reads them back from its bytes, and adds the
    // archive's size to the byte count for the throughput.
    for (auto _ : state) {
        CArchive out;
        out.WriteObjects(items);
        CArchive in(out.Data());
        benchmark::DoNotOptimize(in.ReadObjects<CBenchItem>());
        bytes += out.Data().size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ArchiveRoundTrip)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
