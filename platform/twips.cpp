/*
 * Converts twips to pixels and back as twips × dpi / 1440, rounded half to even. The forms without
 * a dpi, and the rect and size helpers, use the primary screen's logical vertical dpi, or 96 when
 * there is no screen.
 */
#include "platform/twips.h"

#include "platform/rounding.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
double logicalDpi() {
    if (auto* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96.0;
}
} // namespace

int twipsToPixels(int twips, double dpi) {
    // At 96 dpi, 23 twips gives 1.53 and rounds to 2.
    return static_cast<int>(roundHalfEven(twips * dpi / 1440.0));
}

int pixelsToTwips(int pixels, double dpi) {
    return static_cast<int>(roundHalfEven(pixels * 1440.0 / dpi));
}

int twipsToPixels(int twips) {
    return twipsToPixels(twips, logicalDpi());
}

int pixelsToTwips(int pixels) {
    return pixelsToTwips(pixels, logicalDpi());
}

QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QSize twipsSize(int width, int height) {
    return {twipsToPixels(width), twipsToPixels(height)};
}

} // namespace platform
