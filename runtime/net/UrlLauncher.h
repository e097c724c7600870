#pragma once

#include <string>

namespace rt::net {

/// Hands a URL that `UrlOpener` has already checked to the system (browser, store app).
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    /// Starts whatever opens `url`, without waiting for it. True when it was started.
    virtual bool launch(const std::string& url) = 0;
};

} // namespace rt::net
