#pragma once
#include <QColor>

// How well one colour reads on another, in the terms of the common
// accessibility guidelines: relative luminance and the contrast ratio
// (1 to 21; text wants at least 4.5, a shape such as a selection 3).
namespace platform {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kShapeContrast = 3.0;

double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);

// The grey closest to `background` that still reads as text on it: on a
// light background the lightest grey with kTextContrast, on a dark one the
// darkest. Disabled text uses it: fainter than black or white, yet readable.
QColor faintestReadableGrey(const QColor& background);

} // namespace platform
