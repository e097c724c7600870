/*
 * Decides whether a URL may be handed to the system and, if so, passes it to a replaceable
 * launcher. `open` runs `isOpenable` first, so a launcher gets only text that passed the length,
 * character, scheme and host checks. `open` and `setLauncher` share one process-wide launcher.
 */
#include "runtime/net/UrlOpener.h"

#include "runtime/core/Log.h"
#include "runtime/net/SpawnUrlLauncher.h"
#include "runtime/net/UrlEncoding.h"

#include <algorithm>
#include <string>

namespace rt::net {
namespace {

// Returned by reference so that `setLauncher` can assign through it.
std::shared_ptr<UrlLauncher>& currentLauncher() {
    static std::shared_ptr<UrlLauncher> launcher = std::make_shared<SpawnUrlLauncher>();
    return launcher;
}

bool hasHost(std::string_view url, std::string_view scheme) {
    std::string_view rest = url.substr(scheme.size() + 1);
    if (!rest.starts_with("//"))
        return false;
    rest.remove_prefix(2);
    auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    return !authority.empty() && authority.front() != ':';
}

} // namespace

bool UrlOpener::isOpenable(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength)
        return false;
    if (std::any_of(url.begin(), url.end(), [](char ch) {
            // Where char is signed, bytes from 0x80 up are negative and would pass for control
            // characters without this cast.
            const auto c = static_cast<unsigned char>(ch);
            return c <= 0x20 || c == 0x7F;
        }))
        return false;
    const std::string scheme = schemeOf(url);
    if (std::find(kOpenableSchemes.begin(), kOpenableSchemes.end(), scheme) == kOpenableSchemes.end())
        return false;
    if (scheme == "http" || scheme == "https")
        return hasHost(url, scheme);
    return url.size() > scheme.size() + 1;
}

bool UrlOpener::open(std::string_view url) {
    if (!isOpenable(url)) {
        Log::write("[net] refused to open \"" + urlForLog(url) +
                   "\": only http, https and store URLs are opened with the system");
        return false;
    }
    // This copy of the shared_ptr keeps the launcher alive during the call, even if it is replaced
    // meanwhile.
    const auto launcher = currentLauncher();
    if (!launcher->launch(std::string(url))) {
        Log::write("[net] could not open " + urlForLog(url));
        return false;
    }
    return true;
}

void UrlOpener::setLauncher(std::shared_ptr<UrlLauncher> launcher) {
    currentLauncher() = launcher ? std::move(launcher) : std::make_shared<SpawnUrlLauncher>();
}

} // namespace rt::net
