#pragma once

#include "runtime/core/Geometry.h"

#include <string>

namespace game::crosspromo {

/// The character format the localiser changes: size (points) and weight.
struct LocTextFormat {
    double size = 12;
    bool bold = false;
};

/// What the localiser needs of a text field to fit a text into it. An implementation wraps
/// one text field of the display list; all sizes are in the field's parent coordinates, as
/// the field's own width and height are.
class ILocTextField {
public:
    virtual ~ILocTextField() = default;

    /// The field's text ("\n" separates lines).
    virtual std::string text() const = 0;
    /// Replaces the text; it keeps the format last applied.
    virtual void setText(const std::string& text) = 0;

    /// The format in use.
    virtual LocTextFormat textFormat() const = 0;
    /// Applies `format` to the whole text, now and for every text set later. A size below
    /// the field's smallest is drawn at the smallest (the format keeps the size given).
    virtual void setTextFormat(const LocTextFormat& format) = 0;

    virtual double y() const = 0;
    virtual void setY(double y) = 0;
    /// The field's box.
    virtual double width() const = 0;
    virtual double height() const = 0;

    /// The laid-out text without the field's border: the width of its widest line, and the
    /// height of all its lines.
    virtual double textWidth() const = 0;
    virtual double textHeight() const = 0;

    /// The field's combined on-screen transform.
    virtual rt::Matrix concatenatedMatrix() const = 0;
};

} // namespace game::crosspromo
