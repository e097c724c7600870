#pragma once

#include <optional>
#include <string>
#include <variant>

namespace game {

/// The `data` of a bus event: nothing, a number or a text.
class BusData {
public:
    /// No data.
    BusData() = default;
    BusData(int number) : m_value(double(number)) {}
    BusData(double number) : m_value(number) {}
    BusData(std::string text) : m_value(std::move(text)) {}
    BusData(const char* text) : m_value(std::string(text ? text : "")) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(m_value); }
    /// The number, or none when the data is not a number.
    std::optional<double> number() const;
    /// The text, or null when the data is not a text.
    const std::string* text() const { return std::get_if<std::string>(&m_value); }

    /// As a whole number: a number cut toward zero, a numeric text read as its number, anything
    /// else 0; saturated to the range of an int.
    int toWholeNumber() const;
    /// As text: the text itself, a number written as the game writes numbers ("2", "0.5"),
    /// empty for none.
    std::string toText() const;

    friend bool operator==(const BusData&, const BusData&) = default;

private:
    std::variant<std::monostate, double, std::string> m_value;
};

} // namespace game
