/*
 * Asks a default-made probe for the device facts, logs them and hands them to the application.
 */
#include "services/device/ApplyDeviceFacts.h"

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/settings/Settings.h"

#include <cstdio>

namespace rt::services {

void applyDeviceFacts(Application& application, const Settings& settings,
                      const std::optional<DisplaySize>& display) {
    DeviceFacts facts = DeviceFactsProbe().facts(settings, display);
    char inches[32];
    std::snprintf(inches, sizeof inches, "%.1f", facts.screenInches);
    Log::write("[device] manufacturer \"" + facts.manufacturer + "\", language \"" + facts.languageCode +
               "\", screen " + inches + " inches, content \"" + facts.descriptorContent + "\"");
    // Comes after the log line because the move empties the strings that line reads; 15.53 inches
    // is logged as 15.5 but passed on unrounded.
    application.setDevice(std::move(facts));
}

} // namespace rt::services
