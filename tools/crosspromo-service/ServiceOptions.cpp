/*
 * Turns command-line arguments into a ServiceOptions, starting from the defaults in the struct.
 * One pass goes from left to right; options that take a value consume the next argument as well,
 * and numbers must lie within the range given for their option. The first bad argument ends the
 * pass with an error text and no options. When a plain option is repeated, the last value wins.
 */
#include "tools/crosspromo-service/ServiceOptions.h"

#include <charconv>

namespace tools::crosspromo {

namespace {

// The whole text must be used up: "12x" stops at the x and fails, as do an empty text, a leading
// plus or space, and a number too large for long long.
bool wholeNumber(const std::string& text, long long& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string ServiceOptions::usage() {
    return "usage: crosspromo-service [--port N] [--database FILE] [--answer GROUP=MODE]... [--slow-ms N]\n"
           "                          [--banner-version N] [--banner-align -1|0|1] [--games N]\n"
           "                          [--list-installed] [--art DIR] [--exit-with-input]\n"
           "  GROUP: auth, moreapps, campaign, reports, pictures or all\n"
           "  MODE:  normal, slow, error, garbage, unsuccessful or empty\n"
           "Listens on 127.0.0.1 (a free port unless --port is given) and prints\n"
           "\"listening on http://127.0.0.1:PORT/\" when it is ready.\n";
}

std::optional<ServiceOptions> ServiceOptions::parse(const std::vector<std::string>& args,
                                                    std::string& error) {
    ServiceOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Advances the loop's own index, so the value is not read again as an option: with "--port
        // 8080", i goes from 0 to 1 here and the loop moves it to 2. The next argument is taken
        // whatever it looks like, which lets "-1" reach --banner-align.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // Both limits are inclusive. On failure the error is already set, so callers only return;
        // on success the range makes their narrowing casts lossless.
        auto number = [&](long long low, long long high, long long& out) {
            const std::string* v = value();
            if (!v)
                return false;
            if (!wholeNumber(*v, out) || out < low || out > high) {
                error =
                    arg + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
            return true;
        };
        long long n = 0;
        if (arg == "--port") {
            if (!number(0, 65535, n))
                return std::nullopt;
            o.port = int(n);
        } else if (arg == "--slow-ms") {
            if (!number(0, 600'000, n))
                return std::nullopt;
            o.slowDelay = std::chrono::milliseconds(n);
        } else if (arg == "--banner-version") {
            if (!number(0, 99, n))
                return std::nullopt;
            o.bannerVersion = int(n);
        } else if (arg == "--banner-align") {
            if (!number(-1, 1, n))
                return std::nullopt;
            o.bannerAlign = int(n);
        } else if (arg == "--games") {
            if (!number(0, 12, n))
                return std::nullopt;
            o.games = std::size_t(n);
        } else if (arg == "--database" || arg == "--art" || arg == "--answer") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            // Repeated --answer options all go into the same modes object, one GROUP=MODE at a
            // time.
            if (arg == "--database")
                o.database = *v;
            else if (arg == "--art")
                o.artDirectory = *v;
            else if (!o.modes.apply(*v)) {
                error = "--answer needs GROUP=MODE, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--list-installed") {
            o.leaveOutInstalled = false;
        } else if (arg == "--exit-with-input") {
            o.exitWithInput = true;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace tools::crosspromo
