#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tools::crosspromo {

/// How the service answers a group of routes, so that each failure path of a client can be seen.
enum class AnswerMode {
    Normal,       ///< the answer the protocol asks for
    Slow,         ///< the same answer, after the slow delay
    Error,        ///< HTTP 500 with a short text
    Garbage,      ///< status 200 with text that is not JSON
    Unsuccessful, ///< auth: `success` false; lists and campaigns: JSON without `games`
    Empty,        ///< auth: a more-apps list with `total` 0; lists and campaigns: no games
};

/// The groups of routes a mode is set for.
enum class RouteGroup { Auth, MoreApps, Campaign, Reports, Pictures };
inline constexpr std::size_t kRouteGroupCount = 5;

/// "normal", "slow", "error", "garbage", "unsuccessful", "empty"; none for anything else.
std::optional<AnswerMode> answerModeNamed(std::string_view name);
std::string_view nameOf(AnswerMode mode);
/// "auth", "moreapps", "campaign", "reports", "pictures"; none for anything else.
std::optional<RouteGroup> routeGroupNamed(std::string_view name);
std::string_view nameOf(RouteGroup group);

/// The mode of every route group; all normal at first.
class AnswerModes {
public:
    AnswerMode of(RouteGroup group) const { return m_modes[std::size_t(group)]; }
    void set(RouteGroup group, AnswerMode mode) { m_modes[std::size_t(group)] = mode; }
    void setAll(AnswerMode mode) { m_modes.fill(mode); }

    /// Applies "GROUP=MODE" (GROUP may be "all"); false when either name is unknown.
    bool apply(std::string_view assignment);

private:
    std::array<AnswerMode, kRouteGroupCount> m_modes{};
};

} // namespace tools::crosspromo
