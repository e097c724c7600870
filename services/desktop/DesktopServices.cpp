/*
 * Gathers the settings from the files, simulation names and assignments, then sets up the services
 * they choose. The order matters: the development service writes its addresses into the settings
 * before they become global, and the device facts, adverts and cross-promotion plugin are set up
 * from the global copy. The save dialogue comes last, built from the command line and the front,
 * and is polled through a hook on the runtime.
 */
#include "services/desktop/DesktopServices.h"

#include "runtime/core/Log.h"
#include "runtime/io/Storage.h"
#include "runtime/native/ExtensionRegistry.h"
#include "runtime/native/FileSaver.h"
#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"
#include "services/ads/SimulatedAds.h"
#include "services/crosspromo/CrossbeePlugin.h"
#include "services/crosspromo/DevelopmentService.h"
#include "services/device/ApplyDeviceFacts.h"
#include "services/savedialog/SaveDialog.h"
#include "services/savedialog/SpawnFileChooser.h"

namespace services {

namespace {

/// The development service of --simulate crosspromo: started on a free loopback port for the
/// run, with the client's addresses pointed at it. It ends with the game.
void startCrossPromotionService(rt::Settings& settings) {
    // Static, so the child outlives this call: the destructor that ends it runs when static
    // objects are destroyed at exit.
    static std::unique_ptr<crosspromo::DevelopmentService> service;
    const auto program = crosspromo::DevelopmentService::findProgram();
    if (!program) {
        rt::Log::write("[services] --simulate crosspromo: the crosspromo-service program is not built");
        return;
    }
    const auto database = rt::io::Storage::instance().places().resolve(rt::io::Place::PrivateStorage,
                                                                       "crosspromo-service/reports.sqlite");
    // Start-up waits here until the service says where it listens, for up to kStartTimeout (8
    // seconds).
    service = crosspromo::DevelopmentService::start(*program, database.value_or("crosspromo-reports.sqlite"));
    if (!service)
        return;
    // The port is picked anew for each run, so both addresses have to be overridden here rather
    // than kept in a settings file.
    settings.overrideValue(rt::setting::kCrossPromotionServiceBaseUrl, service->baseUrl());
    settings.overrideValue(rt::setting::kCrossPromotionPictureBaseUrl, service->pictureBaseUrl());
    rt::Log::write("[services] the cross-promotion service runs at " + service->baseUrl() + " (reports in " +
                   database.value_or("").string() + ")");
}

} // namespace

void installDesktopServices(rt::Runtime& runtime, const rt::CommandLine& options, Front front,
                            const std::filesystem::path& defaultSettings) {
    rt::SettingsSources sources;
    sources.defaultsFile = defaultSettings;
    if (options.settingsPath)
        sources.overrideFile = *options.settingsPath;
    sources.simulate = options.simulate;
    sources.assignments = options.assignments;
    rt::Settings loaded = rt::Settings::load(sources);
    // Must run while `loaded` can still be changed: the overrides travel into the global settings
    // with the move below.
    if (loaded.getBool(rt::setting::kCrossPromotionServiceSimulated, false))
        startCrossPromotionService(loaded);
    // `loaded` is spent after this move; what follows reads the global settings.
    rt::Settings::setGlobal(std::move(loaded));
    const rt::Settings& settings = rt::Settings::global();

    rt::services::applyDeviceFacts(runtime.application(), settings);

    if (settings.getBool(rt::setting::kAdsSimulated, false)) {
        registerSimulatedAds();
        rt::Log::write("[services] adverts are simulated");
    }
    // On unless a setting turns it off, while the simulated adverts and the development service
    // are off unless asked for.
    if (settings.getBool(rt::setting::kCrossPromotionPluginSimulated, true))
        crosspromo::CrossbeePlugin::install(rt::ExtensionRegistry::instance(),
                                            rt::io::Storage::instance().places());

    rt::services::SaveDialogOptions dialog;
    if (options.dataDir)
        dialog.dataDirectory = *options.dataDir;
    // A headless run leaves the chooser unset, so the desktop is not searched for one.
    if (front == Front::Window)
        dialog.chooser = rt::services::SpawnFileChooser::findOnDesktop();
    auto saver = rt::services::SaveDialog::create(std::move(dialog));
    rt::FileSaver::install(saver);
    // The hook holds its own copy of `saver`, so polling does not depend on this function's local
    // variable.
    runtime.addBetweenFramesHook([saver] { saver->poll(); });
}

} // namespace services
