#pragma once

#include "services/device/DeviceFactsProbe.h"

#include <optional>

namespace rt {
class Application;
class Settings;
} // namespace rt

namespace rt::services {

/// Fills the application's device facts from the settings and this machine (see
/// `DeviceFactsProbe::facts`), and logs them in one line. The front end calls this at start-up,
/// with the display it opened the window on (none when headless: 15.6 inches).
void applyDeviceFacts(Application& application, const Settings& settings,
                      const std::optional<DisplaySize>& display = std::nullopt);

} // namespace rt::services
