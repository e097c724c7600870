#pragma once

#include <string_view>

namespace game::crosspromo {

/// Opens a game's store page with the system: only http, https and store addresses
/// (`rt::net::UrlOpener::kOpenableSchemes`); anything else the service sends is refused and
/// logged. Returns whether it was opened.
bool openStorePage(std::string_view url);

} // namespace game::crosspromo
