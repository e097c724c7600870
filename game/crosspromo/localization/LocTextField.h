/*
 * Adapts a runtime text field to the interface the fitting code works with. Text, position and
 * size go straight to the wrapped field, while the format is kept here as last requested, because
 * the drawn size may have been raised to the minimum.
 */
#pragma once

#include "game/crosspromo/localization/ILocTextField.h"
#include "runtime/text/TextField.h"

#include <memory>

namespace game::crosspromo {

/// The localiser's view of one of the runtime's text fields.
class LocTextField : public ILocTextField {
public:
    /// Sizes below this are drawn at it.
    static constexpr double SMALLEST_SIZE = 4;

    /// Starts from the field's own size and weight, as the art gave them.
    explicit LocTextField(std::shared_ptr<rt::TextField> field)
        : m_field(std::move(field)), m_format{m_field->defaultTextFormat().size.value_or(12),
                                              m_field->defaultTextFormat().bold.value_or(false)} {}
    static std::shared_ptr<LocTextField> of(std::shared_ptr<rt::TextField> field) {
        return std::make_shared<LocTextField>(std::move(field));
    }

    std::string text() const override { return m_field->text(); }
    void setText(const std::string& text) override { m_field->setText(text); }
    LocTextFormat textFormat() const override { return m_format; }
    void setTextFormat(const LocTextFormat& format) override;
    double y() const override { return m_field->y(); }
    void setY(double y) override { m_field->setY(y); }
    double width() const override { return m_field->width(); }
    double height() const override { return m_field->height(); }
    // Multiplied by the field's own scale: a measured width of 200 at scaleX 0.75 is reported as
    // 150.
    double textWidth() const override { return m_field->textWidth() * m_field->scaleX(); }
    double textHeight() const override { return m_field->textHeight() * m_field->scaleY(); }
    rt::Matrix concatenatedMatrix() const override { return m_field->concatenatedMatrix(); }

    const std::shared_ptr<rt::TextField>& field() const { return m_field; }

private:
    // Must not be null, as the constructor reads its format. It is declared before m_format
    // because that member is initialised from it.
    std::shared_ptr<rt::TextField> m_field;
    // The size as requested: after a request for 2 this holds 2 while the field draws at 4.
    LocTextFormat m_format;
};

} // namespace game::crosspromo
