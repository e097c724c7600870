/*
 * Builds the service and picture addresses by joining text to base URLs from the settings. No
 * separator is added, so a base URL has to bring its own trailing slash.
 */
#include "game/crosspromo/utils/Path.h"

#include "runtime/core/Log.h"
#include "runtime/io/LogText.h"
#include "runtime/settings/SettingKeys.h"
#include "runtime/settings/Settings.h"

#include <algorithm>

namespace game::crosspromo {

namespace {

// The allowed characters leave out '/', ':', '%' and '?', so a name cannot alter the path or add a
// query: "a-1.png" passes, "b/a.png" does not.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name.size() <= 128 && name.find("..") == std::string_view::npos &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
           });
}

} // namespace

std::string Path::url() {
    return rt::Settings::global().getString(rt::setting::kCrossPromotionServiceBaseUrl) + "index.php?r=";
}

std::optional<std::string> Path::icon(std::string_view name) {
    if (!isPlainFileName(name)) {
        rt::Log::write("[CrossBee] refused the picture name \"" + rt::io::printableForLog(name, 80) + "\"");
        return std::nullopt;
    }
    return rt::Settings::global().getString(rt::setting::kCrossPromotionPictureBaseUrl) + std::string(name);
}

} // namespace game::crosspromo
