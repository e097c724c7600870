/*
 * Checks an address with `isOpenable` before handing it to the system: a refused one is logged and
 * returns false, otherwise the result of `openUrl` is the answer.
 */
#include "game/crosspromo/utils/StorePage.h"

#include "runtime/core/Log.h"
#include "runtime/io/LogText.h"
#include "runtime/net/UrlEncoding.h"
#include "runtime/net/UrlOpener.h"

namespace game::crosspromo {

bool openStorePage(std::string_view url) {
    if (!rt::net::UrlOpener::isOpenable(url)) {
        rt::Log::write("[CrossBee] a store page at \"" +
                       rt::io::printableForLog(rt::net::urlForLog(url), 120) +
                       "\" is not opened: only http, https and store addresses are");
        return false;
    }
    return rt::net::openUrl(url);
}

} // namespace game::crosspromo
