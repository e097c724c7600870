/*
 * A value is a variant whose active alternative is its kind. The factories pick the alternative by
 * index, the `as` readers give nothing for a value of another kind, and `toText` and `depth` walk
 * nested lists by calling themselves on each item.
 */
#include "runtime/io/StoreValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rt::io {

StoreValue StoreValue::fromNumber(double number) {
    return StoreValue(Variant(std::in_place_index<0>, number));
}

StoreValue StoreValue::fromText(std::string text) {
    return StoreValue(Variant(std::in_place_index<1>, std::move(text)));
}

StoreValue StoreValue::fromBoolean(bool flag) {
    return StoreValue(Variant(std::in_place_index<2>, flag));
}

StoreValue StoreValue::fromList(List items) {
    return StoreValue(Variant(std::in_place_index<3>, std::move(items)));
}

StoreValue::Kind StoreValue::kind() const {
    // Relies on `Kind` listing its names in the same order as the alternatives of `Variant`, which
    // the indexes in the factories also follow; index 3 is `List` in both. Reordering one alone
    // would mislabel values.
    return static_cast<Kind>(m_value.index());
}

std::optional<double> StoreValue::asNumber() const {
    if (const auto* number = std::get_if<double>(&m_value)) {
        return *number;
    }
    return std::nullopt;
}

const std::string* StoreValue::asText() const {
    return std::get_if<std::string>(&m_value);
}

std::optional<bool> StoreValue::asBoolean() const {
    if (const auto* flag = std::get_if<bool>(&m_value)) {
        return *flag;
    }
    return std::nullopt;
}

const StoreValue::List* StoreValue::asList() const {
    return std::get_if<List>(&m_value);
}

namespace {

std::string numberText(double number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (std::isinf(number)) {
        return number > 0 ? "Infinity" : "-Infinity";
    }
    if (number == 0.0) {
        return "0"; // also for -0
    }
    char buffer[64];
    // Without a format, `to_chars` writes the shortest text that reads back as the same double,
    // far less than 64 characters, so the error code is not looked at. It adds no terminating
    // zero, hence the string built from the two pointers.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string StoreValue::toText() const {
    switch (kind()) {
    case Kind::Number:
        return numberText(std::get<double>(m_value));
    case Kind::Text:
        return std::get<std::string>(m_value);
    case Kind::Boolean:
        return std::get<bool>(m_value) ? "true" : "false";
    case Kind::List: {
        std::string joined;
        const auto& items = std::get<List>(m_value);
        // Nested lists are flattened without brackets: the list 1, (2, 3) gives "1,2,3". An empty
        // list gives an empty text.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) {
                joined += ',';
            }
            joined += items[i].toText();
        }
        return joined;
    }
    }
    return {};
}

int StoreValue::depth() const {
    const auto* items = asList();
    if (items == nullptr) {
        return 0;
    }
    // Stays 0 for an empty list, which therefore has depth 1. For the list 1, (2) the items give 0
    // and 1, so the result is 2.
    int deepest = 0;
    for (const auto& item : *items) {
        deepest = std::max(deepest, item.depth());
    }
    return deepest + 1;
}

} // namespace rt::io
