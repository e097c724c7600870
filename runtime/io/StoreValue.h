#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rt::io {

/// One value kept in a `Store`: a number, a text, a boolean or a list of values.
/// Made through the named factories so that `fromNumber(0)` never turns into a boolean.
class StoreValue {
public:
    using List = std::vector<StoreValue>;
    enum class Kind { Number, Text, Boolean, List };

    /// Lists nested deeper than this are refused by `Store::set` and read as corrupt from disk.
    static constexpr int kMaxDepth = 32;

    /// The number 0.
    StoreValue() = default;

    static StoreValue fromNumber(double number);
    static StoreValue fromText(std::string text);
    static StoreValue fromBoolean(bool flag);
    static StoreValue fromList(List items);

    Kind kind() const;
    bool isNumber() const { return kind() == Kind::Number; }
    bool isText() const { return kind() == Kind::Text; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isList() const { return kind() == Kind::List; }

    /// The number, or none when the value is of another kind.
    std::optional<double> asNumber() const;
    /// The text, or null when the value is of another kind. Valid while the value lives unchanged.
    const std::string* asText() const;
    std::optional<bool> asBoolean() const;
    /// The items, or null when the value is of another kind. Valid while the value lives unchanged.
    const List* asList() const;

    /// The value as the game shows it: whole numbers without a decimal point ("200"),
    /// others in their shortest exact form ("0.1", "1e+21"), "true" / "false", list items
    /// joined by ",".
    std::string toText() const;

    /// Levels of lists: 0 for a plain value, 1 for a list of plain values, and so on.
    int depth() const;

    friend bool operator==(const StoreValue&, const StoreValue&) = default;

private:
    using Variant = std::variant<double, std::string, bool, List>;
    explicit StoreValue(Variant value) : m_value(std::move(value)) {}

    Variant m_value = 0.0;
};

} // namespace rt::io
