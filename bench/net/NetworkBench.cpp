#include "runtime/core/Log.h"
#include "runtime/net/Network.h"
#include "runtime/net/UrlLoader.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <httplib.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using rt::net::Network;
using rt::net::UrlLoader;
using rt::net::UrlRequest;

constexpr int kBatch = 100;

/// A loopback server answering GET /text with a short text, for the length of the program.
class Server {
public:
    Server() {
        m_server.new_task_queue = [] {
            return new httplib::ThreadPool(16);
        };
        // Without it the server writes headers and body apart and waits on delayed acks.
        m_server.set_tcp_nodelay(true);
        m_server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"success\":true,\"games\":[]}", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/text"; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

Server& server() {
    static Server s;
    return s;
}

std::vector<std::shared_ptr<UrlLoader>> startBatch(Network& network, int& completes) {
    std::vector<std::shared_ptr<UrlLoader>> loaders;
    loaders.reserve(kBatch);
    for (int i = 0; i < kBatch; ++i) {
        auto loader = std::make_shared<UrlLoader>(network);
        loader->addEventListener(rt::Event::COMPLETE, [&completes](rt::Event&) { ++completes; });
        loader->load(UrlRequest(server().url()));
        loaders.push_back(std::move(loader));
    }
    return loaders;
}

// One poll that finds 100 finished transfers: the cost of handing them to their loaders
// (a status event and COMPLETE each), which a frame pays when many answers arrive together.
void BM_PollDeliversHundredCompletions(benchmark::State& state) {
    Network network;
    for (auto _ : state) {
        state.PauseTiming();
        int completes = 0;
        auto loaders = startBatch(network, completes);
        while (network.readyTransfers() < std::size_t(kBatch))
            network.wait(std::chrono::milliseconds(5));
        state.ResumeTiming();

        network.poll();

        state.PauseTiming();
        if (completes != kBatch)
            state.SkipWithError("not every completion was delivered by one poll");
        loaders.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
// Fixed iterations: the untimed set-up of each is a hundred real requests.
BENCHMARK(BM_PollDeliversHundredCompletions)->Unit(benchmark::kMicrosecond)->Iterations(200);

// 100 GETs over loopback from load() to the last COMPLETE, polling as a frame loop would
// (here without frames in between: poll, then wait for activity).
void BM_HundredRequestsOverLoopback(benchmark::State& state) {
    Network network;
    for (auto _ : state) {
        int completes = 0;
        auto loaders = startBatch(network, completes);
        while (completes < kBatch) {
            network.poll();
            if (completes < kBatch)
                network.wait(std::chrono::milliseconds(5));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_HundredRequestsOverLoopback)->Unit(benchmark::kMillisecond);

// A poll with nothing to do, as most frames see it.
void BM_IdlePoll(benchmark::State& state) {
    Network network;
    for (auto _ : state)
        network.poll();
}
BENCHMARK(BM_IdlePoll);

} // namespace
