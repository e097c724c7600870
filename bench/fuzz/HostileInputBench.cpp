// What each hostile input of the tests' table costs its parser: one benchmark per case, named
// feed/case. The limits these inputs run into are meant to keep each well under a frame or two.

#include "fuzz/feeds/Feed.h"
#include "fuzz/feeds/HostileCases.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void feedOnce(benchmark::State& state, const fuzz::HostileCase& c) {
    const fuzz::Feed* feed = fuzz::findFeed(c.feed);
    const std::string input = fuzz::inputOf(c);
    const fuzz::Input bytes{reinterpret_cast<const std::uint8_t*>(input.data()), input.size()};
    for (auto _ : state)
        benchmark::DoNotOptimize(fuzz::runFeed(*feed, bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
}

const bool kRegistered = [] {
    for (const fuzz::HostileCase& c : fuzz::hostileCases())
        benchmark::RegisterBenchmark((std::string(c.feed) + "/" + c.name).c_str(), feedOnce, c)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
