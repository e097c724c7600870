#pragma once

#include "runtime/net/UrlLauncher.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace rt::net {

/// Opens URLs with the system: web pages in the browser, store pages in the store app. Only
/// the schemes of `kOpenableSchemes` are opened; anything else is refused with a log line.
class UrlOpener {
public:
    /// Web pages, and the store apps of the stores the game is sold in.
    static constexpr std::array<std::string_view, 6> kOpenableSchemes{"http",      "https", "market",
                                                                      "itms-apps", "amzn",  "samsungapps"};
    static constexpr std::size_t kMaxUrlLength = 4096;

    /// Checks `url` and hands it to the launcher. Returns whether it was started; refusals and
    /// launcher failures are logged.
    static bool open(std::string_view url);
    /// Whether `open` would pass `url` on: an openable scheme, something after it (a host for
    /// http and https), no spaces or control characters, at most kMaxUrlLength bytes.
    static bool isOpenable(std::string_view url);

    /// Replaces the launcher (tests); null puts the system one (SpawnUrlLauncher) back.
    static void setLauncher(std::shared_ptr<UrlLauncher> launcher);
};

/// Shorthand for `UrlOpener::open`.
inline bool openUrl(std::string_view url) {
    return UrlOpener::open(url);
}

} // namespace rt::net
