#include "services/desktop/DesktopServices.h"

#include "runtime/core/Log.h"
#include "runtime/io/Storage.h"
#include "runtime/native/ExtensionRegistry.h"
#include "runtime/native/FileSaver.h"
#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"
#include "services/ads/SimulatedAds.h"
#include "services/crosspromo/CrossbeePlugin.h"
#include "services/device/ApplyDeviceFacts.h"
#include "services/savedialog/SaveDialog.h"
#include "services/savedialog/SpawnFileChooser.h"

namespace services {

void installDesktopServices(rt::Runtime& runtime, const rt::CommandLine& options, Front front,
                            const std::filesystem::path& defaultSettings) {
    rt::SettingsSources sources;
    sources.defaultsFile = defaultSettings;
    if (options.settingsPath)
        sources.overrideFile = *options.settingsPath;
    sources.simulate = options.simulate;
    sources.assignments = options.assignments;
    rt::Settings::setGlobal(rt::Settings::load(sources));
    const rt::Settings& settings = rt::Settings::global();

    rt::services::applyDeviceFacts(runtime.application(), settings);

    if (settings.getBool(rt::setting::kAdsSimulated, false)) {
        registerSimulatedAds();
        rt::Log::write("[services] adverts are simulated");
    }
    if (settings.getBool(rt::setting::kCrossPromotionPluginSimulated, true))
        crosspromo::CrossbeePlugin::install(rt::ExtensionRegistry::instance(),
                                            rt::io::Storage::instance().places());

    rt::services::SaveDialogOptions dialog;
    if (options.dataDir)
        dialog.dataDirectory = *options.dataDir;
    if (front == Front::Window)
        dialog.chooser = rt::services::SpawnFileChooser::findOnDesktop();
    auto saver = rt::services::SaveDialog::create(std::move(dialog));
    rt::FileSaver::install(saver);
    runtime.addBetweenFramesHook([saver] { saver->poll(); });
}

} // namespace services
