#pragma once
#include <QRect>

// Places and sizes are designed in twips (1/1440 inch). At the screen's
// logical resolution of 96 dpi, 15 twips make one pixel.
namespace platform {

// Conversions at the screen's logical resolution, and at a given one. The
// result is the nearest whole number, an exact half going to the even neighbour.
[[nodiscard]] int twipsToPixels(int twips);
[[nodiscard]] int pixelsToTwips(int pixels);
[[nodiscard]] int twipsToPixels(int twips, double dpi);
[[nodiscard]] int pixelsToTwips(int pixels, double dpi);
[[nodiscard]] QRect twipsRect(int left, int top, int width, int height);
[[nodiscard]] QSize twipsSize(int width, int height);

} // namespace platform
