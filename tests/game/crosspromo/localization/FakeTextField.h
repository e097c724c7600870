#pragma once

#include "game/crosspromo/localization/ILocTextField.h"
#include "game/crosspromo/localization/LocUtf8.h"

#include <algorithm>
#include <string>

namespace game::crosspromo::test {

/// A text field with a fixed-pitch measure, so fitting results can be worked out by hand:
/// every character is half the font size wide, every line 1.25 × the font size high. Sizes
/// below 1 are measured at 1, as a real field draws them. (The real fields' measure replaces
/// this once the text fields exist.)
class FakeTextField : public ILocTextField {
public:
    FakeTextField(double y, double width, double height, double fontSize, rt::Matrix matrix = {})
        : m_y(y), m_width(width), m_height(height), m_format{fontSize, false}, m_matrix(matrix) {}

    std::string text() const override { return m_text; }
    void setText(const std::string& text) override { m_text = text; }
    LocTextFormat textFormat() const override { return m_format; }
    void setTextFormat(const LocTextFormat& format) override { m_format = format; }
    double y() const override { return m_y; }
    void setY(double y) override { m_y = y; }
    double width() const override { return m_width; }
    double height() const override { return m_height; }
    rt::Matrix concatenatedMatrix() const override { return m_matrix; }

    double textWidth() const override {
        std::size_t widest = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = m_text.find('\n', start);
            const std::string_view line = std::string_view(m_text).substr(start, end - start);
            widest = std::max(widest, locutf8::length(line));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return static_cast<double>(widest) * measuredSize() * 0.5;
    }
    double textHeight() const override {
        if (m_text.empty())
            return 0;
        const auto lines = 1 + std::count(m_text.begin(), m_text.end(), '\n');
        return static_cast<double>(lines) * measuredSize() * 1.25;
    }

    double fontSize() const { return m_format.size; }

private:
    double measuredSize() const { return std::max(m_format.size, 1.0); }

    std::string m_text;
    double m_y;
    double m_width;
    double m_height;
    LocTextFormat m_format;
    rt::Matrix m_matrix;
};

} // namespace game::crosspromo::test
