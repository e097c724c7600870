// One libFuzzer target: feeds every input to the feed named by SUDSWORTH_FEED (fuzz/CMakeLists.txt
// builds this file once per feed).

#include "fuzz/feeds/Feed.h"

#include <cstdio>
#include <cstdlib>

namespace {

const fuzz::Feed& theFeed() {
    static const fuzz::Feed* feed = fuzz::findFeed(SUDSWORTH_FEED);
    if (!feed) {
        std::fprintf(stderr, "no feed \"%s\"\n", SUDSWORTH_FEED);
        std::abort();
    }
    return *feed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runFeed(theFeed(), {data, size});
    return 0;
}
