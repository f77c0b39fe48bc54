// The key-value store's frame commit on a real file: a frame of 1,000 key writes and its
// EndFrame, against one transaction per write. "per_key" is the wall time per written key,
// the figure to hold under 5 us.
#include "engine/core/Log.h"
#include "engine/platform/store/SqliteKeyValueStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bv_store_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _dir = pattern;
        store = engine::SqliteKeyValueStore::Open((_dir / "prefs.db").string());
        if (!store) std::abort();
    }
    ~TempStore() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    std::unique_ptr<engine::SqliteKeyValueStore> store;

private:
    std::filesystem::path _dir;
};

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back("alst_couple" + std::to_string(i % 7) + "_items_" + std::to_string(i));
    return keys;
}

void PerKey(benchmark::State& state, int64_t keysPerIteration) {
    state.counters["per_key"] =
        benchmark::Counter(static_cast<double>(keysPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameOfIntWrites(benchmark::State& state) {
    TempStore t;
    const auto keys = Keys(static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        ++value; // a new value each frame, so every key is written
        for (const auto& key : keys) t.store->SetInt(key, value);
        t.store->EndFrame();
    }
    PerKey(state, state.range(0));
}
BENCHMARK(BM_FrameOfIntWrites)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrameOfStringWrites(benchmark::State& state) {
    TempStore t;
    const auto keys = Keys(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        const std::string value = "Groups/Dress_" + std::to_string(++frame) + "|color=3|variant=1";
        for (const auto& key : keys) t.store->SetString(key, value);
        t.store->EndFrame();
    }
    PerKey(state, state.range(0));
}
BENCHMARK(BM_FrameOfStringWrites)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The comparison: each write committed on its own.
void BM_TransactionPerWrite(benchmark::State& state) {
    TempStore t;
    const auto keys = Keys(static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const auto& key : keys) {
            t.store->SetInt(key, value);
            t.store->EndFrame();
        }
    }
    PerKey(state, state.range(0));
}
BENCHMARK(BM_TransactionPerWrite)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a pause costs: a small frame, then Flush (checkpoint with fsyncs).
void BM_FlushAfterSmallFrame(benchmark::State& state) {
    TempStore t;
    const auto keys = Keys(10);
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const auto& key : keys) t.store->SetInt(key, value);
        t.store->Flush();
    }
}
BENCHMARK(BM_FlushAfterSmallFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Start-up: opening a store of N keys (integrity check and loading every key into memory).
void BM_OpenStore(benchmark::State& state) {
    TempStore t;
    const std::string path = t.store->FilePath();
    for (const auto& key : Keys(static_cast<int>(state.range(0))))
        t.store->SetString(key, "Groups/Dress_1|color=3|variant=1");
    t.store->Flush();
    t.store.reset();
    for (auto _ : state) {
        auto store = engine::SqliteKeyValueStore::Open(path);
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_OpenStore)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
