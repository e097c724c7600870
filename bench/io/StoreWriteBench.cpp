// Cost of one durable store write (set + flush: temporary file, fsync, rename, directory
// fsync) in the system's temporary directory, which decides what a gold award costs a frame.

#include "runtime/core/Log.h"
#include "runtime/io/StoreRegistry.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rt::io::StoreRegistry;
using rt::io::StoreValue;

/// A fresh directory below the temporary directory, deleted at the end.
class BenchDirectory {
public:
    BenchDirectory() {
        std::random_device seed;
        m_path = fs::temp_directory_path() /
                 ("rt-io-bench-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        fs::create_directories(m_path);
    }
    ~BenchDirectory() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

/// One number changed in a store of `range(0)` keys (the game's stores hold one to three).
void BM_StoreSetNumber(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    BenchDirectory directory;
    StoreRegistry registry(directory.path());
    auto store = registry.open("sudsworth");
    for (int k = 1; k < state.range(0); ++k) {
        (void)store->set("key" + std::to_string(k), StoreValue::fromText(std::string(40, 'x')));
    }
    double gold = 0;
    for (auto _ : state) {
        gold += 100;
        if (store->set("SCROE", StoreValue::fromNumber(gold)) != rt::io::FlushStatus::Flushed) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSetNumber)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

/// The same value again: nothing to write.
void BM_StoreSetUnchanged(benchmark::State& state) {
    rt::Log::setEchoToStderr(false);
    BenchDirectory directory;
    StoreRegistry registry(directory.path());
    auto store = registry.open("sudsworth");
    (void)store->set("SCROE", StoreValue::fromNumber(300));
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->set("SCROE", StoreValue::fromNumber(300)));
    }
}
BENCHMARK(BM_StoreSetUnchanged)->Unit(benchmark::kNanosecond);

} // namespace
