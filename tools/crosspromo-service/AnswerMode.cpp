/*
 * Translates answer modes and route groups to and from their names, and applies "GROUP=MODE"
 * settings. Both directions use one table per enum, where a name's position is the enumerator's
 * value.
 */
#include "tools/crosspromo-service/AnswerMode.h"

namespace tools::crosspromo {

namespace {

// The order must follow `AnswerMode`, since indexes are cast to enumerators; a new mode needs its
// name at the same place.
constexpr std::array<std::string_view, 6> kModeNames{"normal",  "slow",         "error",
                                                     "garbage", "unsuccessful", "empty"};
constexpr std::array<std::string_view, kRouteGroupCount> kGroupNames{"auth", "moreapps", "campaign",
                                                                     "reports", "pictures"};

/// The enumerator whose name in `names` is `name`.
template <class Enum, std::size_t N>
std::optional<Enum> named(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return Enum(i);
    }
    return std::nullopt;
}

} // namespace

std::optional<AnswerMode> answerModeNamed(std::string_view name) {
    return named<AnswerMode>(kModeNames, name);
}

std::string_view nameOf(AnswerMode mode) {
    return kModeNames[std::size_t(mode)];
}

std::optional<RouteGroup> routeGroupNamed(std::string_view name) {
    return named<RouteGroup>(kGroupNames, name);
}

std::string_view nameOf(RouteGroup group) {
    return kGroupNames[std::size_t(group)];
}

bool AnswerModes::apply(std::string_view assignment) {
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos)
        return false;
    // Both names are checked before anything is set, so a false return leaves the modes unchanged.
    // Everything after the first '=' is the mode: "auth=slow=x" looks up "slow=x" and fails.
    const auto mode = answerModeNamed(assignment.substr(eq + 1));
    if (!mode)
        return false;
    const std::string_view group = assignment.substr(0, eq);
    if (group == "all") {
        setAll(*mode);
        return true;
    }
    const auto g = routeGroupNamed(group);
    if (!g)
        return false;
    set(*g, *mode);
    return true;
}

} // namespace tools::crosspromo
