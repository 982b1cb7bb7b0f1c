/*
 * Converts between QColor and colours stored as signed 32-bit RGB values with red in the low byte,
 * and runs a Qt colour dialog for the QtColorChooser.
 */
#include "platform/colorchooser.h"

#include <QColorDialog>

namespace platform {

// Only the low three bytes count: 0x00336699 gives red 0x99, green 0x66, blue 0x33, and the top
// byte is ignored.
QColor colorFromRgbValue(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

std::int32_t rgbValueFromColor(const QColor& color) {
    // The inverse of colorFromRgbValue; alpha is dropped, so the top byte is always zero.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     (static_cast<std::uint32_t>(color.green()) << 8) |
                                     (static_cast<std::uint32_t>(color.blue()) << 16));
}

std::int32_t QtColorChooser::chooseColor(QWidget* parent, std::int32_t initial,
                                         const QString& title) {
    QColorDialog dialog(colorFromRgbValue(initial), parent);
    dialog.setWindowTitle(title);
    // The dialog Qt draws itself, not the desktop's.
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return initial;
    return rgbValueFromColor(dialog.currentColor());
}

} // namespace platform
