/*
 * Translates store contents to a JSON object with a format number and a "values" object, and back.
 * Lists are handled by recursion in both directions. Decoding builds the contents separately and
 * hands them over only when every value has converted; otherwise the result carries just a problem
 * text, which the store logs.
 */
#include "runtime/io/StoreCodec.h"

#include "runtime/io/LogText.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace rt::io {
namespace {

using nlohmann::json;

json toJson(const StoreValue& value) {
    switch (value.kind()) {
    case StoreValue::Kind::Number:
        return *value.asNumber();
    case StoreValue::Kind::Text:
        return *value.asText();
    case StoreValue::Kind::Boolean:
        return *value.asBoolean();
    case StoreValue::Kind::List: {
        json items = json::array();
        for (const auto& item : *value.asList()) {
            items.push_back(toJson(item));
        }
        return items;
    }
    }
    // Only a kind outside the enumerators gets here; it becomes a JSON null, which fromJson() does
    // not accept.
    return nullptr;
}

/// Converts one JSON value; false with `problem` set when it is not a store value.
bool fromJson(const json& node, int depth, StoreValue& out, std::string& problem) {
    if (node.is_boolean()) {
        out = StoreValue::fromBoolean(node.get<bool>());
        return true;
    }
    if (node.is_number()) {
        // Integers are read as double too, so 3 and 3.0 give the same store value.
        const double number = node.get<double>();
        if (!std::isfinite(number)) {
            problem = "a number is out of range";
            return false;
        }
        out = StoreValue::fromNumber(number);
        return true;
    }
    if (node.is_string()) {
        out = StoreValue::fromText(node.get<std::string>());
        return true;
    }
    if (node.is_array()) {
        // `depth` counts the lists around this one, starting at 0. If the limit were 2, [[1]]
        // would pass with depths 0 and 1, and the innermost list of [[[1]]] would fail at depth 2.
        // Testing before the loop also bounds the recursion.
        if (depth >= StoreValue::kMaxDepth) {
            problem = "lists are nested more than " + std::to_string(StoreValue::kMaxDepth) + " deep";
            return false;
        }
        StoreValue::List items;
        items.reserve(node.size());
        for (const auto& element : node) {
            StoreValue item;
            if (!fromJson(element, depth + 1, item, problem)) {
                return false;
            }
            items.push_back(std::move(item));
        }
        out = StoreValue::fromList(std::move(items));
        return true;
    }
    problem = std::string("a value is a JSON ") + node.type_name();
    return false;
}

} // namespace

Bytes StoreCodec::encode(const StoreContents& contents) {
    // Starts as an object because a default json value is null: an empty store would then be
    // written with "values" as null, which decode() rejects.
    json values = json::object();
    for (const auto& [key, value] : contents) {
        values[key] = toJson(value);
    }
    const json document = {{"format", kFormat}, {"values", std::move(values)}};
    // Replacing bad UTF-8 is a last guard only; Store refuses such texts before they get here.
    const std::string text = document.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
    return Bytes(text.begin(), text.end());
}

StoreDecode StoreCodec::decode(std::span<const std::uint8_t> bytes) {
    StoreDecode result;
    json document;
    try {
        // The last argument turns parse exceptions off, so malformed input comes back as a
        // discarded value.
        document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    } catch (const std::exception&) {
        // Without exceptions the reader still runs out of memory by throwing.
        document = json::value_t::discarded;
    }
    if (document.is_discarded()) {
        result.problem = "not JSON";
        return result;
    }
    // The order matters: contains() runs before operator[], which on a non-const object would
    // insert a null for a missing key.
    if (!document.is_object() || !document.contains("format") || !document.contains("values") ||
        !document["values"].is_object()) {
        result.problem = "not a store object";
        return result;
    }
    const json& format = document["format"];
    // The integer test comes first, so a format written with a decimal point is refused even when
    // its value is equal.
    if (!format.is_number_integer() || format.get<long long>() != kFormat) {
        result.problem = "its format is not " + std::to_string(kFormat);
        return result;
    }
    StoreContents contents;
    for (const auto& [key, node] : document["values"].items()) {
        StoreValue value;
        if (!fromJson(node, 0, value, result.problem)) {
            // fromJson() has set the reason, and the key is added to it, as in: a value is a JSON
            // null under the key "x". The key comes from the file, so it is made printable.
            result.problem += " under the key \"" + printableForLog(key, 60) + "\"";
            return result;
        }
        contents.emplace(key, std::move(value));
    }
    result.contents = std::move(contents);
    return result;
}

} // namespace rt::io
