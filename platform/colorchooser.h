#pragma once
#include <QColor>
#include <QString>
#include <cstdint>

class QWidget;

namespace platform {

// Colours as stored: RGB with red in the low byte, as a signed 32-bit value.
[[nodiscard]] QColor colorFromRgbValue(std::int32_t value);
[[nodiscard]] std::int32_t rgbValueFromColor(const QColor& color);

// The colour dialog: starts from the initial colour with its custom-colour
// part open; a cancel returns the initial colour.
class ColorChooser {
  public:
    virtual ~ColorChooser() = default;
    [[nodiscard]] virtual std::int32_t chooseColor(QWidget* parent, std::int32_t initial,
                                                   const QString& title) = 0;
};

class QtColorChooser final : public ColorChooser {
  public:
    std::int32_t chooseColor(QWidget* parent, std::int32_t initial, const QString& title) override;
};

} // namespace platform
