#pragma once

namespace rt::ad_extension {

// The advertising extension as a platform offers it: its id, its context types and the codes of
// its status notices (docs/ads.md lists the operations of each context).

inline constexpr const char* ID = "com.sudsworth.admob";

inline constexpr const char* CONTEXT_ADMOB = "admob";
inline constexpr const char* CONTEXT_BANNER = "banner";
inline constexpr const char* CONTEXT_INTERSTITIAL = "interstitial";
inline constexpr const char* CONTEXT_REWARDED = "rewarded";

inline constexpr const char* LOADED = "LOADED";
inline constexpr const char* FAILED_TO_LOAD = "FAILED_TO_LOAD";
inline constexpr const char* OPENED = "OPENED";
inline constexpr const char* CLOSED = "CLOSED";
inline constexpr const char* LEFT_APPLICATION = "LEFT_APPLICATION";
inline constexpr const char* VIDEO_STARTED = "VIDEO_STARTED";
inline constexpr const char* REWARDED = "REWARDED";

} // namespace rt::ad_extension
