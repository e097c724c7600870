/*
 * Wires storage, text field painting, audio and two recurring jobs into a runtime that the caller
 * has already built.
 */
#include "runtime/platform/desktop/PlatformServices.h"

#include "runtime/audio/Audio.h"
#include "runtime/audio/HeadlessAudioBackend.h"
#include "runtime/audio/SdlAudioBackend.h"
#include "runtime/core/Log.h"
#include "runtime/io/Storage.h"
#include "runtime/native/ExtensionRegistry.h"
#include "runtime/net/Network.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFieldPainter.h"

namespace rt::desktop {

void installPlatformServices(Runtime& runtime, const CommandLine& options, AudioOutput audio) {
    // Without a data directory, storage keeps the configuration it already has.
    if (options.dataDir) {
        io::Storage::instance().configure(io::Places::belowDataDirectory(*options.dataDir));
        Log::write("[platform] data below " + *options.dataDir);
    }
    rt::text::registerTextFieldPainter();
    if (audio == AudioOutput::Device)
        installAudio(runtime, SdlAudioBackend::openOrHeadless());
    else
        installAudio(runtime, std::make_unique<HeadlessAudioBackend>());
    // Both hooks look up their shared instance at each call and capture nothing, so they do not
    // depend on `options` or other locals outliving this function.
    runtime.addBetweenFramesHook([] { net::Network::shared().poll(); });
    runtime.addBetweenFramesHook([] { ExtensionRegistry::instance().deliverPending(); });
}

} // namespace rt::desktop
