/*
 * Hands fuzz bytes to the readers of the cross-promotion code and of headless scripts, and reports
 * what came out of them. The language, script and answer feeds build what they need on each call,
 * while the notice feed keeps one bridge for the whole process. That bridge's listeners are
 * registered once, so they find the report of the running feed through a pointer that is set just
 * for a delivery. Where a reader has a matching writer, the result is written, read again and
 * compared, and a difference goes to broken().
 */
#include "fuzz/feeds/Feeds.h"
#include "game/crosspromo/extension/Crossbee.h"
#include "game/crosspromo/extension/events/PackageManagerEvent.h"
#include "game/crosspromo/localization/LocalizationDictionary.h"
#include "game/crosspromo/utils/CrossBeeJson.h"
#include "runtime/core/Event.h"
#include "runtime/io/Places.h"
#include "runtime/native/ExtensionRegistry.h"
#include "runtime/platform/headless/Script.h"
#include "services/crosspromo/CrossbeePlugin.h"

#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <unistd.h>

namespace fuzz {

namespace {

/// A dictionary that reads any text, as a language file gives it.
class FedDictionary : public game::crosspromo::LocalizationDictionary {
public:
    void read(std::string_view text) { parseAndFillDic(text); }
    std::size_t size() const { return dic().size(); }
};

/// The bridge on the desktop stand-in of the native side, in a data folder of its own, made
/// once for the process; the notices it hears go to the report of the feed that runs.
class Bridge {
public:
    Bridge() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sudsworth-fuzz-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            broken("no temporary folder for the bridge");
        m_folder = pattern;
        // The order counts: the registry is reset before the plugin goes in, and the plugin is in
        // before the service is asked for, which is checked right after.
        rt::ExtensionRegistry::instance().reset();
        m_plugin = services::crosspromo::CrossbeePlugin::install(
            rt::ExtensionRegistry::instance(), rt::io::Places::belowDataDirectory(m_folder));
        m_bridge = game::crosspromo::Crossbee::service();
        if (!m_bridge)
            broken("the bridge does not start on the stand-in");
        m_bridge->addEventListener(
            game::crosspromo::PackageManagerEvent::PACKAGE_REMOVED, [this](rt::Event& e) {
                // The name may be missing, so it is tested before it is read, and a removal
                // without one gets a line of its own.
                const auto& name = static_cast<game::crosspromo::PackageManagerEvent&>(e).packageName;
                heard(name ? "removed " + *name : "removed, no name");
            });
        m_bridge->addEventListener(rt::ErrorEvent::ERROR, [this](rt::Event&) { heard("an error"); });
    }
    ~Bridge() {
        m_bridge->dispose();
        rt::ExtensionRegistry::instance().reset();
        // With an error code remove_all reports a failure there instead of throwing, which must
        // not happen in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The pointer stays set until deliverPending has returned, so notices handed out there still
    // reach the report. Outside this call heard() drops what it is given.
    void deliver(const std::string& code, const std::string& content, FeedReport& report) {
        m_report = &report;
        m_plugin->raiseStatus(code, content);
        rt::ExtensionRegistry::instance().deliverPending();
        m_report = nullptr;
    }

private:
    void heard(std::string line) {
        if (m_report)
            m_report->add(std::move(line));
    }

    std::filesystem::path m_folder;
    std::shared_ptr<services::crosspromo::CrossbeePlugin> m_plugin;
    std::shared_ptr<game::crosspromo::Crossbee> m_bridge;
    // Not owned, and null except during deliver(), because the report belongs to one feed call
    // while the bridge lives on.
    FeedReport* m_report = nullptr;
};

} // namespace

void feedLanguage(Input input, FeedReport& report) {
    const std::string text = FedDictionary::textOfFile({"input.txt", input});
    FedDictionary dictionary;
    dictionary.read(text);
    for (const char* key : {"IDS_TR_MORE_GAMES", "IDS_TR_NEW", "IDS_TR_INSTALL"})
        dictionary.getTxt(key);
    report.add(std::to_string(dictionary.size()) + " entries");
}

void feedScript(Input input, FeedReport& report) {
    std::string error;
    const auto script = rt::headless::Script::parse(std::string(textOf(input)), error);
    report.add(script ? std::to_string(script->lines.size()) + " commands" : error);
}

void feedNotice(Input input, FeedReport& report) {
    // Made on the first notice and kept for later ones; its destructor removes the folder when the
    // process exits normally.
    static Bridge bridge;
    const std::string content(textOf(input));
    bridge.deliver(services::crosspromo::CrossbeePlugin::PACKAGE_REMOVED, content, report);
    bridge.deliver(services::crosspromo::CrossbeePlugin::ERROR_CODE, content, report);
}

void feedAnswers(Input input, FeedReport& report) {
    using namespace game::crosspromo;
    // The readers are tried one after another on the same text and do not exclude each other, so
    // one input can add several lines.
    const std::string_view text = textOf(input);
    if (const auto auth = readAuthAnswer(text))
        report.add("an auth answer" + std::string(auth->moreapps ? " with more apps" : ""));
    if (const auto campaign = readCampaign(text))
        report.add("a campaign of " + std::to_string(campaign->games.size()) + " games");
    if (const auto list = readMoreAppsList(text))
        report.add("a list of " + std::to_string(list->games.size()) + " games");
    const auto entry = readGameInfoRecord(text);
    if (!entry)
        return;
    // The record written again reads back as the same entry.
    const auto again = readGameInfoRecord(writeGameInfoRecord(*entry));
    // The tuple holds references, so both entries must outlive the comparison. A field left out of
    // this list is not compared.
    const auto fields = [](const GameInfo& e) {
        return std::tie(e.key, e.campaign_id, e.id_game, e.title, e.icon_url, e.icon_last_update,
                        e.market_url, e.featured, e.priority, e.icon_loaded);
    };
    if (!again || fields(*again) != fields(*entry))
        broken("a cache record written again reads back differently");
}

} // namespace fuzz
