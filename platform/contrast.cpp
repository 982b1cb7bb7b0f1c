#include "platform/contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

double relativeLuminance(const QColor& color) {
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) +
           0.0722 * channel(rgb.blue());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor faintestReadableGrey(const QColor& background) {
    const bool light = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white);
    // Walk from the far end (black or white, the most contrast) towards the
    // background and keep the last grey that still has enough.
    QColor best = light ? QColor(0, 0, 0) : QColor(255, 255, 255);
    for (int step = 0; step <= 255; ++step) {
        const int level = light ? step : 255 - step;
        const QColor grey(level, level, level);
        if (contrastRatio(grey, background) < kTextContrast)
            break;
        best = grey;
    }
    return best;
}

} // namespace platform
