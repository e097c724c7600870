/*
 * Turns JSON text into plain structs and writes one kind of struct back as JSON. Each public
 * reader runs inside guarded, gets its document from parseObject and then picks values out with
 * field, intOf and textOf. Those helpers fall back to 0 or an empty text for a missing or mistyped
 * value, so one odd field does not cost the whole answer; only a wrong overall shape gives none.
 * The functions share no state and can be called in any order.
 */
#include "game/crosspromo/utils/CrossBeeJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace game::crosspromo {

namespace {

using nlohmann::json;

/// Whether arrays and objects nest no deeper than kMaxJsonNesting (strings are skipped).
bool nestingAllowed(std::string_view text) {
    // One pass over the characters, so text that nests too deeply is refused before the parser
    // builds anything. With the limit at 32, the 33rd bracket open at once fails. Unbalanced
    // brackets are not reported here; the parser refuses those.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets inside texts are not counted. A backslash at the very end moves
            // i past the size, which ends the loop.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonNesting)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

/// The text parsed as a JSON object, or none.
std::optional<json> parseObject(std::string_view text) {
    // The size is tested first, so an oversized text is not even scanned for nesting.
    if (text.size() > kMaxAnswerBytes || !nestingAllowed(text))
        return std::nullopt;
    // With exceptions off, malformed text yields a discarded value, for which is_object() is
    // false. The one check below therefore covers syntax errors as well as valid JSON that is an
    // array or a bare value.
    json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

// A missing key and an explicit null look the same to callers: both give a null pointer. The
// pointer aims into `object`, so it holds only while that object lives unchanged.
const json* field(const json& object, const char* name) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The range is tested before the cast because converting an out-of-range double to int is
// undefined. 3e9 gives 2147483647, -2.7 gives -2, and NaN or an infinity gives 0.
int clampToInt(double value) {
    if (!std::isfinite(value))
        return 0;
    value = std::trunc(value);
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

/// A field read as a whole number: numbers truncated, texts as `wholeNumberOf`, true as 1.
int intOf(const json* value) {
    if (!value)
        return 0;
    // The library stores parsed non-negative integers as unsigned; read as signed, the largest
    // ones would turn negative. Rounding in the double begins above 2^53, where the clamp decides
    // the result anyway.
    if (value->is_number_integer())
        return value->is_number_unsigned() ? clampToInt(double(value->get<std::uint64_t>()))
                                           : clampToInt(double(value->get<std::int64_t>()));
    if (value->is_number_float())
        return clampToInt(value->get<double>());
    if (value->is_string())
        return wholeNumberOf(value->get_ref<const std::string&>());
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    return 0;
}

/// A field read as text: texts as they are, whole numbers in decimal, anything else empty.
std::string textOf(const json* value) {
    if (!value)
        return {};
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number_integer())
        return value->is_number_unsigned() ? std::to_string(value->get<std::uint64_t>())
                                           : std::to_string(value->get<std::int64_t>());
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // A whole number written with a fraction, such as 12.0, becomes "12", so it matches the
        // same id sent as an integer. Below 1e15 the cast to long long is exact. A value like 1.5
        // keeps its JSON form.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
        return value->dump();
    }
    return {};
}

Campaign campaignFrom(const json& object) {
    Campaign c;
    c.total = intOf(field(object, "total"));
    const json* games = field(object, "games");
    if (!games || !games->is_array())
        return c;
    for (const json& g : *games) {
        // The limit counts accepted games, so elements that are not objects are skipped without
        // using it up.
        if (c.games.size() == kMaxCampaignGames)
            break;
        if (!g.is_object())
            continue;
        // The braces fill CampaignGame by position. All five members are strings, so a changed
        // order here or in the struct would still compile and silently mix up the fields.
        c.games.push_back({textOf(field(g, "game_id")), textOf(field(g, "campaign_id")),
                           textOf(field(g, "icon")), textOf(field(g, "market_url")),
                           textOf(field(g, "name"))});
    }
    return c;
}

// Serves both the games of a list and a single cached record, so the key names here must match
// those writeGameInfoRecord writes.
GameInfo entryFrom(const json& g) {
    GameInfo e;
    e.key = textOf(field(g, "key"));
    e.campaign_id = intOf(field(g, "campaign_id"));
    e.id_game = intOf(field(g, "id_game"));
    e.title = textOf(field(g, "title"));
    e.icon_url = textOf(field(g, "icon_url"));
    e.icon_last_update = textOf(field(g, "icon_last_update"));
    e.market_url = textOf(field(g, "market_url"));
    e.priority = intOf(field(g, "priority"));
    e.featured = intOf(field(g, "featured"));
    const json* loaded = field(g, "icon_loaded");
    // Stricter than intOf, which would also take 1 or "1" for true.
    e.icon_loaded = loaded && loaded->is_boolean() && loaded->get<bool>();
    return e;
}

MoreAppsList listFrom(const json& object) {
    MoreAppsList list;
    list.total = intOf(field(object, "total"));
    const json* games = field(object, "games");
    if (!games || !games->is_array())
        return list;
    for (const json& g : *games) {
        if (list.games.size() == kMaxListGames)
            break;
        if (g.is_object())
            list.games.push_back(entryFrom(g));
    }
    return list;
}

// Tells a missing list from an empty one, which campaignFrom and listFrom would both return as a
// result without games.
bool hasGamesList(const json& object) {
    const json* games = field(object, "games");
    return games && games->is_array();
}

/// Runs a reader, turning anything the JSON library throws into "not readable".
template <class F>
auto guarded(F read) -> decltype(read()) {
    // The catch takes every std::exception, so running out of memory while reading also ends as
    // none. The reader has to return an optional, since nullopt must convert to its result type.
    try {
        return read();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The plus sign is removed by hand because from_chars accepts a leading minus but not a plus.
int wholeNumberOf(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The whole text has to be consumed, so "12px" gives 0, and so does "1e3", because the fixed
    // format stops at the exponent. "3000000000" parses and is then clamped to the largest int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return 0;
    return clampToInt(value);
}

std::optional<AuthAnswer> readAuthAnswer(std::string_view text) {
    return guarded([&]() -> std::optional<AuthAnswer> {
        const auto object = parseObject(text);
        if (!object)
            return std::nullopt;
        AuthAnswer a;
        const json* success = field(*object, "success");
        a.success = success && success->is_boolean() && success->get<bool>();
        a.master_id = intOf(field(*object, "master_id"));
        // Banners without a games list count as no campaign, while moreapps below only has to be
        // an object.
        if (const json* banners = field(*object, "banners");
            banners && banners->is_object() && hasGamesList(*banners))
            a.banners = campaignFrom(*banners);
        if (const json* moreapps = field(*object, "moreapps"); moreapps && moreapps->is_object())
            a.moreapps = listFrom(*moreapps);
        a.banner_version = intOf(field(*object, "banner_version"));
        a.banner_align = intOf(field(*object, "banner_align"));
        a.image_h = textOf(field(*object, "image_h"));
        a.image_v = textOf(field(*object, "image_v"));
        return a;
    });
}

std::optional<Campaign> readCampaign(std::string_view text) {
    return guarded([&]() -> std::optional<Campaign> {
        const auto object = parseObject(text);
        if (!object || !hasGamesList(*object))
            return std::nullopt;
        // The result holds its own copies of the texts, so nothing in it refers to the parsed
        // document, which goes away here.
        return campaignFrom(*object);
    });
}

std::optional<MoreAppsList> readMoreAppsList(std::string_view text) {
    return guarded([&]() -> std::optional<MoreAppsList> {
        const auto object = parseObject(text);
        if (!object || !hasGamesList(*object))
            return std::nullopt;
        return listFrom(*object);
    });
}

std::optional<GameInfo> readGameInfoRecord(std::string_view text) {
    return guarded([&]() -> std::optional<GameInfo> {
        const auto object = parseObject(text);
        if (!object)
            return std::nullopt;
        // No field is required: "{}" gives an entry with empty texts and zero numbers.
        return entryFrom(*object);
    });
}

std::string writeGameInfoRecord(const GameInfo& e) {
    // An initializer list made up of pairs that start with a string becomes a JSON object, not an
    // array.
    const json record = {{"key", e.key},
                         {"campaign_id", e.campaign_id},
                         {"id_game", e.id_game},
                         {"title", e.title},
                         {"icon_url", e.icon_url},
                         {"icon_last_update", e.icon_last_update},
                         {"market_url", e.market_url},
                         {"priority", e.priority},
                         {"featured", e.featured},
                         {"icon_loaded", e.icon_loaded},
                         {"icon_load_try", e.icon_load_try},
                         {"icon_load_timer", e.icon_load_timer}};
    // Texts that came in as broken UTF-8 are written with U+FFFD, so the record stays valid.
    return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace game::crosspromo
