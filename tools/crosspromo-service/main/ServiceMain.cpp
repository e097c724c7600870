// crosspromo-service: the development cross-promotion service. Speaks the client's protocol on
// loopback, hands out a dozen made-up games with their pictures, records every report in SQLite,
// and can answer slowly, with errors, with garbage or unsuccessfully (see --help).

#include "tools/crosspromo-service/CrossPromoService.h"

#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << tools::crosspromo::ServiceOptions::usage();
            return 0;
        }
    }
    std::string error;
    auto options = tools::crosspromo::ServiceOptions::parse(args, error);
    if (!options) {
        std::cerr << "crosspromo-service: " << error << "\n" << tools::crosspromo::ServiceOptions::usage();
        return 2;
    }
    const bool exitWithInput = options->exitWithInput;
    auto service = tools::crosspromo::CrossPromoService::start(std::move(*options), error);
    if (!service) {
        std::cerr << "crosspromo-service: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::cout << "listening on " << service->baseUrl() << std::endl;
    if (exitWithInput) {
        // The game holds the other end of our input; when it goes, so do we.
        std::thread([] {
            for (std::string line; std::getline(std::cin, line);) {
            }
            g_stop = 1;
        }).detach();
    }
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}
